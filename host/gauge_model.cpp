/*
 * Reads a module's gauge into a GaugeModel. It walks the element tree depth first from the first
 * entry of the header's element list, keeping each record once with its kind, depth and any label,
 * meaning or box from find_label. It then reads the mouse area list, giving each child area the
 * tooltip of its innermost enclosing parent that has one, and marks the first element with a value
 * callback. The helpers answer questions about an element's record, pick a value out of a Reading
 * by axis, and resolve a reference given as empty, a decimal index or a label.
 */
#include "host/gauge_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <unordered_set>

#include "host/labels.h"

namespace host {
namespace {

using frame::ElementHeader;
using frame::MouseArea;

void describe(const void* record, std::string* label, std::string* meaning) {
  // With no label found, both outputs keep what they held. `meaning` may be null.
  if (const Label* l = find_label(record)) {
    *label = l->label;
    if (meaning != nullptr) *meaning = l->meaning;
  }
}

void walk(ElementHeader* e, int depth, std::unordered_set<const ElementHeader*>& seen,
          std::vector<ElementInfo>& out) {
  // The walk stops past kMaxDepth or once kMaxElements records are kept, so a deep or huge tree is
  // truncated.
  if (e == nullptr || depth > kMaxDepth || out.size() >= kMaxElements) return;
  if (!seen.insert(e).second) return;  // a cycle or a shared node: once only
  ElementInfo info{e, e->kind, depth, {}, {}, false, {}};
  describe(e, &info.label, &info.meaning);
  if (const Label* l = find_label(e); l != nullptr && l->has_box) {
    info.has_box = true;
    info.box = l->box;
  }
  // Pushed before its children, so the order is preorder: index 0 is the root, and each parent
  // comes before its descendants.
  out.push_back(std::move(info));
  if (e->children == nullptr) return;
  for (std::size_t i = 0; i < kMaxElements && e->children[i] != nullptr; ++i) {
    if (out.size() >= kMaxElements) return;
    walk(e->children[i], depth + 1, seen, out);
  }
}

void read_areas(MouseArea* areas, std::vector<AreaInfo>& out) {
  if (areas == nullptr) return;
  // One entry per open parent: the last tooltip seen in it.
  std::vector<const char*> tips;
  // Without a kAreaEnd, reading stops after kAreaRecords entries.
  for (std::size_t i = 0; i < kMaxAreaRecords; ++i) {
    MouseArea& a = areas[i];
    switch (a.kind) {
      case frame::kAreaEnd:
        return;
      case frame::kAreaParent:
        tips.push_back(nullptr);
        break;
      case frame::kAreaParentEnd:
        if (!tips.empty()) tips.pop_back();
        break;
      case frame::kAreaTooltip:
        // A tooltip outside any parent gets a top-level entry of its own.
        if (tips.empty()) tips.push_back(nullptr);
        // For tooltip records, `handler` carries the text pointer.
        tips.back() = static_cast<const char*>(a.handler);
        break;
      case frame::kAreaChild: {
        AreaInfo info{&a, {}, {}};
        describe(&a, &info.label, nullptr);
        // Searches from the innermost parent outwards. If parent A has tooltip "x" and a nested
        // parent B has none, a child in B gets "x".
        for (auto it = tips.rbegin(); it != tips.rend(); ++it) {
          if (*it != nullptr) {
            info.tooltip = module_text(*it);
            break;
          }
        }
        out.push_back(std::move(info));
        break;
      }
      default:
        break;  // unknown kinds are skipped
    }
  }
}

template <class Rec>
Rec* as(ElementHeader* e) {
  return reinterpret_cast<Rec*>(e);
}

bool is_index(std::string_view s, std::size_t* out) {
  if (s.empty()) return false;
  std::size_t v = 0;
  // The whole string must be unsigned decimal. "3a", "-1", "+1" and values too large for size_t
  // all fail.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  *out = v;
  return true;
}

}  // namespace

// Null gives an empty string. Otherwise it reads up to `max` characters, stopping at the first
// terminator, so an unterminated buffer is never overrun.
std::string module_text(const char* s, std::size_t max) {
  if (s == nullptr) return {};
  std::size_t n = 0;
  while (n < max && s[n] != '\0') ++n;
  return std::string(s, n);
}

GaugeModel read_gauge(frame::GaugeHeader* header, std::string module, std::size_t index) {
  GaugeModel g;
  g.header = header;
  g.module = std::move(module);
  g.name = module_text(header->name);
  g.index = index;
  if (header->elements != nullptr) {
    std::unordered_set<const ElementHeader*> seen;
    // Only the first entry of the module's element list is walked.
    walk(header->elements[0], 0, seen, g.elements);
  }
  read_areas(header->mouse_areas, g.areas);
  // With no valued element, first_valued keeps whatever GaugeModel sets it to.
  for (std::size_t i = 0; i < g.elements.size(); ++i) {
    if (has_value_callback(g.elements[i])) {
      g.first_valued = i;
      break;
    }
  }
  // One reading slot per element, in model order.
  g.readings.resize(g.elements.size());
  return g;
}

bool has_value_callback(const ElementInfo& e) {
  ElementHeader* r = e.record;
  switch (e.kind) {
    case frame::kNeedle:
      return as<frame::NeedleElement>(r)->value != nullptr;
    case frame::kString:
      return as<frame::StringElement>(r)->value != nullptr;
    case frame::kIcon:
      return as<frame::IconElement>(r)->value != nullptr;
    case frame::kSlider:
      // Any one non-null axis callback counts as a value.
      return as<frame::SliderElement>(r)->value_x || as<frame::SliderElement>(r)->value_y;
    case frame::kMovingImage:
      return as<frame::MovingImageElement>(r)->value_x ||
             as<frame::MovingImageElement>(r)->value_y;
    case frame::kSprite: {
      auto* s = as<frame::SpriteElement>(r);
      return s->value_x || s->value_y || s->value_rot;
    }
    default:
      return false;
  }
}

std::uint32_t picture_count(const ElementInfo& e) {
  if (e.kind == frame::kString || e.record->resource_id == frame::kNoBitmap) return 0;
  // An icon reports at least one picture even if its count is 0. Strings and records without a
  // bitmap report none.
  if (e.kind == frame::kIcon) return std::max<std::uint32_t>(as<frame::IconElement>(e.record)->picture_count, 1);
  return 1;
}

bool element_hidden(const ElementInfo& e) { return (e.record->draw_flags & frame::kHideBit) != 0; }

const char* kind_name(std::uint32_t kind) {
  switch (kind) {
    case frame::kStaticImage:
      return "static";
    case frame::kNeedle:
      return "needle";
    case frame::kString:
      return "string";
    case frame::kSlider:
      return "slider";
    case frame::kIcon:
      return "icon";
    case frame::kMovingImage:
      return "moving";
    case frame::kSprite:
      return "sprite";
    default:
      return "unknown";
  }
}

bool reading_value(const Reading& r, Axis axis, double* out) {
  switch (axis) {
    case Axis::kMain:
      if (r.count == 0) return false;
      *out = r.count == 1 ? r.v[0] : r.v[1];
      return true;
    case Axis::kX:
      if (r.count < 2) return false;
      *out = r.v[0];
      return true;
    case Axis::kY:
      if (r.count < 2) return false;
      *out = r.v[1];
      return true;
    case Axis::kRot:
      if (r.count < 3) return false;
      *out = r.v[2];
      return true;
  }
  // Reached only for an Axis outside the four cases; `out` is left untouched, as on every false
  // return.
  return false;
}

std::size_t find_element(const GaugeModel& g, std::string_view ref) {
  if (ref.empty()) return g.first_valued;
  std::size_t index = 0;
  // A digit-only reference is always taken as an index, so a label made only of digits can never
  // be found by name.
  if (is_index(ref, &index)) return index < g.elements.size() ? index : GaugeModel::npos;
  for (std::size_t i = 0; i < g.elements.size(); ++i)
    if (g.elements[i].label == ref) return i;
  return GaugeModel::npos;
}

std::size_t find_area(const GaugeModel& g, std::string_view ref) {
  // An empty reference picks the first area, if there is one. A label match returns the first area
  // with that label.
  if (ref.empty()) return g.areas.empty() ? GaugeModel::npos : 0;
  std::size_t index = 0;
  if (is_index(ref, &index)) return index < g.areas.size() ? index : GaugeModel::npos;
  for (std::size_t i = 0; i < g.areas.size(); ++i)
    if (g.areas[i].label == ref) return i;
  return GaugeModel::npos;
}

}  // namespace host
