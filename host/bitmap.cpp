/*
 * Builds the fixed 256-colour palette, maps any colour to its nearest palette entry, and writes
 * pictures as uncompressed BMP files. palette() and the lookup table are each built once, on first
 * use. palette_index tries black first, then the art colours exactly, then a precomputed table of
 * 32,768 colour cells. encode_bmp uses palette_index for 8-bit output and keeps only the entries
 * the picture uses as the file's colour table, in palette order. It drops to 4 bits a pixel when
 * 16 or fewer entries remain.
 */
#include "host/bitmap.h"

#include <array>
#include <limits>

namespace host::bitmap {
namespace {

// Colours the art is drawn in, kept exact in 8-bit files.
constexpr Rgb kArtColours[] = {
    {58, 70, 62},    {84, 98, 88},    {36, 44, 39},    {235, 235, 222}, {255, 176, 0},
    {72, 52, 18},    {232, 44, 30},   {76, 24, 20},    {20, 24, 22},    {150, 156, 150},
    {200, 40, 32},   {110, 116, 112}, {30, 34, 32},    {250, 250, 240}, {190, 190, 178},
    {96, 106, 100},
};

std::vector<Rgb> make_palette() {
  std::vector<Rgb> p;
  p.push_back(Rgb{0, 0, 0});
  for (const Rgb& c : kArtColours) p.push_back(c);
  // Greys, none of them black.
  for (int i = 1; p.size() < 256 - 215; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 255 / 25);
    p.push_back(Rgb{v, v, v});
  }
  // A 6x6x6 cube without its black corner.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        if (r + g + b > 0)
          p.push_back(Rgb{static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                          static_cast<std::uint8_t>(b * 51)});
  // The vector already holds 256 entries here (1 + 16 + 24 + 215), so the resize neither adds nor
  // drops any.
  p.resize(256);
  return p;
}

int distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  // Squared differences are weighted 3, 4 and 2, so a green error counts twice as much as a blue
  // one.
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Nearest colour per 5-bit cell, computed once: the centre of each cell
// against every palette entry but black.
const std::array<std::uint8_t, 32768>& lookup() {
  static const std::array<std::uint8_t, 32768> table = [] {
    std::array<std::uint8_t, 32768> t{};
    const auto& p = palette();
    for (int i = 0; i < 32768; ++i) {
      // Index bits 14 to 10, 9 to 5 and 4 to 0 are the red, green and blue cells. The expression
      // *8+4 gives the cell's centre: red cell 12 covers 96 to 103 and is tested as 100.
      const Rgb c{static_cast<std::uint8_t>(((i >> 10) & 31) * 8 + 4),
                  static_cast<std::uint8_t>(((i >> 5) & 31) * 8 + 4),
                  static_cast<std::uint8_t>((i & 31) * 8 + 4)};
      int best = 1, best_d = std::numeric_limits<int>::max();
      // Starting at 1 skips black, which is how only black itself maps to index 0.
      for (int k = 1; k < 256; ++k) {
        const int d = distance(c, p[static_cast<std::size_t>(k)]);
        if (d < best_d) {
          best_d = d;
          best = k;
        }
      }
      t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(best);
    }
    return t;
  }();
  return table;
}

void put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

std::uint64_t row_bytes(int width, int bits) {
  // The bits of a row are rounded up to whole 32-bit words. Width 3 at 24 bits is 72 bits, which
  // pads to 12 bytes. Width 5 at 4 bits is 20 bits, which pads to 4 bytes.
  return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
}

}  // namespace

const std::vector<Rgb>& palette() {
  static const std::vector<Rgb> p = make_palette();
  return p;
}

std::uint8_t palette_index(Rgb c) {
  if (c.r == 0 && c.g == 0 && c.b == 0) return 0;
  const auto& p = palette();
  // The art's own colours exactly, before the nearest cell.
  for (std::size_t k = 1; k <= std::size(kArtColours); ++k)
    if (p[k] == c) return static_cast<std::uint8_t>(k);
  // The low three bits of each channel are dropped. For (100,150,200) the cells are 12, 18 and 25,
  // giving index 12*1024 + 18*32 + 25 = 12889.
  return lookup()[static_cast<std::size_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3))];
}

std::uint64_t bmp_size(int width, int height, int bits) {
  if (width <= 0 || height <= 0) return 0;
  // A full 256-entry colour table is counted for 8 bits, so the result is an upper bound on what
  // encode_bmp writes.
  const std::uint64_t header = 14 + 40 + (bits == 8 ? 256 * 4 : 0);
  return header + row_bytes(width, bits) * static_cast<std::uint64_t>(height);
}

std::string encode_bmp(const Image& image, int bits) {
  if ((bits != 8 && bits != 24) || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() !=
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return {};
  // 8-bit: the palette colours the picture uses, in palette order.
  std::vector<std::uint8_t> indices;
  // local maps a fixed-palette index to its position in the file's shorter colour table.
  std::array<int, 256> local{};
  std::vector<Rgb> colours;
  if (bits == 8) {
    indices.reserve(image.pixels.size());
    std::array<bool, 256> used{};
    for (const Rgb& c : image.pixels) {
      indices.push_back(palette_index(c));
      used[indices.back()] = true;
    }
    for (std::size_t k = 0; k < 256; ++k) {
      if (!used[k]) continue;
      local[k] = static_cast<int>(colours.size());
      colours.push_back(palette()[k]);
    }
  }
  // Sixteen colours or fewer fit in four bits a pixel.
  if (bits == 8 && colours.size() <= 16) bits = 4;  // the header below says so
  const auto palette_bytes = static_cast<std::uint32_t>(colours.size() * 4);
  const std::uint64_t stride = row_bytes(image.width, bits);
  const std::uint32_t offset = 14 + 40 + palette_bytes;
  const std::uint64_t size = offset + stride * static_cast<std::uint64_t>(image.height);
  // The BMP size field is 32 bits, so anything above 2^31-1 gives an empty result.
  if (size > 0x7FFFFFFF) return {};
  std::string s;
  s.reserve(static_cast<std::size_t>(size));
  s += "BM";
  put32(s, static_cast<std::uint32_t>(size));
  put32(s, 0);
  put32(s, offset);
  put32(s, 40);
  put32(s, static_cast<std::uint32_t>(image.width));
  put32(s, static_cast<std::uint32_t>(image.height));  // positive: bottom-up rows
  put16(s, 1);
  put16(s, static_cast<std::uint32_t>(bits));
  put32(s, 0);  // BI_RGB
  put32(s, static_cast<std::uint32_t>(stride * static_cast<std::uint64_t>(image.height)));
  put32(s, 2835);  // 72 dpi
  put32(s, 2835);
  put32(s, static_cast<std::uint32_t>(colours.size()));
  put32(s, 0);
  for (const Rgb& c : colours) {
    s.push_back(static_cast<char>(c.b));
    s.push_back(static_cast<char>(c.g));
    s.push_back(static_cast<char>(c.r));
    s.push_back('\0');
  }
  // Rows are written last to first to match the positive height, and each row is padded with zeros
  // up to the stride.
  for (int y = image.height - 1; y >= 0; --y) {
    const std::size_t start = s.size();
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
    for (int x = 0; x < image.width; ++x) {
      const Rgb c = image.at(x, y);
      const auto index = [&](int at) {
        return static_cast<unsigned>(local[indices[row + static_cast<std::size_t>(at)]]);
      };
      if (bits == 4) {
        // Each even column writes one byte: this pixel's local index goes in the high nibble and
        // the next pixel's in the low nibble. With an odd width, the last byte has a zero low
        // nibble.
        if (x % 2 == 0)
          s.push_back(static_cast<char>(
              (index(x) << 4) | (x + 1 < image.width ? index(x + 1) : 0u)));
      } else if (bits == 8) {
        s.push_back(static_cast<char>(index(x)));
      } else {
        s.push_back(static_cast<char>(c.b));
        s.push_back(static_cast<char>(c.g));
        s.push_back(static_cast<char>(c.r));
      }
    }
    while (s.size() - start < stride) s.push_back('\0');
  }
  return s;
}

}  // namespace host::bitmap
