// Declaring a module's gauges as data. A `Module` owns the records of one
// gauge module: its gauge table (in the order given), every element and
// mouse-area record, and the closures behind the callbacks. Subsystems add to
// the gauges by name through `GaugeDef`; the pattern helpers in patterns.h
// build on it. `seal()` lays out the records the host reads.
//
// Record callbacks are plain function pointers that never rely on the address
// of the record they are handed, nor on bytes around it: the host may hand a
// copy. A gauge callback finds its gauge through the header's user_data, an
// element callback its element through the element's own failure list (a
// field the host copies); mouse handlers and tooltip-argument callbacks are
// each one of a pool of small trampolines, bound to one closure.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/gauge.h"
#include "frame/host.h"

namespace frame {

class Module;
class GaugeDef;

// The scale of a module's gauges unless it gives its own.
inline constexpr u32 kPixelsPerMm = 4;

// One entry of a module's gauge table.
struct GaugeSpec {
  const char* name;
  u32 size_mm;
};

// A rectangle in gauge pixels.
struct Box {
  i32 x = 0, y = 0, w = 0, h = 0;
};

// Handle to one display element of a gauge.
class Elem {
 public:
  Elem() = default;
  // `slots`: the element's callback slots, ended by kNoSlot (null: none).
  explicit Elem(ElementHeader* rec, const std::uint16_t* slots = nullptr)
      : rec_(rec), slots_(slots) {}
  static constexpr std::uint16_t kNoSlot = 0xFFFF;
  ElementHeader* record() const { return rec_; }
  explicit operator bool() const { return rec_ != nullptr; }
  bool hidden() const { return rec_ && (rec_->draw_flags & kHideBit); }
  // Hides or shows the element. The bit is kept in the module's record and
  // handed on to the host's copy by the element's value callback, so only an
  // element with a value callback can hide after install.
  void hide(bool on) const;

 private:
  ElementHeader* rec_ = nullptr;
  const std::uint16_t* slots_ = nullptr;
};

using ValueFn = std::function<double()>;
// Formats into a buffer of `capacity` characters (plus the terminator) and
// returns the element's value.
using TextFn = std::function<double(char* buf, std::size_t capacity)>;
// A click: the flags word the host passed (left, right, repeat bits).
using ClickFn = std::function<void(u32 flags)>;
using ServiceFn = std::function<void()>;

// Optional description of an element, for tools: what its value means.
struct ElemInfo {
  std::string label;
  std::string meaning;
};

struct AreaOptions {
  Box box{};            // empty: the helper lays the area out
  i32 cursor = kCursorHand;
  u32 flags = kMouseLeft;
  u32 help_id = 0;
  u32 event_id = 0;
};

struct TooltipArgSpec {
  ValueFn number;                          // numeric argument, or
  std::function<std::string()> string;     // text argument
};

class GaugeDef {
 public:
  struct ElemCtx;  // closures of one element (opaque)
  const std::string& name() const { return name_; }
  u32 size_mm() const { return size_mm_; }
  // Nominal bitmap size in pixels, used to lay out areas.
  i32 width() const { return width_; }
  i32 height() const { return height_; }
  GaugeHeader* header() const;
  Elem background() const { return Elem(root_); }

  // Elements. Each is a child of `parent` (default: the background), in
  // declaration order. Labels follow the module's labelling convention.
  Elem icon(std::string label, u32 pictures, ValueFn value, Elem parent = {});
  // An icon with one picture and no callback: always shown.
  Elem lettering(std::string label = "lettering", Elem parent = {});
  Elem needle(std::string label, std::string meaning, ValueFn value, Elem parent = {});
  Elem text(std::string label, u32 capacity, TextFn value, Elem parent = {});
  Elem slider(std::string label, std::string meaning, ValueFn x, ValueFn y, Elem parent = {});
  Elem moving(std::string label, std::string meaning, ValueFn x, ValueFn y, double max_x,
              double max_y, Elem parent = {});
  Elem sprite(std::string label, std::string meaning, ValueFn x, ValueFn y, ValueFn rot,
              Elem parent = {});
  // Attaches the radio-altimeter style non-linearity table to a needle.
  void set_nonlinearity(Elem needle, std::vector<NonlinearityPoint> points);
  void set_meaning(Elem e, std::string meaning);
  // Sets both ranges of a moving image (they start at 0..max_x, 0..max_y).
  void set_moving_range(Elem e, double min_x, double max_x, double min_y, double max_y);

  // Mouse areas, in declaration order inside the root parent.
  void area(std::string label, AreaOptions opt, ClickFn on_click);
  void tooltip(std::string text, std::vector<TooltipArgSpec> args = {});
  // Starts the areas of a new control. When a gauge has several controls,
  // seal() gives each its own cell of a grid over the gauge and fits the
  // boxes its areas were given (relative to the whole gauge) into that cell,
  // so no two controls overlap. The pattern helpers call it themselves.
  void begin_control();
  // Ends the pictures of the control begun last (its areas end them too):
  // elements declared next get a cell of their own, or the gauge's dial.
  void end_control();
  // Opens and closes a nested parent area (a control's box); opening one
  // also starts a new control.
  void begin_parent(Box box);
  void end_parent();
  // The click closure of one of this gauge's areas, for click panels.
  const ClickFn* find_area(std::string_view label) const;

  // Services. Several functions for one service run in declaration order;
  // the pattern helpers add theirs when they are declared.
  void on(Service service, ServiceFn fn);
  void every_frame(ServiceFn fn) { on(kPreUpdate, std::move(fn)); }
  bool has_services() const;

  // Lays out the next area box of a row of `n` equal strips (left to right).
  Box strip(int index, int n) const;
  // The same for a column of `n` equal rows (top to bottom).
  Box row(int index, int n) const;
  Box half(bool right) const;
  Box whole() const { return Box{0, 0, width_, height_}; }
  // The rectangle of an element's picture in gauge pixels, set by seal():
  // the whole gauge for the background and lettering, else the grid cell of
  // its control (see begin_control), a digit column of it for each drum, a
  // pointer from the cell's centre for needles. Empty before seal.
  Box picture_box(Elem e) const;

 private:
  friend class Module;
  GaugeDef(Module& module, std::string name, u32 size_mm);
  void run(i32 service);
  static void GAU_CALL dispatch(GaugeHeader* h, i32 service, u32 extra);
  ElemCtx* ctx_of(Elem e) const;
  // A pool callback for value 0, 1 or 2 of the element, or its text.
  ElementCallback bind(ElemCtx* ctx, int which);
  template <class Rec>
  Rec* add(u32 kind, Elem parent, std::string label, std::string meaning, ElemCtx** ctx);
  void seal();

  struct AreaEntry {
    u32 kind;
    Box box;
    AreaOptions opt;
    std::string label;
    ClickFn* fn = nullptr;
    std::string tip;
    std::vector<TooltipArgSpec> tip_specs;
    int control = -1;
  };
  void lay_out_controls();
  void lay_out_elements(const std::vector<int>& order, const std::vector<Box>& boxes);
  // Groups an element shares a cell with: the whole gauge, the needles and
  // sprites of the gauge's one dial, or a control's number.
  static constexpr int kWholeGauge = -100;
  static constexpr int kNoControl = -1;
  Module& module_;
  std::string name_;
  u32 size_mm_;
  i32 width_, height_;
  GaugeHeader* header_ = nullptr;
  ElementHeader* root_ = nullptr;
  std::vector<std::pair<ElementHeader*, ElemCtx*>> elems_;
  std::deque<AreaEntry> areas_;
  std::deque<ClickFn> clicks_;
  std::array<std::vector<ServiceFn>, 16> services_{};
  std::vector<MouseArea> area_records_;
  std::vector<ElementHeader*> root_list_;
  int open_parents_ = 0;
  int control_ = -1;
  int controls_ = 0;
  bool control_closed_ = false;  // its areas began or it ended: later elements go elsewhere
  bool parent_fresh_ = false;       // a parent's control that nothing joined yet
  int dial_ = kNoControl;
  std::vector<int> elem_group_;  // per element of elems_
  std::string row_stem_;         // the row of numbered pictures declared last
  int row_group_ = kNoControl;
  std::vector<int> rows_;        // groups that are rows of numbered pictures
  std::vector<Box> elem_box_;    // per element, after seal
};

class Module {
 public:
  // The table order and sizes; every gauge starts as a stub (background and
  // an empty parent area). `linkage` and `imports` are the module's exports.
  // Every gauge of the module is `px_per_mm` pixels per millimetre of its
  // size, square.
  Module(LinkageRecord& linkage, ImportTableRecord& imports, std::span<const GaugeSpec> table,
         ModuleFn init = nullptr, ModuleFn deinit = nullptr, u32 px_per_mm = kPixelsPerMm);
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // The gauge of that name. A name not in the table is a definition error:
  // it is recorded in `unknown_names()` and a detached gauge is returned.
  GaugeDef& gauge(std::string_view name);
  const GaugeDef* find(std::string_view name) const;
  const std::vector<std::string>& unknown_names() const { return unknown_; }
  std::size_t gauge_count() const { return table_.size(); }
  u32 px_per_mm() const { return px_per_mm_; }

  // Builds the records the host reads and fills the gauge table.
  void seal();
  bool sealed() const { return sealed_; }

  // Describes a record to a host that wants labels (see platform/hooks.h).
  void describe(const void* record, const std::string& label, const std::string& meaning) const;
  // Tells such a host an element's picture rectangle in gauge pixels.
  void describe_box(const void* record, const Box& box) const;

  // The table the host wrote into the module's imports (null before).
  const PanelServices* services() const {
    return static_cast<const PanelServices*>(imports_.panels.ptr);
  }
  std::deque<std::unique_ptr<GaugeDef>>& gauges() { return table_; }
  // The first element of the first gauge, which the headers' generic
  // routines hand to the host's element-list services; null before seal.
  ElementHeader* first_element() const { return first_element_; }

 private:
  friend class GaugeDef;
  struct Holder {
    virtual ~Holder() = default;
  };
  template <class T>
  struct HolderT final : Holder {
    T value{};
  };
  template <class T>
  T* make() {
    auto h = std::make_unique<HolderT<T>>();
    T* p = &h->value;
    owned_.push_back(std::move(h));
    return p;
  }
  std::size_t take_slot(const ClickFn* fn);
  void assign_resource_ids();
  ElementCallback take_element_slot(GaugeDef::ElemCtx* ctx, int which);
  void bind_tooltip(TooltipArg& arg, const TooltipArgSpec& spec);

  LinkageRecord& linkage_;
  ImportTableRecord& imports_;
  u32 px_per_mm_;
  std::deque<std::unique_ptr<GaugeDef>> table_;
  std::deque<std::unique_ptr<GaugeDef>> detached_;
  std::vector<std::string> unknown_;
  std::vector<std::unique_ptr<Holder>> owned_;
  std::vector<std::size_t> slots_;
  std::vector<std::size_t> elem_slots_;
  std::vector<std::size_t> tip_slots_;
  int elem_slots_full_ = 0;
  int tip_slots_full_ = 0;
  std::vector<std::string> errors_;
  bool sealed_ = false;
  ElementHeader* first_element_ = nullptr;

 public:
  ~Module();
  // Definition errors other than unknown names (e.g. out of area, element
  // or tooltip slots).
  const std::vector<std::string>& errors() const { return errors_; }
};

// The module whose frame this code is (one per shared library).
Module* current_module();

namespace detail {
// The table host() hands out, and the host table it was built from; built
// again by host_table() whenever the module's imports point elsewhere.
extern const void* g_host_source;
extern PanelServices g_host_table;
extern Module* g_module;
const PanelServices& host_table(const void* now);
}  // namespace detail

// The host's service table, or a table of safe stand-ins while the host has
// not provided one (calls then do nothing and return defaults).
inline const PanelServices& host() {
  const void* now = detail::g_module != nullptr ? detail::g_module->services() : nullptr;
  return now == detail::g_host_source ? detail::g_host_table : detail::host_table(now);
}

// The host's current value of a module variable, looked up anew: the one
// place a module reads a variable's value from its record. The form with an
// id sets the record's id first (records shared by several ids); the form
// with only an id uses a record of its own for the one reading.
inline double read_var(ModuleVar& v) {
  host().lookup_var(&v);
  return v.value;
}
inline double read_var(ModuleVar& v, u32 id) {
  v.id = id;
  return read_var(v);
}
inline double read_var(u32 id) {
  ModuleVar v{};
  return read_var(v, id);
}

// The longest text read_text_var returns; the rest of a longer text is cut.
inline constexpr std::size_t kMaxVarText = 63;
// The text of a module variable that carries text (a station identifier):
// the host hands a pointer at a NUL-terminated string in the record's value,
// valid until the next frame. The record's value is cleared before the
// lookup, so a host that writes nothing, an absent variable and a null
// pointer all read as empty; at most kMaxVarText characters are read.
std::string_view read_text_var(ModuleVar& v);

// How many slots of each kind the modules of one process may use: mouse
// areas, element callbacks (one per value of an element), tooltip
// arguments.
inline constexpr std::size_t kAreaSlots = 1024;
inline constexpr std::size_t kElementSlots = 2048;
inline constexpr std::size_t kTooltipSlots = 256;
// Bitmap resource ids the modules use: 16-bit, as resource tables keep them.
inline constexpr u32 kFirstResourceId = 0x1000;
inline constexpr u32 kLastResourceId = 0xFFFF;
// `which` of an element's text callback.
inline constexpr int kTextCallback = 3;

}  // namespace frame
