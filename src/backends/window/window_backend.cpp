#include "backends/window/window_backend.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_opengl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/common/code_page.h"
#include "backends/window/video_drivers.h"
#include "backends/window/x11_watch.h"
#include "backends/common/frame_grid.h"
#include "backends/common/page_scaling.h"
#include "platform/key_codes.h"

namespace {

constexpr const char* kWindowTitle = "KESTRA Quendarilumen v1.0";
// 640 x 350 pixels were made to fill a 4:3 screen.
constexpr int kAspectWidth = 640;
constexpr int kAspectHeight = 480;
constexpr int kPreferredWidth = 1280;
constexpr int kSmallestWidth = 320;
constexpr int kEventLookMs = 100;

// ---- Choosing to open ----

// Only video: any other subsystem turns the event wait into polling.
bool startVideo() {
  for (const std::string& driver : videoDriversHere()) {
    if (!driver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  return false;
}

struct WindowSize {
  int width;
  int height;
};

// 1280 x 960, or the largest 4:3 size that fits the usable desktop.
WindowSize initialWindowSize() {
  SDL_Rect usable{0, 0, kPreferredWidth, kPreferredWidth * 3 / 4};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kPreferredWidth, kPreferredWidth * 3 / 4};
  const int width = std::max(kSmallestWidth, std::min({kPreferredWidth, usable.w, usable.h * 4 / 3}));
  return {width, width * 3 / 4};
}

// ---- Presenting ----

// How pages reach the screen: through SDL's renderer, which scales them on the graphics card, or
// scaled by the program into the window's own surface. Where the renderer's GL draws in software (no
// graphics card: virtual machines, remote X) the surface costs a small part of what GL does.
enum class Presenting { Renderer, Surface };

// QUENDARILUMEN_PRESENT=software or =gpu; nothing (the program decides) when unset or anything else.
std::optional<Presenting> presentingChosen() {
  const char* value = std::getenv("QUENDARILUMEN_PRESENT");
  if (!value) return std::nullopt;
  if (std::strcmp(value, "software") == 0) return Presenting::Surface;
  if (std::strcmp(value, "gpu") == 0) return Presenting::Renderer;
  return std::nullopt;
}

bool namesSoftwareRasterizer(std::string name) {
  for (char& character : name) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  for (const char* software : {"llvmpipe", "softpipe", "software", "swrast"})
    if (name.find(software) != std::string::npos) return true;
  return false;
}

// SDL's own software renderer, or a GL whose renderer string names a software rasterizer. The GL
// context of a renderer just made is the current one.
bool drawsInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const GLubyte*(GLAPIENTRY*)(GLenum);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
  return name && namesSoftwareRasterizer(reinterpret_cast<const char*>(name));
}

// The palette as ARGB, which the renderer's texture holds.
PixelPalette argbPalette() {
  PixelPalette table{};
  for (int index = 0; index < kPaletteSize; ++index) {
    const Rgb colour = kPalette[index];
    table[index] = 0xff000000u | Uint32{colour.red} << 16 | Uint32{colour.green} << 8 | Uint32{colour.blue};
  }
  return table;
}

// The palette in a surface's own pixel format.
PixelPalette surfacePalette(const SDL_PixelFormat* format) {
  PixelPalette table{};
  for (int index = 0; index < kPaletteSize; ++index) {
    const Rgb colour = kPalette[index];
    table[index] = SDL_MapRGB(format, colour.red, colour.green, colour.blue);
  }
  return table;
}

void uploadPage(SDL_Texture* texture, const PixelPalette& table, const Page& page) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < kScreenWidth; ++x) row[x] = table[page.pixel(x, y) & 0x0f];
  }
  SDL_UnlockTexture(texture);
}

// ---- Keys ----

struct ExtendedKey {
  SDL_Scancode key;
  uint8_t scanCode;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {SDL_SCANCODE_HOME, kScanHome},     {SDL_SCANCODE_UP, kScanUp},         {SDL_SCANCODE_PAGEUP, kScanPageUp},
    {SDL_SCANCODE_LEFT, kScanLeft},     {SDL_SCANCODE_RIGHT, kScanRight},   {SDL_SCANCODE_END, kScanEnd},
    {SDL_SCANCODE_DOWN, kScanDown},     {SDL_SCANCODE_PAGEDOWN, kScanPageDown}, {SDL_SCANCODE_INSERT, kScanInsert},
    {SDL_SCANCODE_DELETE, kScanDelete}, {SDL_SCANCODE_F1, kScanF1},         {SDL_SCANCODE_F2, kScanF2},
    {SDL_SCANCODE_F3, kScanF3},         {SDL_SCANCODE_F4, kScanF4},         {SDL_SCANCODE_F5, kScanF5},
    {SDL_SCANCODE_F6, kScanF6},         {SDL_SCANCODE_F7, kScanF7},         {SDL_SCANCODE_F8, kScanF8},
    {SDL_SCANCODE_F9, kScanF9},         {SDL_SCANCODE_F10, kScanF10},       {SDL_SCANCODE_F11, kScanF11},
    {SDL_SCANCODE_F12, kScanF12},
};

// The keypad with Num Lock off; with it on, its digits come as text.
constexpr ExtendedKey kKeypadKeys[] = {
    {SDL_SCANCODE_KP_7, kScanHome},   {SDL_SCANCODE_KP_8, kScanUp},     {SDL_SCANCODE_KP_9, kScanPageUp},
    {SDL_SCANCODE_KP_4, kScanLeft},   {SDL_SCANCODE_KP_5, kScanKeypadCentre}, {SDL_SCANCODE_KP_6, kScanRight},
    {SDL_SCANCODE_KP_1, kScanEnd},    {SDL_SCANCODE_KP_2, kScanDown},   {SDL_SCANCODE_KP_3, kScanPageDown},
    {SDL_SCANCODE_KP_0, kScanInsert}, {SDL_SCANCODE_KP_PERIOD, kScanDelete},
};

template <std::size_t N>
std::optional<uint8_t> lookUp(const ExtendedKey (&table)[N], SDL_Scancode key) {
  for (const ExtendedKey& entry : table)
    if (entry.key == key) return entry.scanCode;
  return std::nullopt;
}

std::optional<uint8_t> plainKeyCode(const SDL_Keysym& keysym) {
  switch (keysym.sym) {
    case SDLK_ESCAPE: return kEscape;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return kEnter;
    case SDLK_BACKSPACE: return kBackspace;
    case SDLK_TAB: return (keysym.mod & KMOD_SHIFT) ? std::nullopt : std::optional<uint8_t>(kTab);
    default: return std::nullopt;
  }
}

std::optional<uint8_t> extendedScanCode(const SDL_Keysym& keysym) {
  if (keysym.sym == SDLK_TAB && (keysym.mod & KMOD_SHIFT)) return kScanShiftTab;
  if (const auto code = lookUp(kExtendedKeys, keysym.scancode)) return code;
  if (keysym.mod & KMOD_NUM) return std::nullopt;
  return lookUp(kKeypadKeys, keysym.scancode);
}

void pushKeyDown(const SDL_Keysym& keysym, KeyQueue& queue) {
  if (keysym.scancode == SDL_SCANCODE_PAUSE && (keysym.mod & KMOD_CTRL)) {
    queue.pushBreak();
  } else if (const auto code = plainKeyCode(keysym)) {
    queue.push(*code);
  } else if (const auto scanCode = extendedScanCode(keysym)) {
    queue.pushExtended(*scanCode);
  }
}

// The characters of a UTF-8 text; a malformed sequence ends it.
template <typename Visit>
void forEachCharacter(std::string_view text, Visit visit) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    if (length == 0 || at + length > text.size()) return;
    char32_t character = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t next = 1; next < length; ++next)
      character = character << 6 | (static_cast<unsigned char>(text[at + next]) & 0x3f);
    visit(character);
    at += length;
  }
}

void pushText(const char* text, KeyQueue& queue) {
  forEachCharacter(text, [&queue](char32_t character) {
    if (const auto code = codePageCodeOf(character)) queue.push(*code);
  });
}

// ---- The backend ----

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

class WindowBackend : public PlatformBackend {
 public:
  ~WindowBackend() override { close(); }

  bool open() override;
  void show(const Page& page) override;
  void close() override;
  void restoreTextScreen() override {}
  void abandon() override { close(); }
  void collectReadyKeys(KeyQueue& queue) override;
  void waitForKeys(KeyQueue& queue) override;
  void waitForReadable(int descriptor, KeyQueue& queue) override;

 private:
  bool makeWindow();
  bool makeRenderer();
  bool takeSurface();
  void compose();
  void composeOnRenderer();
  void composeOnSurface();
  void present(bool whole);
  void paint();
  void handle(const SDL_Event& event, KeyQueue& queue);

  bool sdlStarted_ = false;
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  // The renderer and its texture, unless the window's surface is used.
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
  PixelPalette texturePalette_ = argbPalette();
  // A new window surface (SDL makes one after a resize, often where the old one lay) is blanked first,
  // marked as ours through its user data, and then sent whole.
  bool surfaceNew_ = false;
  PixelPalette surfacePalette_{};
  PageScaler scaler_;
  std::vector<SDL_Rect> changed_;  // what the last compose wrote on the surface
  FrameGrid grid_;
  const Page* onView_ = nullptr;
};

bool WindowBackend::open() {
  // A viewer in a window lets the screen saver and the desktop's compositor be.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A window surface (also the one SDL's software renderer draws on) is the window's own pixels, not
  // a GL texture, which without a graphics card is drawn in software at many times the cost.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  watchX11Errors();
  if (!startVideo()) {
    stopWatchingX11Errors();
    return false;
  }
  sdlStarted_ = true;
  if (!makeWindow()) {
    close();
    return false;
  }
  watchX11Window(window_.get());
  SDL_StartTextInput();
  paint();
  return true;
}

bool WindowBackend::makeWindow() {
  const WindowSize size = initialWindowSize();
  window_.reset(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) return false;
  SDL_SetWindowMinimumSize(window_.get(), kSmallestWidth, kSmallestWidth * 3 / 4);
  const std::optional<Presenting> chosen = presentingChosen();
  if (chosen == Presenting::Surface && takeSurface()) return true;
  if (!makeRenderer()) return false;
  if (!chosen && drawsInSoftware(renderer_.get())) {
    texture_.reset();
    renderer_.reset();
    if (takeSurface()) return true;
    return makeRenderer();  // the window has no surface of its own here
  }
  return true;
}

// Waits for the display's refresh where the driver can, so that a page is never shown half-drawn.
bool WindowBackend::makeRenderer() {
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) return false;
  if (SDL_RenderSetLogicalSize(renderer_.get(), kAspectWidth, kAspectHeight) != 0) return false;
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                   kScreenHeight));
  if (!texture_) return false;
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
  return true;
}

// The scaler writes 32-bit pixels; a surface of another depth is left to the renderer.
bool WindowBackend::takeSurface() {
  const SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  return surface && surface->format->BytesPerPixel == 4;
}

void WindowBackend::compose() {
  if (renderer_)
    composeOnRenderer();
  else
    composeOnSurface();
}

// The whole drawable area goes black, then the page fills the 4:3 viewport of the logical size.
void WindowBackend::composeOnRenderer() {
  SDL_Renderer* renderer = renderer_.get();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (!onView_) return;
  uploadPage(texture_.get(), texturePalette_, *onView_);
  const SDL_Rect page{0, 0, kAspectWidth, kAspectHeight};
  SDL_RenderCopy(renderer, texture_.get(), nullptr, &page);
}

// The bars around the page stay black from the blanking of each new surface; the page overwrites its own place.
void WindowBackend::composeOnSurface() {
  changed_.clear();
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (!surface || surface->format->BytesPerPixel != 4) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (surface->userdata != this) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    surfacePalette_ = surfacePalette(surface->format);
    scaler_.forget();
    surface->userdata = this;
    surfaceNew_ = true;
  }
  if (onView_) {
    const PixelSurface pixels{static_cast<uint32_t*>(surface->pixels), surface->pitch, surface->w, surface->h};
    for (const SurfaceRect& rect : scaler_.scale(*onView_, surfacePalette_, pixels))
      changed_.push_back({rect.x, rect.y, rect.width, rect.height});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// A surface sends only what changed, unless it is new or the window needs all of it again.
void WindowBackend::present(bool whole) {
  if (renderer_) {
    SDL_RenderPresent(renderer_.get());
  } else if (whole || surfaceNew_) {
    SDL_UpdateWindowSurface(window_.get());
    surfaceNew_ = false;
  } else {
    SDL_UpdateWindowSurfaceRects(window_.get(), changed_.data(), static_cast<int>(changed_.size()));
  }
}

void WindowBackend::paint() {
  compose();
  present(true);
}

void WindowBackend::show(const Page& page) {
  onView_ = &page;
  compose();
  grid_.waitForSlot();
  present(false);
}

void WindowBackend::close() {
  onView_ = nullptr;
  texture_.reset();
  renderer_.reset();
  window_.reset();
  if (!sdlStarted_) return;
  SDL_StopTextInput();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
  stopWatchingX11Errors();  // only now: SDL still speaks to the server while it quits
  sdlStarted_ = false;
}

void WindowBackend::handle(const SDL_Event& event, KeyQueue& queue) {
  if (x11WindowLost(event)) queue.requestClose();  // destroyed from outside: as if closed
  switch (event.type) {
    case SDL_QUIT: queue.requestClose(); break;
    case SDL_TEXTINPUT: pushText(event.text.text, queue); break;
    case SDL_KEYDOWN: pushKeyDown(event.key.keysym, queue); break;
    case SDL_RENDER_TARGETS_RESET: paint(); break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: paint(); break;
        default: break;
      }
      break;
    default: break;
  }
}

void WindowBackend::collectReadyKeys(KeyQueue& queue) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event, queue);
}

// SDL offers no wait on its events and a descriptor together, so while the file has nothing the
// events are looked at every tenth of a second: a close or a break acts well within half a second.
void WindowBackend::waitForReadable(int descriptor, KeyQueue& queue) {
  pollfd file{descriptor, POLLIN, 0};
  for (;;) {
    collectReadyKeys(queue);
    if (queue.breakPending() || queue.closeRequested()) return;
    if (poll(&file, 1, kEventLookMs) != 0) return;  // readable, or interrupted: the reader looks again
  }
}

void WindowBackend::waitForKeys(KeyQueue& queue) {
  collectReadyKeys(queue);
  SDL_Event event;
  while (!queue.hasKey()) {
    if (SDL_WaitEvent(&event))
      handle(event, queue);
    else
      SDL_Delay(10);  // the wait itself failed; sleep rather than spin
  }
}

}  // namespace

std::unique_ptr<PlatformBackend> makeWindowBackend() { return std::make_unique<WindowBackend>(); }
