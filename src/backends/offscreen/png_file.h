// Pictures as indexed-colour PNG files with the standard palette.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "backends/offscreen/picture.h"
#include "state/result.h"

Result<void> writePicturePng(const Picture& picture, const std::filesystem::path& path);
