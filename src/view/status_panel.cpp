// Placeholder until the status panel lands.
#include "view/status_panel.h"

void drawStatusPanel(Display&, const StarTable&, const ViewState&) {}
