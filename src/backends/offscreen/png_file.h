// Pages as indexed-colour PNG files with the standard palette.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/screen.h"

// Writes the page's pixels; an error message on failure.
std::optional<std::string> writePagePng(const Page& page, const std::filesystem::path& path);
