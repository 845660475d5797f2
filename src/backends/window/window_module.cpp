// The window backend as a module that the viewer opens only when it tries the window: SDL2 and the
// many libraries it brings (X11, Wayland, sound and its codecs) are loaded then, and a start in a
// terminal does without them.
#include "backends/window/window_backend.h"

// The one name the module shows; the viewer owns the backend it returns, whose code stays loaded.
extern "C" [[gnu::visibility("default")]] PlatformBackend* quendarilumen_make_window_backend() {
  return makeWindowBackend().release();
}
