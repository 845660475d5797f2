// Pages as indexed-colour PNG files with the standard palette.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.h"

// Writes the page's pixels; an error message on failure.
std::optional<std::string> writePagePng(const Page& page, const std::filesystem::path& path);

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row
};

// Reads any 8-bit PNG as RGB, for checking pictures; nothing on failure.
std::optional<PngImage> readPng(const std::filesystem::path& path);
