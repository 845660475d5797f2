// Code page 437: the Unicode character each of the 256 codes shows, and the code of a typed character.
#pragma once

#include <cstdint>
#include <optional>

// The Unicode character of a code page 437 glyph; never a control character (code 0 is a blank).
char32_t cp437ToUnicode(uint8_t code);

// The code whose glyph a typed character is: printable ASCII, the pilcrow and section sign among the
// low codes, and the codes from 128 on; nothing for a character the code page lacks.
std::optional<uint8_t> codePageCodeOf(char32_t character);
