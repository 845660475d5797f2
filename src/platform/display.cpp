/*
 * Traces each drawing call with its arguments as passed, then applies it to the screen model. The
 * backend sees none of that drawing until setVisualPage shows a page. open_ records whether the
 * backend holds the screen, so one successful open is given back at most once, by closeDisplay or
 * abandon.
 */
#include "platform/display.h"

#include <cstdio>

bool Display::openDisplay() {
  open_ = backend_.open();
  trace([&] { return std::string(open_ ? "openDisplay ok" : "openDisplay fail"); });
  // A backend starts with a blank screen on view, so the blank page 0 needs no show.
  if (open_) screen_.reset();
  return open_;
}

void Display::setActivePage(int16_t page) {
  trace([&] { return "setActivePage " + std::to_string(page); });
  screen_.setActivePage(page);
}

void Display::setVisualPage(int16_t page) {
  trace([&] { return "setVisualPage " + std::to_string(page); });
  screen_.setVisualPage(page);
  // The model keeps only the lowest bit: setVisualPage(3) is traced as 3 but shows page 1.
  backend_.show(screen_.visualPage());
}

void Display::clearActivePage() {
  trace([] { return std::string("clearActivePage"); });
  screen_.clearActivePage();
}

void Display::tracePutPixel(int16_t x, int16_t y, int colour) {
  trace([&] { return "putPixel " + std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(colour); });
}

void Display::setColour(int colour) {
  trace([&] { return "setColour " + std::to_string(colour); });
  screen_.setColour(colour);
}

void Display::drawRectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  trace([&] {
    return "drawRectangle " + std::to_string(x1) + ' ' + std::to_string(y1) + ' ' + std::to_string(x2) + ' ' +
           std::to_string(y2);
  });
  screen_.drawRectangle(x1, y1, x2, y2);
}

void Display::drawText(int16_t x, int16_t y, std::string_view text) {
  trace([&] { return "drawText " + std::to_string(x) + ' ' + std::to_string(y) + " \"" + quoteTraceText(text) + '"'; });
  screen_.drawText(x, y, text);
}

void Display::closeDisplay() {
  trace([] { return std::string("closeDisplay"); });
  if (open_) backend_.close();
  open_ = false;
}

void Display::restoreTextScreen() {
  trace([] { return std::string("restoreTextScreen"); });
  // Not tied to open_, since the viewer calls this after closeDisplay has cleared it.
  backend_.restoreTextScreen();
}

// Writes no trace line; clearing open_ keeps a later closeDisplay from reaching the backend.
void Display::abandon() {
  if (open_) backend_.abandon();
  open_ = false;
}

std::string quoteTraceText(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size());
  for (const char character : text) {
    // Where char is signed, byte 0xe9 would otherwise be negative and print as ffffffe9.
    const auto code = static_cast<unsigned char>(character);
    if (code >= 32 && code <= 126 && code != '"' && code != '\\') {
      quoted += character;
    } else {
      // Backslash, x, two digits and the terminator: a quote becomes \x22.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", code);
      quoted += escape;
    }
  }
  return quoted;
}
