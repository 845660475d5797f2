// Turns the editable glyph file into a C++ table, so no font file is read at run time.
//
// Glyph file: lines starting with '#' are comments; a glyph is a header line "glyph N" (N decimal or
// 0xHH, 0..255, optionally followed by a description) and then exactly 8 rows of 8 characters,
// '#' for a set pixel and '.' for a clear one. All 256 codes must be present, each once.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

int fail(const std::string& where, const std::string& why) {
  std::cerr << where << ": " << why << '\n';
  return 1;
}

bool parseCode(const std::string& word, int& code) {
  try {
    size_t used = 0;
    code = std::stoi(word, &used, 0);
    return used == word.size() && code >= 0 && code <= 255;
  } catch (...) {
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("font_compiler", "usage: font_compiler GLYPHS.txt OUT.cpp");
  std::ifstream in(argv[1]);
  if (!in) return fail(argv[1], "cannot open");
  std::array<std::array<uint8_t, 8>, 256> rows{};
  std::array<bool, 256> seen{};
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    const std::string where = std::string(argv[1]) + ":" + std::to_string(lineNumber);
    std::istringstream header(line);
    std::string keyword, number;
    header >> keyword >> number;
    int code = 0;
    if (keyword != "glyph" || !parseCode(number, code)) return fail(where, "expected 'glyph N'");
    if (seen[code]) return fail(where, "glyph defined twice");
    seen[code] = true;
    for (int row = 0; row < 8; ++row) {
      ++lineNumber;
      if (!std::getline(in, line) || line.size() != 8 || line.find_first_not_of("#.") != std::string::npos)
        return fail(std::string(argv[1]) + ":" + std::to_string(lineNumber), "expected 8 of '#' or '.'");
      uint8_t bits = 0;
      for (int column = 0; column < 8; ++column)
        if (line[column] == '#') bits |= static_cast<uint8_t>(0x80u >> column);
      rows[code][row] = bits;
    }
  }
  for (int code = 0; code < 256; ++code)
    if (!seen[code]) return fail(argv[1], "glyph " + std::to_string(code) + " is missing");

  std::ofstream out(argv[2]);
  out << "// Generated from glyphs.txt by font_compiler; edit the glyph file, not this.\n"
         "#include \"platform/font.h\"\n\n"
         "const FontTable kFontGlyphs = {{\n";
  for (int code = 0; code < 256; ++code) {
    out << "  {{";
    for (int row = 0; row < 8; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x", rows[code][row]);
      out << hex << (row < 7 ? ", " : "");
    }
    out << "}},  // " << code << '\n';
  }
  out << "}};\n";
  return out ? 0 : fail(argv[2], "cannot write");
}
