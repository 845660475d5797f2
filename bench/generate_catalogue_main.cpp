// quendarilumen_generate_catalogue PATH [LINES]: writes the benchmarks' synthetic catalogue.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generated_catalogue.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: quendarilumen_generate_catalogue PATH [LINES]\n", stderr);
    return 2;
  }
  // strtoul gives 0 for text that does not begin with a number, so such an argument ends in the
  // failure branch below, like a plain 0, before any file is opened.
  const size_t lines = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : kGeneratedLines;
  if (lines == 0 || !writeGeneratedCatalogue(argv[1], lines)) {
    std::fprintf(stderr, "quendarilumen_generate_catalogue: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
