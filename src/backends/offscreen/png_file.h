// Pages as indexed-colour PNG files with the standard palette.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/screen.h"
#include "state/result.h"

// Writes the page's pixels.
Result<void> writePagePng(const Page& page, const std::filesystem::path& path);
