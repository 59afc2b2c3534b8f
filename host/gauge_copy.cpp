/*
 * Builds the host's per-placement copy of a gauge: a header buffer and one buffer of element
 * records, each followed by guard bytes and started on a max_align_t boundary. The constructor
 * lays the records out in model order, rebuilds child lists that point at the copies, and notes
 * which fields of each record hold value callbacks. refresh then copies the module's bytes in, and
 * link rewires the child lists and text pointers. In strict mode fill_pattern puts kSimPattern
 * back into the simulator's fields before each frame. The evaluate functions read callbacks out of
 * the copies and call them with the copy's address, not the module's.
 */
#include "host/gauge_copy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <unordered_map>

namespace host {
namespace {

using frame::ElementHeader;

template <class Rec>
Rec* as(ElementHeader* e) {
  return reinterpret_cast<Rec*>(e);
}

// A null callback reads 0, the same rule run_calls keeps.
double call(frame::ElementCallback f, ElementHeader* e) { return f != nullptr ? f(e) : 0.0; }

// Fills [from, to) of a record with the pattern.
void fill(void* rec, std::size_t from, std::size_t to) {
  // `to` must not be below `from`; the count is unsigned, so a reversed pair would wrap to a huge
  // size.
  std::memset(static_cast<unsigned char*>(rec) + from, kSimPattern, to - from);
}
// GAU_SIM covers one field's bytes. GAU_SIM_RUN covers from `first` up to but not including `end`,
// so `end` keeps the module's bytes unless a GAU_SIM for it follows.
#define GAU_SIM(rec, R, field) fill(rec, offsetof(R, field), offsetof(R, field) + sizeof(R::field))
#define GAU_SIM_RUN(rec, R, first, end) fill(rec, offsetof(R, first), offsetof(R, end))

void fill_header(frame::GaugeHeader* h) {
  using frame::GaugeHeader;
  GAU_SIM(h, GaugeHeader, sim_resources);
  // The run stops before mouse_areas, so the module's mouse area pointer survives the fill.
  GAU_SIM_RUN(h, GaugeHeader, sim_window, mouse_areas);  // window, info, position, reserved4
  GAU_SIM(h, GaugeHeader, sim_parameters);
  GAU_SIM_RUN(h, GaugeHeader, sim_reserved5, user_area);  // reserved5, reserved6, size
  GAU_SIM_RUN(h, GaugeHeader, sim_flags, tail_callbacks);  // flags, reserved7, guid, key id
  GAU_SIM(h, GaugeHeader, sim_original_position);
}

void fill_element(ElementHeader* e, std::uint32_t kind) {
  using namespace frame;
  GAU_SIM(e, ElementHeader, sim_previous_position);
  GAU_SIM(e, ElementHeader, sim_parent);
  switch (kind) {
    case kStaticImage:
      // The run stops short of sim_reserved, so the GAU_SIM after it is what fills that last
      // field. The slider, moving image and sprite cases pair their runs the same way.
      GAU_SIM_RUN(e, StaticImageElement, sim_image, sim_reserved);
      GAU_SIM(e, StaticImageElement, sim_reserved);
      break;
    case kNeedle:
      // The run ends before `value`, so the needle's value callback keeps the module's pointer.
      GAU_SIM_RUN(e, NeedleElement, sim_readout_goal, value);
      GAU_SIM(e, NeedleElement, sim_save_size);
      break;
    case kString:
      GAU_SIM(e, StringElement, sim_saved);
      // This run also puts the pattern into `text`; link, which fill_pattern calls next, points it
      // back at the host's buffer.
      GAU_SIM_RUN(e, StringElement, text, box);  // text (set again after), text_old
      GAU_SIM_RUN(e, StringElement, sim_text_data, fg_color);
      GAU_SIM_RUN(e, StringElement, sim_dc, font);
      GAU_SIM(e, StringElement, sim_global_seq);
      GAU_SIM_RUN(e, StringElement, sim_use_user_color, sim_user_color);
      GAU_SIM(e, StringElement, sim_user_color);
      break;
    case kSlider:
      GAU_SIM_RUN(e, SliderElement, sim_image, value_x);
      GAU_SIM_RUN(e, SliderElement, sim_previous_x, sim_previous_y);
      GAU_SIM(e, SliderElement, sim_previous_y);
      break;
    case kIcon:
      GAU_SIM_RUN(e, IconElement, sim_icons, value);
      GAU_SIM(e, IconElement, sim_reserved);
      break;
    case kMovingImage:
      GAU_SIM_RUN(e, MovingImageElement, sim_save_position, value_x);
      GAU_SIM_RUN(e, MovingImageElement, sim_previous_x, sim_previous_y);
      GAU_SIM(e, MovingImageElement, sim_previous_y);
      break;
    case kSprite:
      GAU_SIM_RUN(e, SpriteElement, sim_reference, value_x);
      GAU_SIM_RUN(e, SpriteElement, sim_previous_x, sim_previous_rot);
      GAU_SIM(e, SpriteElement, sim_previous_rot);
      break;
    default:
      break;
  }
}

#undef GAU_SIM
#undef GAU_SIM_RUN

}  // namespace

std::size_t element_record_size(std::uint32_t kind) {
  switch (kind) {
    case frame::kStaticImage:
      return sizeof(frame::StaticImageElement);
    case frame::kNeedle:
      return sizeof(frame::NeedleElement);
    case frame::kString:
      return sizeof(frame::StringElement);
    case frame::kSlider:
      return sizeof(frame::SliderElement);
    case frame::kIcon:
      return sizeof(frame::IconElement);
    case frame::kMovingImage:
      return sizeof(frame::MovingImageElement);
    case frame::kSprite:
      return sizeof(frame::SpriteElement);
    default:
      // Unknown kinds copy only the common header, so their copies carry no kind-specific bytes.
      return sizeof(frame::ElementHeader);
  }
}

GaugeCopy::GaugeCopy(const GaugeModel& gauge)
    : gauge_(gauge), header_(sizeof(frame::GaugeHeader) + kGuardBytes, kSimPattern) {
  elements_.reserve(gauge.elements.size());
  std::unordered_map<const ElementHeader*, std::size_t> index;
  std::size_t end = 0;
  for (std::size_t i = 0; i < gauge.elements.size(); ++i) {
    const ElementInfo& e = gauge.elements[i];
    Copy c{e.record, e.kind, element_record_size(e.kind), end, {}, {}};
    // Each record starts aligned as the module's own records are.
    end += (c.record_size + kGuardBytes + alignof(std::max_align_t) - 1) &
           ~(alignof(std::max_align_t) - 1);
    elements_.push_back(std::move(c));
    // Maps each module record's address to its model index, so the module's child pointers can be
    // turned into pointers to the copies.
    index.emplace(e.record, i);
  }
  // records_ is sized once here and never resized afterwards, so the addresses from record(i),
  // which valued_ keeps, stay valid. Filling it with the pattern leaves every guard patterned.
  records_.assign(end, kSimPattern);
  // The copies' own child lists, as the module's lists link the records.
  for (Copy& c : elements_) {
    if (c.source->children == nullptr) continue;
    // Children the model does not hold are dropped, and at most kMaxElements entries are read.
    for (std::size_t k = 0; k < kMaxElements && c.source->children[k] != nullptr; ++k) {
      const auto it = index.find(c.source->children[k]);
      if (it != index.end()) c.kids.push_back(element(it->second));
    }
    // A module record with a child list always gets a null-terminated list, even if every child
    // was dropped. One without a list keeps `kids` empty, and link then sets a null pointer.
    c.kids.push_back(nullptr);
  }
  // The root list holds only the copy of the model's first element, then a terminator.
  root_list_ = {elements_.empty() ? nullptr : element(0), nullptr};
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    const Valued v =
        valued_of(record(i), static_cast<std::uint32_t>(i), elements_[i].kind);
    // Elements with no callback slots, such as static images, never enter valued_.
    if (v.count > 0) valued_.push_back(v);
  }
  refresh(false);
}

void GaugeCopy::refresh(bool strict) {
  // The whole header and each whole record are copied, including the simulator's fields, so the
  // module's pointers must be replaced afterwards. That is why link always runs last.
  std::memcpy(header(), gauge_.header, sizeof(frame::GaugeHeader));
  for (std::size_t i = 0; i < elements_.size(); ++i)
    std::memcpy(record(i), elements_[i].source, elements_[i].record_size);
  if (strict)
    fill_pattern();
  else
    link();
}

void GaugeCopy::fill_pattern() {
  fill_header(header());
  for (std::size_t i = 0; i < elements_.size(); ++i) fill_element(element(i), elements_[i].kind);
  // fill_element patterned the string's text pointer, so link must run after it.
  link();
}

void GaugeCopy::link() {
  // The copied header points at the host's root list, not at the module's list.
  header()->elements = root_list_.data();
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    Copy& c = elements_[i];
    ElementHeader* e = element(i);
    e->children = c.kids.empty() ? nullptr : c.kids.data();
    if (c.kind == frame::kString) {
      // The buffer holds the smaller of the record's capacity and kMaxTextLength, plus a
      // terminator. A capacity of 20 gives 21 bytes. The buffer only grows, and a resize may move
      // it, so the pointer is set again on every link.
      const std::size_t want =
          std::min<std::size_t>(as<frame::StringElement>(e)->capacity, kMaxTextLength) + 1;
      if (c.text.size() < want) c.text.resize(want, '\0');
      as<frame::StringElement>(e)->text = c.text.data();
    }
  }
}

bool GaugeCopy::hidden(std::size_t i) {
  // Reads the copy, so a hide bit a callback set through its record shows here.
  return (element(i)->draw_flags & frame::kHideBit) != 0;
}

GaugeCopy::Valued GaugeCopy::valued_of(unsigned char* bytes, std::uint32_t index,
                                       std::uint32_t kind) {
  using namespace frame;
  Valued v{bytes, index, 0, {0, 0, 0}};
  auto set = [&v](std::initializer_list<std::size_t> offsets) {
    // Each kind passes at most three offsets, which is the size of `offset`.
    for (std::size_t o : offsets) v.offset[v.count++] = static_cast<std::uint32_t>(o);
  };
  switch (kind) {
    case kNeedle:
      set({offsetof(NeedleElement, value)});
      break;
    case kString:
      set({offsetof(StringElement, value)});
      break;
    case kIcon:
      set({offsetof(IconElement, value)});
      break;
    case kSlider:
      set({offsetof(SliderElement, value_x), offsetof(SliderElement, value_y)});
      break;
    case kMovingImage:
      set({offsetof(MovingImageElement, value_x), offsetof(MovingImageElement, value_y)});
      break;
    case kSprite:
      set({offsetof(SpriteElement, value_x), offsetof(SpriteElement, value_y),
           offsetof(SpriteElement, value_rot)});
      break;
    default:
      break;  // static images and unknown kinds show no value
  }
  return v;
}

void GaugeCopy::call_into(const Valued& v, Reading& r) {
  // Callbacks are read from the copy at each call.
  auto* e = reinterpret_cast<ElementHeader*>(v.bytes);
  r.count = v.count;
  for (std::uint32_t k = 0; k < v.count; ++k) {
    frame::ElementCallback f = nullptr;
    // memcpy reads the pointer out of raw bytes, so the slot needs no alignment or typed access.
    std::memcpy(&f, v.bytes + v.offset[k], sizeof f);
    r.v[k] = call(f, e);
  }
}

Reading GaugeCopy::evaluate(std::size_t i) {
  Reading out;
  // Computed afresh rather than looked up in valued_, so any index works. An element without
  // callbacks gives count 0.
  call_into(valued_of(record(i), static_cast<std::uint32_t>(i), elements_[i].kind),
            out);
  return out;
}

void GaugeCopy::evaluate_all(std::vector<Reading>& out) {
  // One flat loop over the elements that show a value: this runs for every
  // placement every frame.
  if (out.size() != elements_.size()) out.resize(elements_.size());
  Reading* readings = out.data();
  // Readings of elements without callbacks are never written here, so they keep their earlier
  // contents.
  for (const Valued& v : valued_) call_into(v, readings[v.index]);
}

// The pointers stored in `calls` point into `out` and into records_. `out` must not be resized or
// reallocated while the calls are kept, which is why it is resized before any address is taken.
void GaugeCopy::append_calls(std::vector<ValueCall>& calls, std::vector<Reading>& out) {
  if (out.size() != elements_.size()) out.resize(elements_.size());
  for (const Valued& v : valued_) {
    Reading& r = out[v.index];
    r.count = v.count;
    for (std::uint32_t k = 0; k < v.count; ++k)
      calls.push_back(ValueCall{v.bytes + v.offset[k], reinterpret_cast<ElementHeader*>(v.bytes),
                                &r.v[k], nullptr});
  }
}

std::string GaugeCopy::text(std::size_t i) const {
  const Copy& c = elements_[i];
  if (c.kind != frame::kString || c.text.empty()) return {};
  // Reads at most the buffer's capacity and stops at the first terminator, so a callback that left
  // the last byte non-null still gives a bounded string.
  return module_text(c.text.data(), c.text.size() - 1);
}

std::size_t GaugeCopy::text_capacity(std::size_t i) const {
  const Copy& c = elements_[i];
  return c.kind != frame::kString || c.text.empty() ? 0 : c.text.size() - 1;
}

bool GaugeCopy::text_terminated(std::size_t i) const {
  const Copy& c = elements_[i];
  if (c.kind != frame::kString || c.text.empty()) return true;
  // The whole buffer, last byte included, is searched, because a callback may have overwritten the
  // terminator link placed there.
  return std::memchr(c.text.data(), '\0', c.text.size()) != nullptr;
}

}  // namespace host
