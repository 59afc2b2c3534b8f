// Labels and meanings of element and mouse-area records, as modules report
// them through gaugehost_describe when they seal their tables (which may be
// while the library is still being opened). Keyed by record address.
#pragma once

#include <string>

namespace host {

// A rectangle in gauge pixels.
struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Label {
  std::string label;
  std::string meaning;
  bool has_box = false;  // an element's picture rectangle, when described
  PixelBox box;
};

// Records (or replaces) the description of `record`. Null record: ignored;
// null texts read as empty.
void remember_label(const void* record, const char* label, const char* meaning);
// Records the picture rectangle of element `record` (null: ignored).
void remember_box(const void* record, int x, int y, int w, int h);
// The description of `record`, or null.
const Label* find_label(const void* record);
// Forgets every description (modules unloaded).
void forget_labels();

}  // namespace host
