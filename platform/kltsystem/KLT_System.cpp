// Serial ports, processes, stopwatch and clock; see KLT_System.h.
