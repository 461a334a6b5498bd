// The translation unit of the targets that make the precompiled headers (TarvellCompile.cmake).
