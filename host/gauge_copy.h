// The host's own copy of one gauge's records, as the simulator keeps one per
// placement: the gauge header and every element record, each with the
// simulator's fields in it. Callbacks are called with these copies, never
// with the module's records, so a module that finds its context through a
// record's address, through bytes behind a record or through the
// simulator's fields fails at once.
//
// The copy takes the module's fields at install and keeps them, as the
// simulator does: a module hides an element through the record its callback
// is handed. The simulator's fields are the host's: in strict mode they hold
// a pattern (kSimPattern bytes), filled again before every frame and
// reading, and so do the bytes behind each copied record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/gauge.h"
#include "host/gauge_model.h"

namespace host {

inline constexpr unsigned char kSimPattern = 0xA5;
// Pattern bytes behind every copied record.
inline constexpr std::size_t kGuardBytes = 64;

// One value callback of a copied element, ready to run: where the callback
// sits in the copy, the callback taken from there, the copy it is called
// with, and where its value goes. The callback is taken when the copy takes
// the module's fields (place and install), not at each call: a call whose
// address waits on a load from the copy pays that load's latency on every
// misprediction, a third of the full panel's frame.
struct ValueCall {
  const unsigned char* slot;
  frame::ElementHeader* element;
  double* out;
  frame::ElementCallback fn;
};

// Takes the callbacks of [first, last) from their copies again.
inline void take_callbacks(ValueCall* first, ValueCall* last) {
  for (; first != last; ++first) std::memcpy(&first->fn, first->slot, sizeof first->fn);
}

// Runs [first, last) in order; a null callback reads 0.
inline void run_calls(const ValueCall* first, const ValueCall* last) {
  for (; first != last; ++first)
    *first->out = first->fn != nullptr ? first->fn(first->element) : 0.0;
}

class GaugeCopy {
 public:
  explicit GaugeCopy(const GaugeModel& gauge);
  GaugeCopy(const GaugeCopy&) = delete;
  GaugeCopy& operator=(const GaugeCopy&) = delete;

  frame::GaugeHeader* header() { return reinterpret_cast<frame::GaugeHeader*>(header_.data()); }
  // The copy of element i of the gauge's model (same order).
  frame::ElementHeader* element(std::size_t i) {
    return reinterpret_cast<frame::ElementHeader*>(record(i));
  }
  std::size_t size() const { return elements_.size(); }

  // The module's fields afresh from its records (at install, as the
  // simulator takes them); the simulator's fields filled (strict) or as the
  // module left them.
  void refresh(bool strict);
  // Before every frame and reading in strict mode: the simulator's fields
  // filled with the pattern again; the module's fields stay as the copy has
  // them (a module hides an element through the record it is handed).
  void fill_pattern();

  // Calls element i's value callbacks (null ones read 0).
  Reading evaluate(std::size_t i);
  void evaluate_all(std::vector<Reading>& out);
  // The same calls as evaluate_all, appended to `calls` to run later into
  // `out` (sized as the elements, and kept there); the counts are set now,
  // the callbacks by take_callbacks once the copy has the module's fields.
  void append_calls(std::vector<ValueCall>& calls, std::vector<Reading>& out);
  // The text element i's callback left in the host's buffer.
  std::string text(std::size_t i) const;
  // Characters the host's buffer of text element i holds before its
  // terminator (0 for other kinds), and whether the callback left the
  // terminator within the buffer (true for other kinds).
  std::size_t text_capacity(std::size_t i) const;
  // Whether element i's copy carries the hide bit.
  bool hidden(std::size_t i);
  bool text_terminated(std::size_t i) const;

 private:
  // The copies' own child lists and the host's text buffers, into the copies.
  void link();
  struct Copy {
    frame::ElementHeader* source;
    std::uint32_t kind;
    std::size_t record_size;
    std::size_t offset;                      // of its record + guard in records_
    std::vector<frame::ElementHeader*> kids; // null-terminated, or empty
    std::vector<char> text;                  // strings: the host's buffer
  };
  unsigned char* record(std::size_t i) { return records_.data() + elements_[i].offset; }
  // An element that shows a value: where its callbacks sit in its record.
  // `bytes` is the copy's record, fixed from construction on.
  struct Valued {
    unsigned char* bytes;
    std::uint32_t index;
    std::uint32_t count;  // 1..3, as Reading::count
    std::uint32_t offset[3];
  };
  static Valued valued_of(unsigned char* bytes, std::uint32_t index, std::uint32_t kind);
  static void call_into(const Valued& v, Reading& r);
  const GaugeModel& gauge_;
  std::vector<Valued> valued_;
  std::vector<unsigned char> header_;
  std::vector<frame::ElementHeader*> root_list_;
  std::vector<Copy> elements_;
  // Every element's record and guard, one after another in element order:
  // the host walks them in that order every frame.
  std::vector<unsigned char> records_;
};

// Size of the record of an element kind (the common header for unknown
// kinds).
std::size_t element_record_size(std::uint32_t kind);

}  // namespace host
