#include "driver/viewer.h"
