// The shared SQLite operations of every schema version; see AlignmentDatabase.h.
