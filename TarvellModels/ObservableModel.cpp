#include "ObservableModel.h"
