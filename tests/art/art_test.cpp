// The panel art generator: captions, bitmap files, and the art of the real
// modules against their element trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/art.h"
#include "host/bitmap.h"
#include "host/hooks.h"
#include "host/labels.h"
#include "host/panel.h"
#include "host/services.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using bitmap::Image;
using bitmap::Rgb;

// Each row pairs a label with the caption it must give, including a label carrying a "=-1" suffix
// and one ending in a digit.
TEST(ArtCaptions, FromLabelsAndTooltips) {
  const struct {
    const char* label;
    const char* caption;
  } labels[] = {
      {"lat_knob", "LAT KNOB"}, {"lamp_korr", "KORR"},  {"count_d3", "COUNT"},
      {"tks_mode=-1", "TKS MODE"}, {"guard", "GUARD"}, {"odd_d", "ODD D"},
  };
  // The label is streamed as the failure message, so a mismatch names its own row.
  for (const auto& c : labels) EXPECT_EQ(art::caption_from_label(c.label), c.caption) << c.label;
  const struct {
    const char* tooltip;
    const char* caption;
  } tips[] = {
      {"TKS Mode Selector", "TKS Mode Selector"},
      {"USVP Mode (%1!s!)", "USVP Mode"},
      {"%1!4.1f! MB    %2!2.2f! IN HG", "MB IN HG"},
      {"Broken %1!s", "Broken"},
      {"", ""},
  };
  // Format placeholders such as "%1!s!" must vanish together with the brackets around them, and
  // runs of spaces must collapse. For example, "USVP Mode (%1!s!)" gives "USVP Mode", and an empty
  // tooltip gives an empty caption.
  for (const auto& c : tips) EXPECT_EQ(art::caption_from_tooltip(c.tooltip), c.caption) << c.tooltip;
}

// The scales behind needles come from their meanings; anything else there
// gives a plain dial, never a scale of nonsense.
TEST(ArtDials, ScalesFromMeanings) {
  // Rows whose lo is greater than hi, written {1, 0}, mark meanings for which `needle_range` must
  // return nothing.
  const struct {
    const char* meaning;
    double lo, hi;  // arc; lo > hi: none
  } arcs[] = {
      {"pointer - card, 0..360", 0, 360},
      {"degrees: Mach x 360 + 36, 144..396", 144, 396},
      {"drift within -20..20, - 90", -20, 20},
      {"degrees: m x 0.36 - 90 (0..360 in parentheses)", 1, 0},
      {"IAS km/h, 0..750", 1, 0},
      {"5..5", 1, 0},
      {"..", 1, 0},
      {"1..", 1, 0},
      {"nan..inf", 1, 0},
      {"", 1, 0},
  };
  for (const auto& c : arcs) {
    const auto r = art::needle_range(c.meaning);
    if (c.lo > c.hi) {
      EXPECT_FALSE(r) << c.meaning;
    } else {
      ASSERT_TRUE(r) << c.meaning;
      EXPECT_EQ(r->first, c.lo) << c.meaning;
      EXPECT_EQ(r->second, c.hi) << c.meaning;
    }
  }
  // The expected fields are lo 125 and hi 1000 from the brackets, a factor k of 0.4, and an offset
  // c of -140 whose sign comes from the minus.
  const auto ias = art::reading_scale("degrees: IAS km/h (125..1000) x 0.4 - 140");
  ASSERT_TRUE(ias);
  EXPECT_EQ(ias->lo, 125);
  EXPECT_EQ(ias->hi, 1000);
  EXPECT_EQ(ias->k, 0.4);
  EXPECT_EQ(ias->c, -140);
  // A "+" offset must come back positive, so both signs are parsed.
  EXPECT_EQ(art::reading_scale("(0..10) x 2 + 5")->c, 5);
  // Each of these must be rejected: a reversed range, a zero factor, overflowing literals (1e999
  // reads as infinity), a missing offset, a range without brackets, and empty text.
  for (const char* bad : {"(10..0) x 2 - 5", "(0..10) x 0 - 5", "(0..10) x 1e999 - 5",
                          "(0..1e999) x 1 - 5", "(0..10) x 2", "0..10 x 2 - 5", ""})
    EXPECT_FALSE(art::reading_scale(bad)) << bad;
}

// Little-endian read: the loop starts at the highest byte and shifts it up, so the byte at `at`
// ends in the low 8 bits. For example, bytes 10 00 00 00 (hex) give 16.
std::uint32_t le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

// Pixel (0,0) is black. Every other red value is 40x + 1 taken modulo 256, which is a multiple of
// 8 plus 1 and never 0, so no other pixel is black. For example, x = 15 gives 601, stored as 89.
Image gradient(int w, int h) {
  Image img;
  img.width = w;
  img.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.pixels.push_back(x == 0 && y == 0 ? Rgb{0, 0, 0}
                                            : Rgb{static_cast<std::uint8_t>(40 * x + 1),
                                                  static_cast<std::uint8_t>(30 * y),
                                                  static_cast<std::uint8_t>(200 - 9 * x)});
  return img;
}

std::uint16_t le16(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                    (static_cast<unsigned char>(s[at + 1]) << 8));
}

// Reads back a BMP as this project writes them (24, 8 or 4 bits, rows
// bottom up padded to four bytes); empty when the header does not add up.
Image decode(const std::string& bmp) {
  Image img;
  // 54 is the 14-byte file header plus the 40-byte info header. The size field at offset 2 must
  // equal the real length.
  if (bmp.size() < 54 || bmp.substr(0, 2) != "BM" || le32(bmp, 2) != bmp.size()) return img;
  // These are the standard info-header offsets: width at 18, height at 22, bits per pixel at 28,
  // palette size at 46 and pixel offset at 10.
  const int w = static_cast<int>(le32(bmp, 18)), h = static_cast<int>(le32(bmp, 22));
  const int bits = le16(bmp, 28);
  const std::uint32_t colours = le32(bmp, 46), offset = le32(bmp, 10);
  // Row bits are rounded up to a whole 32-bit word. For example, 5 pixels at 24 bits make 120
  // bits, giving (120 + 31) / 32 * 4 = 16 bytes: 15 used and 1 of padding.
  const std::size_t stride = (static_cast<std::size_t>(w) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
  // The palette holds 4 bytes per colour between the header and the pixels, and the file must end
  // exactly after h padded rows.
  if (offset != 54 + 4 * colours || bmp.size() != offset + stride * static_cast<std::size_t>(h)) return img;
  img.width = w;
  img.height = h;
  for (int y = 0; y < h; ++y) {
    // Rows are stored bottom up, so image row y lives at stored row h - 1 - y.
    const std::size_t row = offset + stride * static_cast<std::size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bmp[at]); };
      if (bits == 24) {
        const std::size_t at = row + 3 * static_cast<std::size_t>(x);
        // Pixels are stored blue, green, red, hence the reversed order.
        img.pixels.push_back(Rgb{byte(at + 2), byte(at + 1), byte(at)});
        continue;
      }
      // At 8 bits this is byte x. At 4 bits it is byte x / 2, whose high nibble holds the even
      // pixel.
      const unsigned char b = byte(row + static_cast<std::size_t>(x) * static_cast<std::size_t>(bits) / 8);
      const unsigned index = bits == 8 ? b : (x % 2 == 0 ? b >> 4 : b & 15u);
      // Palette entries begin right after the 54-byte header, 4 bytes each in blue, green, red
      // order.
      const std::size_t at = 54 + 4 * static_cast<std::size_t>(index);
      img.pixels.push_back(Rgb{byte(at + 2), byte(at + 1), byte(at)});
    }
  }
  return img;
}

// Every depth reads back as written: 24-bit exactly, paletted to the
// nearest palette colour, black exactly black. Few colours take 4 bits.
TEST(ArtBitmap, ReadsBackAsWritten) {
  // Requests are for 24 or 8 bits; an 8-bit request may still be written at 4 bits.
  const struct {
    int bits;
    int width;
    int height;
  } cases[] = {{24, 1, 3}, {24, 5, 2}, {8, 1, 3}, {8, 3, 2}, {8, 7, 5}, {8, 16, 9}, {24, 4, 4}};
  std::set<int> depths;
  for (const auto& c : cases) {
    const Image img = gradient(c.width, c.height);
    const std::string bmp = bitmap::encode_bmp(img, c.bits);
    // `bmp_size` is only an upper bound, since a 4-bit file is smaller than the 8-bit size asked
    // for.
    EXPECT_LE(bmp.size(), bitmap::bmp_size(c.width, c.height, c.bits));
    std::set<int> indices;
    for (const Rgb& p : img.pixels) indices.insert(bitmap::palette_index(p));
    // The expected depth is 24 if asked for; otherwise 4 when the pixels map to at most 16 palette
    // indices, else 8. For example, the 1x3 image has at most 3 indices, so it is written at 4
    // bits.
    const int written = c.bits == 24 ? 24 : (indices.size() <= 16 ? 4 : 8);
    EXPECT_EQ(le16(bmp, 28), written) << c.width << "x" << c.height;
    depths.insert(written);
    const Image back = decode(bmp);
    ASSERT_EQ(back.pixels.size(), img.pixels.size()) << c.bits << " " << c.width;
    EXPECT_EQ(back.at(0, 0), (Rgb{0, 0, 0}));
    for (std::size_t i = 1; i < img.pixels.size(); ++i) {
      // Paletted pixels are compared with the palette colour of their nearest index, not with the
      // colour that went in.
      const Rgb want = c.bits == 24 ? img.pixels[i]
                                    : bitmap::palette()[bitmap::palette_index(img.pixels[i])];
      EXPECT_EQ(back.pixels[i], want) << c.bits << " " << c.width << " pixel " << i;
    }
  }
  // The case list must keep at least one case landing on each of the three depths.
  EXPECT_EQ(depths, (std::set<int>{4, 8, 24}));
}

// Only black is transparent: no other colour may fall onto palette index 0.
TEST(ArtBitmap, OnlyBlackTakesPaletteIndexZero) {
  EXPECT_EQ(bitmap::palette_index(Rgb{0, 0, 0}), 0);
  // Dim primaries and greys with channel values 1 to 23, the colours nearest to black, must all
  // stay off index 0.
  for (int v = 1; v < 24; ++v) {
    const auto u = static_cast<std::uint8_t>(v);
    for (const Rgb c : {Rgb{u, 0, 0}, Rgb{0, u, 0}, Rgb{0, 0, u}, Rgb{u, u, u}})
      EXPECT_NE(bitmap::palette_index(c), 0) << v;
  }
  // The art's own colours come back exactly.
  const Rgb panel{58, 70, 62};
  EXPECT_EQ(bitmap::palette()[bitmap::palette_index(panel)], panel);
}

TEST(ArtBitmap, RefusesWhatItCannotWrite) {
  // The pixel count no longer equals width × height.
  Image wrong = gradient(4, 4);
  wrong.pixels.pop_back();
  EXPECT_TRUE(bitmap::encode_bmp(wrong, 24).empty());
  // 16 bits is not one of the depths the encoder writes.
  EXPECT_TRUE(bitmap::encode_bmp(gradient(2, 2), 16).empty());
  EXPECT_TRUE(bitmap::encode_bmp(Image{}, 8).empty());
}

// One picture line of art.json.
struct Entry {
  // `id` is the resource id and `picture` is the index within the element's series.
  std::uint32_t id;
  std::string gauge, element;
  std::uint32_t picture;
  int width, height;
};

std::vector<Entry> read_listing(const fs::path& file) {
  std::ifstream in(file);
  std::vector<Entry> out;
  // Only lines with exactly this key order and spacing match, and any other line is skipped. A
  // change to the writer's format would therefore empty the listing and fail the count checks.
  const std::regex line(
      R"re(\{"id": (\d+), "gauge": "([^"]*)", "element": "([^"]*)", "picture": (\d+), "width": (\d+), "height": (\d+)\})re");
  std::string s;
  while (std::getline(in, s)) {
    std::smatch m;
    if (!std::regex_search(s, m, line)) continue;
    out.push_back(Entry{static_cast<std::uint32_t>(std::stoul(m[1])), m[2], m[3],
                        static_cast<std::uint32_t>(std::stoul(m[4])), std::stoi(m[5]),
                        std::stoi(m[6])});
  }
  return out;
}

class ArtModule : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const std::string name = GetParam();
    // A module that is not built skips its run instead of failing it.
    if (!fs::exists(module_file(GAU_TEST_MODULE_DIR, name))) GTEST_SKIP() << name << " not built";
    // The random seed in the name keeps runs with different seeds apart. The directory is cleared
    // first so leftover files cannot satisfy the existence checks.
    dir_ = fs::temp_directory_path() /
           ("gaugehost-art-" + name + "-" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir_);
    hooks::set_sim_root(fs::temp_directory_path().string());
    std::string why;
    ASSERT_TRUE(panel_.load(GAU_TEST_MODULE_DIR, name, &why)) << why;
    // `module_` points into `panel_` and lives as long as the fixture.
    module_ = panel_.module(name);
  }
  void TearDown() override {
    std::error_code ec;
    // The `error_code` overload keeps teardown from throwing when the directory is gone.
    fs::remove_all(dir_, ec);
  }

  Host host_;
  // `panel_` is built from `host_`, which works only because `host_` is declared, and therefore
  // constructed, first.
  Panel panel_{host_};
  const LoadedModule* module_ = nullptr;
  fs::path dir_;
};

// art.json lists every picture of every element's series, once, at the size
// of the element's rectangle (a drum's strip: eleven windows tall); each has
// its BMP and PNG and a line of art.rc. Mouse areas of a gauge never overlap.
TEST_P(ArtModule, ListingMatchesTheElementTree) {
  art::Result result;
  std::string why;
  ASSERT_TRUE(art::generate(*module_, dir_.string(), &result, &why)) << why;
  // gtest evaluates the streamed message only on failure, so `front()` is reached only when the
  // list is not empty.
  EXPECT_TRUE(result.problems.empty()) << result.problems.front();
  // `20u << 20` caps the BMP total at 20 MiB.
  EXPECT_LT(result.bmp_bytes, 20u << 20);

  std::map<std::uint32_t, Entry> listed;
  for (const Entry& e : read_listing(dir_ / "art.json")) {
    // `emplace` returns false on a repeated id.
    EXPECT_TRUE(listed.emplace(e.id, e).second) << "id " << e.id << " twice";
  }
  std::ifstream rc_in(dir_ / "art.rc");
  std::stringstream rc;
  rc << rc_in.rdbuf();

  std::size_t expected = 0;
  for (const auto& g : module_->gauges) {
    for (const ElementInfo& e : g->elements) {
      const std::uint32_t n = picture_count(e);
      if (n == 0) continue;
      ASSERT_TRUE(e.has_box) << g->name << " " << e.label;
      for (std::uint32_t p = 0; p < n; ++p) {
        ++expected;
        // A series takes consecutive ids, so picture p of an element is its resource id + p.
        const std::uint32_t id = e.record->resource_id + p;
        const auto it = listed.find(id);
        ASSERT_NE(it, listed.end()) << g->name << " " << e.label << " picture " << p;
        const Entry& got = it->second;
        EXPECT_EQ(got.gauge, g->name);
        EXPECT_EQ(got.element, e.label);
        EXPECT_EQ(got.picture, p);
        EXPECT_EQ(got.width, e.box.w) << g->name << " " << e.label;
        EXPECT_EQ(got.height, e.kind == frame::kMovingImage ? 11 * e.box.h : e.box.h)
            << g->name << " " << e.label;
        char stem[16];
        // The file stem is the id as at least four upper-case hex digits. For example, 418 gives
        // "01A2", and 16 bytes hold any 32-bit id.
        std::snprintf(stem, sizeof stem, "%04X", id);
        EXPECT_TRUE(fs::exists(dir_ / (std::string(stem) + ".bmp"))) << stem;
        EXPECT_TRUE(fs::exists(dir_ / (std::string(stem) + ".png"))) << stem;
        // Each art.rc line must read: decimal id, BITMAP, then the quoted hex-named file.
        EXPECT_NE(rc.str().find(std::to_string(id) + " BITMAP \"" + stem + ".bmp\""),
                  std::string::npos)
            << stem;
      }
    }
    for (std::size_t i = 0; i < g->areas.size(); ++i) {
      const frame::MouseArea& a = *g->areas[i].record;
      EXPECT_GT(a.w, 0) << g->name << " " << g->areas[i].label;
      for (std::size_t j = i + 1; j < g->areas.size(); ++j) {
        const frame::MouseArea& b = *g->areas[j].record;
        // Rectangles are half-open, so areas that only share an edge (a.x + a.w == b.x) do not
        // count as overlapping.
        EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
            << g->name << ": " << g->areas[i].label << " and " << g->areas[j].label;
      }
    }
  }
  EXPECT_EQ(listed.size(), expected);
  // Counts match while ids are unique, so neither the listing nor the result holds extra pictures.
  EXPECT_EQ(result.pictures.size(), expected);
  EXPECT_TRUE(fs::exists(dir_ / "sheet.png"));
}

// Each module runs as its own case and skips if it was not built.
INSTANTIATE_TEST_SUITE_P(Modules, ArtModule,
                         ::testing::Values("navcomplex", "airdata", "radiopanel", "twinpanel"));

// Records the art cannot follow get a defined answer: a resource id used
// twice is drawn once and reported, an absurd rectangle is drawn as the
// whole gauge and reported.
TEST(ArtDamaged, ReportsWhatItCannotFollow) {
  hooks::set_sim_root(fs::temp_directory_path().string());
  Host host;
  Panel panel(host);
  std::string why;
  ASSERT_TRUE(panel.load(GAU_TEST_MODULE_DIR, "airdata", &why)) << why;
  // The model is changed in place to plant the two faults; the panel still owns it.
  LoadedModule& m = const_cast<LoadedModule&>(*panel.module("airdata"));
  GaugeModel& g = *m.gauges.at(0);
  // Two elements with bitmaps besides the background.
  std::vector<ElementInfo*> drawn;
  for (ElementInfo& e : g.elements)
    if (e.depth > 0 && picture_count(e) > 0) drawn.push_back(&e);
  ASSERT_GE(drawn.size(), 2u);
  const std::uint32_t saved_id = drawn[1]->record->resource_id;
  // The second drawn element takes element 0's id, so that id is now used twice.
  drawn[1]->record->resource_id = g.elements[0].record->resource_id;
  // A width of 1 << 20 (1048576) pixels is the rectangle the generator cannot follow.
  drawn[0]->box = PixelBox{0, 0, 1 << 20, 5};
  const fs::path dir = fs::temp_directory_path() / "gaugehost-art-damaged";
  art::Result result;
  ASSERT_TRUE(art::generate(m, dir.string(), &result, &why)) << why;
  // The id is restored right after generation, before any assertion can stop the test.
  drawn[1]->record->resource_id = saved_id;
  // Order matters: the rectangle problem must come first, then the repeated id.
  ASSERT_EQ(result.problems.size(), 2u);
  EXPECT_NE(result.problems[0].find("rectangle"), std::string::npos) << result.problems[0];
  EXPECT_NE(result.problems[1].find("already"), std::string::npos) << result.problems[1];
  std::size_t first_ids = 0;
  // The shared id must yield exactly one picture.
  for (const art::Picture& p : result.pictures)
    if (p.id == g.elements[0].record->resource_id) ++first_ids;
  EXPECT_EQ(first_ids, 1u);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace host
