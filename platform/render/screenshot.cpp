/*
 * Reads the frame back from GL into memory, then streams it row by row through libpng into a file.
 * The pixels are fetched before the file is opened, so a size of zero or less leaves the disk
 * untouched.
 */
#include "platform/render/screenshot.h"

#include <GLES3/gl3.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace engine {

bool WriteFramebufferPng(const std::string& path, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "no frame to write";
    return false;
  }
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write the screenshot to " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error in any later call by jumping back to this setjmp, which then returns
  // nonzero, so this one branch cleans up for creation failures and write failures alike.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    error = "libpng failed writing " + path;
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The frame is opaque; blending leaves partial alpha behind, which a viewer would show.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // GL's rows run bottom to top.
  for (int row = height - 1; row >= 0; --row) {
    // The last row in memory goes out first: at width 2 and height 3 the first row written starts
    // at byte 2 * 2 * 4 = 16.
    png_write_row(png, pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return true;
}

}  // namespace engine
