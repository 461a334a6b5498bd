// Conversions on PROJ; see CoordinateConversionService.h.
