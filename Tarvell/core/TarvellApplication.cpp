// The application object; see TarvellApplication.h.
