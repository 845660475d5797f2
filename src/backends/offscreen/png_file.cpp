#include "backends/offscreen/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

// libpng's errors end the write through the jump, unprinted: the caller reports the failure once.
// The errno of the failed write is kept before libpng's clean-up can change it.
[[noreturn]] void quietError(png_structp png, png_const_charp) {
  *static_cast<int*>(png_get_error_ptr(png)) = errno;
  png_longjmp(png, 1);
}
void quietWarning(png_structp, png_const_charp) {}

// writeError lives in the caller's frame, out of reach of the jump back into this one.
Result<void> writeInto(std::FILE* file, const Picture& picture, const std::filesystem::path& path, int& writeError) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writeError, quietError, quietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return Failure{path.string(), "out of memory"};
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return writeError != 0 ? systemFailure(path.string(), writeError) : Failure{path.string(), "cannot write PNG"};
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[kPaletteSize];
  for (int index = 0; index < kPaletteSize; ++index)
    palette[index] = {kPalette[index].red, kPalette[index].green, kPalette[index].blue};
  png_set_PLTE(png, info, palette, kPaletteSize);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y)
    png_write_row(png, picture.pixels.data() + static_cast<size_t>(y) * picture.width);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file) != 0) return systemFailure(path.string(), errno);
  return {};
}

}  // namespace

// A picture that could not be written whole is removed, where it is a file of its own.
Result<void> writePicturePng(const Picture& picture, const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return systemFailure(path.string(), errno);
  int writeError = 0;
  Result<void> written = writeInto(file, picture, path, writeError);
  if (std::fclose(file) != 0 && written) written = systemFailure(path.string(), errno);
  std::error_code ignored;
  if (!written && std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
  return written;
}
