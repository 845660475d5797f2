/*
 * Builds the whole catalogue text in memory from a small random number generator, then writes it
 * to a file in one go. Each call starts the generator again from its fixed seed, and the lines
 * draw from it in turn.
 */
#include "generated_catalogue.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace {

// A fixed-seed 64-bit LCG: reproducible without depending on a library's distribution.
struct Lcg {
  uint64_t state = 0x2545F4914F6CDD1Dull;
  uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Keeps the top 31 bits, because the low bits of such a generator repeat after short periods.
    return static_cast<uint32_t>(state >> 33);
  }
  // Thousandths of a light year in -55000..55000.
  long coordinate() { return static_cast<long>(next() % 110001) - 55000; }
};

constexpr std::array<std::string_view, 8> kTypes = {"m3v", "m2v", "k7vk", "g2v", "m5.5ve", "da2", "", "m1.5v"};
// Most bundled names are 8 to 11 characters; about one in twelve is longer than 15.
constexpr std::array<std::string_view, 12> kNameSuffixes = {"", " A", " B", "", "", " C", "", "", "", "",
                                                            " (Wolf-Kestrel)", ""};

// The sign is written on its own because whole is 0 between -999 and 999 and would lose it: -500
// becomes "-0.500,".
void appendCoordinate(std::string& text, long thousandths) {
  char field[24];
  const long whole = thousandths / 1000, fraction = thousandths % 1000;
  std::snprintf(field, sizeof field, "%s%ld.%03ld,", thousandths < 0 ? "-" : "", whole < 0 ? -whole : whole,
                fraction < 0 ? -fraction : fraction);
  text += field;
}

}  // namespace

std::string generatedCatalogue(size_t lines) {
  Lcg random;
  std::string text;
  text.reserve(lines * 56);
  for (size_t line = 1; line <= lines; ++line) {
    appendCoordinate(text, random.coordinate());
    appendCoordinate(text, random.coordinate());
    appendCoordinate(text, random.coordinate());
    char rest[80];
    // Passing data() to %s works only because both tables hold string literals, which end in a
    // null character. The name and type are fields 3 and 4, the two benchFromChars skips.
    std::snprintf(rest, sizeof rest, "HIP %zu%s,%s,%u.%02u\r\n", 100000 + line,
                  kNameSuffixes[random.next() % kNameSuffixes.size()].data(), kTypes[random.next() % kTypes.size()].data(),
                  random.next() % 16, random.next() % 100);
    text += rest;
  }
  return text;
}

bool writeGeneratedCatalogue(const std::filesystem::path& path, size_t lines) {
  const std::string text = generatedCatalogue(lines);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes what is still buffered, so a write that fails only then is seen by the test
  // below.
  out.close();
  return static_cast<bool>(out);
}
