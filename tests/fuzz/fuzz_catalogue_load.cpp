// The whole load from file bytes, then one drawn frame of what was loaded.
//
// Checks against slow references written apart from the reader and parser: the table holds one entry
// for each line the reference splits off (at most 65535), each entry's fields follow from its own line,
// a re-serialised line parses to the same fields, a small read buffer loads the same table, and the
// frame draws without a fault whatever the coordinates.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_line.h"
#include "catalogue/catalogue_reader.h"
#include "catalogue/load_catalogue.h"
#include "fuzz_check.h"
#include "platform/display.h"
#include "state/view_state.h"
#include "support/blank_backend.h"
#include "support/memory_source.h"
#include "view/star_field.h"
#include "view/status_panel.h"

namespace {

// The lines of the data, byte by byte: CR or CR LF ends a line, the first Ctrl-Z or the end ends the
// data, a line keeps its first 255 bytes, and at least one line is read.
std::vector<std::string> referenceLines(std::string_view bytes) {
  const size_t dataEnd = std::min(bytes.find('\x1a'), bytes.size());
  const std::string_view data = bytes.substr(0, dataEnd);
  std::vector<std::string> lines;
  size_t at = 0;
  do {
    std::string line;
    while (at < data.size() && data[at] != '\r') {
      if (line.size() < 255) line += data[at];
      ++at;
    }
    if (at < data.size()) ++at;  // the CR
    if (at < data.size() && data[at] == '\n') ++at;
    lines.push_back(line);
  } while (at < data.size() && lines.size() < 65535);
  return lines;
}

// The fields of a line by position of its commas; a field past the last comma is empty.
std::vector<std::string> referenceFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (int field = 0; field < 5; ++field) {
    const size_t comma = line.find(',', start);
    if (comma == std::string::npos) {
      fields.push_back(line.substr(std::min(start, line.size())));
      start = line.size() + 1;
    } else {
      fields.push_back(line.substr(start, comma - start));
      start = comma + 1;
    }
  }
  fields.push_back(start <= line.size() ? line.substr(start) : std::string());
  return fields;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// The number grammar walked afresh, then strtod for the value; inf from strtod means too large.
double referenceNumber(const std::string& field) {
  const size_t start = field.find_first_not_of(' ');
  if (start == std::string::npos) return 0.0;
  const std::string text = field.substr(start);
  size_t i = 0;
  if (text[i] == '+' || text[i] == '-') ++i;
  size_t digits = 0;
  while (i < text.size() && digit(text[i])) ++i, ++digits;
  const bool point = i < text.size() && text[i] == '.';
  if (point) ++i;
  while (i < text.size() && digit(text[i])) ++i, ++digits;
  if (digits == 0 && !point) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < text.size() && digit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return 0.0;
  }
  if (i != text.size()) return 0.0;
  if (digits == 0) return text[0] == '-' ? -0.0 : 0.0;  // a lone point, whatever its exponent
  const double value = std::strtod(text.c_str(), nullptr);
  return std::isinf(value) ? 0.0 : value;
}

// Built by appending: GCC 12 warns falsely of an overlapping copy in string::insert here (-Wrestrict).
std::string referenceLabel(const std::string& field) {
  std::string label;
  for (size_t i = 0; i < field.size(); ++i) {
    if (i == 2) label += ' ';
    label += (field[i] >= 'a' && field[i] <= 'z') ? static_cast<char>(field[i] - 32) : field[i];
  }
  if (field.size() <= 2) label += ' ';
  return label.substr(0, 10);
}

bool sameNumber(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

std::string shortest(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The line a catalogue writer would emit for the fields; the type label loses its inserted blank.
std::string serialise(const CatalogueFields& fields) {
  std::string label(fields.typeLabel.view());
  label.erase(std::min<size_t>(2, label.size() - 1), 1);
  return shortest(fields.x) + ',' + shortest(fields.y) + ',' + shortest(fields.z) + ',' + std::string(fields.name) + ',' + label +
         ',' + shortest(fields.extra);
}

void checkRoundTrip(const CatalogueFields& fields) {
  const std::string line = serialise(fields);
  const CatalogueFields again = parseCatalogueLine(line);
  FUZZ_CHECK(sameNumber(again.x, fields.x) && sameNumber(again.y, fields.y) && sameNumber(again.z, fields.z));
  FUZZ_CHECK(sameNumber(again.extra, fields.extra));
  FUZZ_CHECK(again.name == fields.name && again.typeLabel == fields.typeLabel);
}

void checkEntry(const StarEntry& entry, const std::string& line) {
  const std::vector<std::string> fields = referenceFields(line);
  FUZZ_CHECK(sameNumber(entry.x, referenceNumber(fields[0]) * 4.0));
  FUZZ_CHECK(sameNumber(entry.y, referenceNumber(fields[1]) * 4.0));
  FUZZ_CHECK(sameNumber(entry.z, referenceNumber(fields[2]) * 4.0));
  FUZZ_CHECK(entry.name == fields[3].substr(0, 30));
  FUZZ_CHECK(entry.typeLabel == referenceLabel(fields[4]));
  FUZZ_CHECK(sameNumber(entry.extra, referenceNumber(fields[5])));
}

StarTable loadFrom(std::string_view bytes, size_t bufferSize) {
  MemorySource source(bytes);
  CatalogueReader reader(source, bufferSize);
  StarTable table;
  FUZZ_CHECK(fillStarTable(table, reader).ok());
  return table;
}

bool sameEntries(const StarTable& a, const StarTable& b) {
  if (a.entryCount() != b.entryCount()) return false;
  for (long number = 1; number <= a.entryCount(); ++number) {
    const StarEntry &p = a.entry(number), &q = b.entry(number);
    if (!sameNumber(p.x, q.x) || !sameNumber(p.y, q.y) || !sameNumber(p.z, q.z) || !sameNumber(p.extra, q.extra) ||
        p.name != q.name || p.typeLabel != q.typeLabel)
      return false;
  }
  return true;
}

// A distance read-out is the value to one decimal: never further from it than half a tenth.
void checkDistanceText(double lightYears) {
  const std::string text = formatDistance(lightYears);
  if (std::isnan(lightYears)) {
    FUZZ_CHECK(text == kNoDistanceText);
    return;
  }
  if (std::isinf(lightYears)) return;
  FUZZ_CHECK(text.size() >= 5 && text[text.size() - 2] == '.');
  // Reading the text back rounds too: 0.75 shows as 0.8, which reads back a hair above 0.8.
  const double shown = std::strtod(text.c_str(), nullptr);
  const double rounding = 2 * (std::nextafter(shown, INFINITY) - shown);
  FUZZ_CHECK(std::fabs(shown - lightYears) <= 0.05 + rounding);
}

// Angles and selections from the input's last bytes, so that the fuzzer steers the view too.
ViewState viewFor(std::string_view bytes) {
  ViewState view;
  if (bytes.size() >= 4) {
    const auto byte = [&](size_t fromEnd) { return static_cast<uint8_t>(bytes[bytes.size() - fromEnd]); };
    view.yawAngle = byte(1) * (std::numbers::pi / 128.0);
    view.pitchAngle = byte(2) * (std::numbers::pi / 128.0);
    view.selectionA = static_cast<int16_t>(1 + byte(3) % 8);
    view.selectionB = static_cast<int16_t>(1 + (byte(4) * 7) % kMaxSelection);
  }
  return view;
}

void drawFrame(const StarTable& table, ViewState view) {
  BlankBackend backend;
  auto display = std::make_unique<Display>(backend);
  FUZZ_CHECK(display->openDisplay());
  display->clearActivePage();
  drawStarField(*display, table, view);
  drawStatusPanel(*display, table, view);
  if (table.holds(view.selectionA) && table.holds(view.selectionB))
    checkDistanceText(distanceInLightYears(table.entry(view.selectionA), table.entry(view.selectionB)));
  display->closeDisplay();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const StarTable table = loadFrom(bytes, kReaderBufferSize);
  const std::vector<std::string> lines = referenceLines(bytes);

  FUZZ_CHECK(table.entryCount() == lines.size());
  for (long number = 1; number <= table.entryCount(); ++number) {
    const StarEntry& entry = table.entry(number);
    FUZZ_CHECK(entry.name.size() <= 30 && !entry.typeLabel.empty() && entry.typeLabel.size() <= 10);
    checkEntry(entry, lines[static_cast<size_t>(number - 1)]);
    checkRoundTrip(parseCatalogueLine(lines[static_cast<size_t>(number - 1)]));
  }
  // Buffer ends at every position: a line, a CR LF or a Ctrl-Z split across reads loads the same.
  FUZZ_CHECK(sameEntries(table, loadFrom(bytes, 1 + size % 7)));

  drawFrame(table, viewFor(bytes));
  return 0;
}
