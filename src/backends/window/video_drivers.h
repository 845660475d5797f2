// Which of SDL's video drivers the window tries here, decided from the environment alone: free of SDL,
// so that the viewer can tell whether a window may open before it loads the window at all.
#pragma once

#include <string>
#include <vector>

// The SDL video drivers to try, in order; "" leaves the choice to SDL, as the user made it. Empty
// where no window can open.
std::vector<std::string> videoDriversHere();
