#include "backends/terminal/terminal_cells.h"
