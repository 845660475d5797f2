// Placeholder until the star field lands.
#include "view/star_field.h"

void drawStarField(Display&, const StarTable&, ViewState&) {}
