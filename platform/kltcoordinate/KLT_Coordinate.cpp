// Implemented on PROJ; see KLT_Coordinate.h.
