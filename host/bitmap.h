// Device-independent bitmap files for a module's resources: 24-bit, or 8-bit
// against one fixed palette. Pure black (0,0,0) is the simulator's
// transparent colour; the writers keep it exact and never map another colour
// onto it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::bitmap {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A picture: width x height pixels, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// The 256 colours of 8-bit files: black at index 0, then the art's own
// colours exactly, greys and a colour cube.
const std::vector<Rgb>& palette();
// Index of the palette colour nearest to `c`; only black maps to 0.
std::uint8_t palette_index(Rgb c);

// The bytes of a BMP file (BITMAPINFOHEADER, bottom-up rows padded to 4
// bytes) of `bits` 24 or 8; an 8-bit file's palette holds only the colours
// of the fixed palette that the picture uses, and a picture of 16 colours or
// fewer takes 4 bits a pixel. Empty when the image is empty or
// inconsistent.
std::string encode_bmp(const Image& image, int bits);

// Size in bytes of such a file at most (an 8-bit one with all 256 colours).
std::uint64_t bmp_size(int width, int height, int bits);

}  // namespace host::bitmap
