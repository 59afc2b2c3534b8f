#include "frame/builder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/hooks.h"
#include "platform/platform.h"

namespace frame {

// Closures and description of one element. The element's callbacks reach it
// through pool slots (below), never through the record they are handed: the
// host may hand a copy, and the bytes around a record are the host's.
struct GaugeDef::ElemCtx {
  ElementHeader* record = nullptr;  // the module's own record
  // The callback slots bound to the element (values, then text).
  std::array<std::uint16_t, 5> slot_ids{Elem::kNoSlot, Elem::kNoSlot, Elem::kNoSlot,
                                        Elem::kNoSlot, Elem::kNoSlot};
  ValueFn v0, v1, v2;
  TextFn text;
  char* buf = nullptr;
  u32 capacity = 0;
  std::string label;
  std::string meaning;
  std::vector<ElementHeader*> kids;
  std::vector<NonlinearityPoint> nonlinearity;
};

namespace detail {
Module* g_module = nullptr;  // the module being built or run
}  // namespace detail
using detail::g_module;

namespace {

double call(const ValueFn& f) { return f ? f() : 0.0; }

// Formats into the element's own buffer, then hands the text to the record
// it was called with: its text buffer is the host's, of `capacity` + 1
// bytes.
[[gnu::noinline]] double run_text(const GaugeDef::ElemCtx& ctx, ElementHeader* e) {
  if (!ctx.buf) return 0.0;
  ctx.buf[0] = '\0';
  const double v = ctx.text ? ctx.text(ctx.buf, ctx.capacity) : 0.0;
  ctx.buf[ctx.capacity] = '\0';
  if (e && e->kind == kString) {
    char* out = reinterpret_cast<StringElement*>(e)->text;
    if (out) std::memcpy(out, ctx.buf, std::strlen(ctx.buf) + 1);
  }
  return v;
}

// Each value of an element has a slot: slot I calls the closure bound to it,
// or, without one, formats the element's text. The closure lives in the slot itself, beside what the
// call needs, so that a call touches one line of the table rather than the
// element's whole description: the host makes about a thousand of these
// calls a frame. The table is plain storage (each closure constructed and
// destroyed by hand as slots are taken and given back), so it needs no
// destruction at unload.
struct alignas(64) ElemSlot {
  alignas(ValueFn) unsigned char fn_bytes[sizeof(ValueFn)];
  bool has_fn;
  bool hidden;                   // the module record's hide bit, kept by Elem::hide
  const GaugeDef::ElemCtx* ctx;  // null: a free slot
  ValueFn& fn() { return *std::launder(reinterpret_cast<ValueFn*>(fn_bytes)); }
};
static_assert(std::is_trivially_destructible_v<ElemSlot>);
ElemSlot g_elem_slots[kElementSlots];

// Every element of a module shares three callbacks (its first, second and
// third value; a text is a first value) and finds its slots through its
// failure list: each element points at a list of its own, a lone closing
// record in `g_elem_tags`, whose index is the element's first slot. The list
// pointer is the module's field, so the host's copies carry it as they carry
// the callbacks, and a list that closes at once is no failure. One callback
// for all elements is a call the processor predicts: a thousand distinct
// ones a frame, each mispredicted, cost a fifth of the panel's frame.
FailureRecord g_elem_tags[kElementSlots];
// The slots of an element's second and third values, by its first slot.
std::array<std::uint16_t, 2> g_elem_more[kElementSlots];

void release_elem_slot(ElemSlot& s) {
  if (s.has_fn) s.fn().~ValueFn();
  g_elem_more[&s - g_elem_slots] = {Elem::kNoSlot, Elem::kNoSlot};
  s.has_fn = false;
  s.hidden = false;
  s.ctx = nullptr;
}

// The hide bit the module keeps in its own record (and, for the hot path,
// in the slot), handed on to the record the host called with: the host may
// keep its own copy of each element from install on, and shows or hides by
// that copy's flags.
void hand_on_hidden(bool hidden, ElementHeader* e) {
  if (e == nullptr) return;
  if (((e->draw_flags & kHideBit) != 0) != hidden) e->draw_flags ^= kHideBit;
}

double elem_call(ElementHeader* e, std::size_t i) {
  if (i >= kElementSlots) return 0.0;
  ElemSlot& s = g_elem_slots[i];
  if (!s.ctx) return 0.0;
  const double v = s.has_fn ? call(s.fn()) : run_text(*s.ctx, e);
  hand_on_hidden(s.hidden, e);  // after the closure, which may hide it
  return v;
}

std::size_t tag_of(const ElementHeader* e) {
  if (e == nullptr) return kElementSlots;
  const auto p = reinterpret_cast<std::uintptr_t>(e->failures);
  const auto base = reinterpret_cast<std::uintptr_t>(&g_elem_tags[0]);
  if (p < base || (p - base) % sizeof(FailureRecord) != 0) return kElementSlots;
  return (p - base) / sizeof(FailureRecord);
}

template <int W>
double GAU_CALL elem_value(ElementHeader* e) {
  const std::size_t tag = tag_of(e);
  if (tag >= kElementSlots || g_elem_slots[tag].ctx == nullptr) return 0.0;
  return elem_call(e, W == 0 ? tag : g_elem_more[tag][W - 1]);
}

// Mouse handlers are given only the point and the flags, so each child area
// gets one of a pool of trampolines; slot I calls the closure bound to it.
const ClickFn* g_slot_fns[kAreaSlots] = {};

template <std::size_t I>
i32 GAU_CALL trampoline(PixPoint*, u32 flags) {
  if (const ClickFn* fn = g_slot_fns[I]; fn && *fn) (*fn)(flags);
  return 1;
}

// Tooltip arguments likewise: slot I answers for one argument record.
const TooltipArgSpec* g_tip_specs[kTooltipSlots] = {};
std::string g_tip_text[kTooltipSlots];

template <std::size_t I>
double GAU_CALL tip_number(double, i32, const char*, ModuleVar*, GaugeHeader*) {
  const TooltipArgSpec* spec = g_tip_specs[I];
  return (spec && spec->number) ? spec->number() : 0.0;
}

template <std::size_t I>
const char* GAU_CALL tip_string(double, i32, const char*, ModuleVar*, GaugeHeader*) {
  const TooltipArgSpec* spec = g_tip_specs[I];
  g_tip_text[I] = (spec && spec->string) ? spec->string() : std::string();
  return g_tip_text[I].c_str();
}

template <std::size_t... I>
constexpr std::array<MouseHandler, sizeof...(I)> make_area_pool(std::index_sequence<I...>) {
  return {&trampoline<I>...};
}
template <std::size_t... I>
constexpr auto make_tip_pool(std::index_sequence<I...>) {
  return std::pair{std::array<TooltipNumberFn, sizeof...(I)>{&tip_number<I>...},
                   std::array<TooltipStringFn, sizeof...(I)>{&tip_string<I>...}};
}
constexpr auto kTrampolines = make_area_pool(std::make_index_sequence<kAreaSlots>{});
constexpr auto kTipTrampolines = make_tip_pool(std::make_index_sequence<kTooltipSlots>{});

i32 GAU_CALL noop_click(PixPoint*, u32) { return 1; }

// "alt_digits_" of "alt_digits_3": a label ending in a number, without it;
// empty for any other label.
std::string numbered_stem(const std::string& label) {
  std::size_t end = label.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(label[end - 1]))) --end;
  return end == label.size() || end == 0 ? std::string() : label.substr(0, end);
}

// The generic routines of every header forward to the host's element-list
// services with the first element of the module's first gauge.
ElementHeader* first_element() { return g_module ? g_module->first_element() : nullptr; }
void GAU_CALL gen_query() { host().element_list_query(first_element()); }
void GAU_CALL gen_install(void* resources) {
  host().element_list_install(first_element(), resources);
}
void GAU_CALL gen_initialize() { host().element_list_initialize(first_element()); }
void GAU_CALL gen_update() { host().element_list_update(first_element()); }
void GAU_CALL gen_generate(u32 phase) { host().element_list_generate(first_element(), phase); }
void GAU_CALL gen_draw() { host().element_list_plot(first_element()); }
void GAU_CALL gen_kill() { host().element_list_kill(first_element()); }

void GAU_CALL empty_callback(GaugeHeader*, i32, u32) {}

// Stand-ins used while the host has not written its service table, and for
// any entry it left null: calls do nothing and return defaults.
void GAU_CALL s_list(ElementHeader*) {}
void GAU_CALL s_install(ElementHeader*, void*) {}
void GAU_CALL s_generate(ElementHeader*, u32) {}
i32 GAU_CALL s_window(u32) { return 0; }
u32 GAU_CALL s_key(u32, u32) { return 0; }
void GAU_CALL s_reg(void*, u32, const char*) {}
void GAU_CALL s_init(ModuleVar*) {}
void GAU_CALL s_init_name(ModuleVar*, const char*) {}
void GAU_CALL s_lookup(ModuleVar*) {}
void GAU_CALL s_unreg(const char*) {}
i32 GAU_CALL s_check(const char*) { return -1; }
i32 GAU_CALL s_regnamed(const char*) { return -1; }
void GAU_CALL s_set(i32, double) {}
i32 GAU_CALL s_units(const char*) { return 0; }
double GAU_CALL s_varget(i32, i32, i32) { return 0.0; }

constexpr PanelServices make_stand_in() {
  PanelServices t{};
  t.element_list_query = s_list;
  t.element_list_install = s_install;
  t.element_list_initialize = s_list;
  t.element_list_update = s_list;
  t.element_list_generate = s_generate;
  t.element_list_plot = s_list;
  t.element_list_erase = s_list;
  t.element_list_kill = s_list;
  t.panel_window_toggle = s_window;
  t.trigger_key_event = s_key;
  t.register_var_by_name = s_reg;
  t.initialize_var = s_init;
  t.initialize_var_by_name = s_init_name;
  t.lookup_var = s_lookup;
  t.unregister_var_by_name = s_unreg;
  t.check_named_variable = s_check;
  t.register_named_variable = s_regnamed;
  t.set_named_variable_value = s_set;
  t.get_units_enum = s_units;
  t.aircraft_varget = s_varget;
  return t;
}
constexpr PanelServices kStandIn = make_stand_in();

template <class F>
void fill(F& dst, F src, F fallback) {
  dst = src ? src : fallback;
}

}  // namespace

Module* current_module() { return g_module; }

std::string_view read_text_var(ModuleVar& v) {
  v.value_ptr = nullptr;
  host().lookup_var(&v);
  const auto* text = static_cast<const char*>(v.value_ptr);
  if (text == nullptr) return {};
  std::size_t n = 0;
  while (n < kMaxVarText && text[n] != '\0') ++n;
  return std::string_view(text, n);
}

namespace detail {
const void* g_host_source = nullptr;
PanelServices g_host_table = kStandIn;

const PanelServices& host_table(const void* now) {
  PanelServices& safe = g_host_table;
  if (now != g_host_source) {
    g_host_source = now;
    safe = kStandIn;
    if (now) {
      // Only the slots the modules use are read, each at its own place.
      const auto& h = *static_cast<const PanelServices*>(now);
      fill(safe.element_list_query, h.element_list_query, kStandIn.element_list_query);
      fill(safe.element_list_install, h.element_list_install, kStandIn.element_list_install);
      fill(safe.element_list_initialize, h.element_list_initialize,
           kStandIn.element_list_initialize);
      fill(safe.element_list_update, h.element_list_update, kStandIn.element_list_update);
      fill(safe.element_list_generate, h.element_list_generate, kStandIn.element_list_generate);
      fill(safe.element_list_plot, h.element_list_plot, kStandIn.element_list_plot);
      fill(safe.element_list_kill, h.element_list_kill, kStandIn.element_list_kill);
      fill(safe.panel_window_toggle, h.panel_window_toggle, kStandIn.panel_window_toggle);
      fill(safe.trigger_key_event, h.trigger_key_event, kStandIn.trigger_key_event);
      fill(safe.register_var_by_name, h.register_var_by_name, kStandIn.register_var_by_name);
      fill(safe.initialize_var_by_name, h.initialize_var_by_name,
           kStandIn.initialize_var_by_name);
      fill(safe.lookup_var, h.lookup_var, kStandIn.lookup_var);
      fill(safe.unregister_var_by_name, h.unregister_var_by_name,
           kStandIn.unregister_var_by_name);
      fill(safe.check_named_variable, h.check_named_variable, kStandIn.check_named_variable);
      fill(safe.register_named_variable, h.register_named_variable,
           kStandIn.register_named_variable);
      fill(safe.set_named_variable_value, h.set_named_variable_value,
           kStandIn.set_named_variable_value);
      fill(safe.get_units_enum, h.get_units_enum, kStandIn.get_units_enum);
      fill(safe.aircraft_varget, h.aircraft_varget, kStandIn.aircraft_varget);
    }
  }
  return safe;
}
}  // namespace detail

// GaugeDef -----------------------------------------------------------------

GaugeDef::GaugeDef(Module& module, std::string name, u32 size_mm)
    : module_(module), name_(std::move(name)), size_mm_(size_mm) {
  width_ = static_cast<i32>(std::clamp<u32>(size_mm, 10, 640) * module_.px_per_mm());
  height_ = width_;
  header_ = module_.make<GaugeHeader>();
  GaugeHeader& h = *header_;
  h.version = kGaugeHeaderVersion;
  h.name = name_.c_str();
  h.query = gen_query;
  h.install = gen_install;
  h.initialize = gen_initialize;
  h.update = gen_update;
  h.generate = gen_generate;
  h.draw = gen_draw;
  h.kill = gen_kill;
  h.size_x_mm = size_mm_;
  h.callback = empty_callback;
  // The header's own field for the module: the host copies it with the
  // header, so the callback finds this gauge in any copy.
  h.user_data = reinterpret_cast<std::uintptr_t>(this);
  ElemCtx* ctx = nullptr;
  auto* root = add<StaticImageElement>(kStaticImage, Elem{}, "background", "", &ctx);
  root->hdr.resource_id = 0x1000;
  root->hdr.draw_flags = 3;
}

void Elem::hide(bool on) const {
  if (!rec_) return;
  if (on)
    rec_->draw_flags |= kHideBit;
  else
    rec_->draw_flags &= ~kHideBit;
  if (slots_ == nullptr) return;
  for (std::size_t k = 0; k < 5 && slots_[k] != kNoSlot; ++k)
    if (slots_[k] < kElementSlots) g_elem_slots[slots_[k]].hidden = on;
}

GaugeHeader* GaugeDef::header() const { return header_; }

template <class Rec>
Rec* GaugeDef::add(u32 kind, Elem parent, std::string label, std::string meaning,
                   ElemCtx** ctx_out) {
  auto* rec = module_.make<Rec>();
  auto* ctx = module_.make<ElemCtx>();
  ctx->label = std::move(label);
  ctx->meaning = std::move(meaning);
  ElementHeader& e = rec->hdr;
  ctx->record = &e;
  e.kind = kind;
  e.resource_id = 0x1000 + 5 * static_cast<u32>(elems_.size());
  e.gauge = header_;
  e.draw_flags = 3;
  elems_.emplace_back(&e, ctx);
  // The cell it is drawn in: the control declaring it, until that control's
  // areas are declared or it ends; else the gauge's dial (needles, sprites)
  // or a cell of its own.
  int group = kWholeGauge;
  if (root_ != nullptr) {
    if (control_ >= 0 && !control_closed_) {
      group = control_;
    } else if (kind == kNeedle || kind == kSprite) {
      if (dial_ == kNoControl) dial_ = controls_++;
      group = dial_;
    } else if (const std::string stem = numbered_stem(ctx->label);
               !stem.empty() && stem == row_stem_ && row_group_ == controls_ - 1) {
      group = row_group_;  // the next of a row of numbered pictures (digits)
    } else {
      group = controls_++;
      row_stem_ = stem;
      row_group_ = group;
      if (!stem.empty()) rows_.push_back(group);
    }
  }
  elem_group_.push_back(group);
  if (root_ == nullptr) {
    root_ = &e;
  } else {
    ElemCtx* pc = ctx_of(parent ? parent : Elem(root_));
    if (!pc) pc = ctx_of(Elem(root_));
    pc->kids.push_back(&e);
  }
  *ctx_out = ctx;
  return rec;
}

ElementCallback GaugeDef::bind(ElemCtx* ctx, int which) {
  return module_.take_element_slot(ctx, which);
}

GaugeDef::ElemCtx* GaugeDef::ctx_of(Elem e) const {
  for (const auto& [rec, ctx] : elems_)
    if (rec == e.record()) return ctx;
  return nullptr;
}

Elem GaugeDef::icon(std::string label, u32 pictures, ValueFn value, Elem parent) {
  ElemCtx* ctx = nullptr;
  auto* r = add<IconElement>(kIcon, parent, std::move(label), "picture", &ctx);
  r->picture_count = std::max<u32>(pictures, 1);
  r->scale = 1.0;
  if (value) {
    ctx->v0 = std::move(value);
    r->value = bind(ctx, 0);
  }
  return Elem(&r->hdr, ctx->slot_ids.data());
}

Elem GaugeDef::lettering(std::string label, Elem parent) {
  ElemCtx* ctx = nullptr;
  auto* r = add<IconElement>(kIcon, parent, std::move(label), "always shown", &ctx);
  r->picture_count = 1;
  r->scale = 1.0;
  r->hdr.resource_id = root_->resource_id + 5;
  r->hdr.draw_flags = 0x4003;
  elem_group_.back() = kWholeGauge;
  return Elem(&r->hdr, ctx->slot_ids.data());
}

Elem GaugeDef::needle(std::string label, std::string meaning, ValueFn value, Elem parent) {
  ElemCtx* ctx = nullptr;
  auto* r = add<NeedleElement>(kNeedle, parent, std::move(label), std::move(meaning), &ctx);
  ctx->v0 = std::move(value);
  r->value = bind(ctx, 0);
  r->hdr.draw_flags = 0x4083;
  return Elem(&r->hdr, ctx->slot_ids.data());
}

Elem GaugeDef::text(std::string label, u32 capacity, TextFn value, Elem parent) {
  ElemCtx* ctx = nullptr;
  auto* r = add<StringElement>(kString, parent, std::move(label), "text", &ctx);
  capacity = std::clamp<u32>(capacity, 1, 65);
  auto* storage = module_.make<std::vector<char>>();
  storage->assign(capacity + 1u, '\0');
  ctx->buf = storage->data();
  ctx->capacity = capacity;
  ctx->text = std::move(value);
  r->hdr.resource_id = kNoBitmap;
  r->hdr.draw_flags = 6;
  r->value = bind(ctx, kTextCallback);
  r->capacity = static_cast<std::uint16_t>(capacity);
  r->fg_color = 0x00FFFFFF;
  static constexpr char kFont[] = "Courier New";
  static_assert(sizeof(kFont) <= sizeof(r->font));
  std::memcpy(r->font, kFont, sizeof(kFont));
  r->font_weight = 700;
  r->charset = 1;
  r->text_format = 0x25;
  return Elem(&r->hdr, ctx->slot_ids.data());
}

Elem GaugeDef::slider(std::string label, std::string meaning, ValueFn x, ValueFn y, Elem parent) {
  ElemCtx* ctx = nullptr;
  auto* r = add<SliderElement>(kSlider, parent, std::move(label), std::move(meaning), &ctx);
  ctx->v0 = std::move(x);
  ctx->v1 = std::move(y);
  r->value_x = bind(ctx, 0);
  r->value_y = bind(ctx, 1);
  r->scale_x = r->scale_y = 1.0;
  return Elem(&r->hdr, ctx->slot_ids.data());
}

Elem GaugeDef::moving(std::string label, std::string meaning, ValueFn x, ValueFn y, double max_x,
                      double max_y, Elem parent) {
  ElemCtx* ctx = nullptr;
  auto* r =
      add<MovingImageElement>(kMovingImage, parent, std::move(label), std::move(meaning), &ctx);
  ctx->v0 = std::move(x);
  ctx->v1 = std::move(y);
  r->value_x = bind(ctx, 0);
  r->value_y = bind(ctx, 1);
  r->max_x = max_x;
  r->max_y = max_y;
  return Elem(&r->hdr, ctx->slot_ids.data());
}

Elem GaugeDef::sprite(std::string label, std::string meaning, ValueFn x, ValueFn y, ValueFn rot,
                      Elem parent) {
  ElemCtx* ctx = nullptr;
  auto* r = add<SpriteElement>(kSprite, parent, std::move(label), std::move(meaning), &ctx);
  ctx->v0 = std::move(x);
  ctx->v1 = std::move(y);
  ctx->v2 = std::move(rot);
  r->value_x = bind(ctx, 0);
  r->value_y = bind(ctx, 1);
  r->value_rot = bind(ctx, 2);
  r->scale_x = r->scale_y = r->scale_rot = 1.0;
  r->texture_scale_x = r->texture_scale_y = 1.0f;
  r->hdr.draw_flags = 0x4083;
  return Elem(&r->hdr, ctx->slot_ids.data());
}

void GaugeDef::set_nonlinearity(Elem needle_elem, std::vector<NonlinearityPoint> points) {
  ElemCtx* ctx = ctx_of(needle_elem);
  if (!ctx || needle_elem.record()->kind != kNeedle) return;
  ctx->nonlinearity = std::move(points);
  auto* r = reinterpret_cast<NeedleElement*>(needle_elem.record());
  r->nonlinearity = ctx->nonlinearity.data();
  r->nonlinearity_count = static_cast<u32>(ctx->nonlinearity.size());
}

void GaugeDef::set_moving_range(Elem e, double min_x, double max_x, double min_y,
                                double max_y) {
  if (!e || e.record()->kind != kMovingImage) return;
  auto* r = reinterpret_cast<MovingImageElement*>(e.record());
  r->min_x = min_x;
  r->max_x = max_x;
  r->min_y = min_y;
  r->max_y = max_y;
}

void GaugeDef::set_meaning(Elem e, std::string meaning) {
  if (ElemCtx* ctx = ctx_of(e)) ctx->meaning = std::move(meaning);
}

void GaugeDef::area(std::string label, AreaOptions opt, ClickFn on_click) {
  AreaEntry a;
  a.kind = kAreaChild;
  a.box = (opt.box.w > 0 && opt.box.h > 0) ? opt.box : whole();
  a.opt = opt;
  a.label = std::move(label);
  a.fn = &clicks_.emplace_back(std::move(on_click));
  a.control = control_;
  areas_.push_back(std::move(a));
  control_closed_ = true;
  parent_fresh_ = false;
}

void GaugeDef::begin_control() {
  // The first control inside a parent is the parent's own: its areas and
  // pictures share the parent's cell.
  if (open_parents_ > 0 && parent_fresh_) {
    parent_fresh_ = false;
    return;
  }
  control_ = controls_++;
  control_closed_ = false;
}

void GaugeDef::end_control() { control_closed_ = true; }

void GaugeDef::tooltip(std::string text_, std::vector<TooltipArgSpec> args) {
  AreaEntry a;
  a.kind = kAreaTooltip;
  a.tip = std::move(text_);
  a.tip_specs = std::move(args);
  areas_.push_back(std::move(a));
}

void GaugeDef::begin_parent(Box box) {
  begin_control();
  AreaEntry a;
  a.kind = kAreaParent;
  a.box = box;
  a.control = control_;
  areas_.push_back(std::move(a));
  ++open_parents_;
  parent_fresh_ = true;
}

void GaugeDef::end_parent() {
  if (open_parents_ == 0) return;
  AreaEntry a;
  a.kind = kAreaParentEnd;
  areas_.push_back(std::move(a));
  --open_parents_;
}

const ClickFn* GaugeDef::find_area(std::string_view label) const {
  for (const auto& a : areas_)
    if (a.kind == kAreaChild && a.label == label) return a.fn;
  return nullptr;
}

void GaugeDef::on(Service service, ServiceFn fn) {
  auto code = static_cast<std::size_t>(service);
  if (code < services_.size() && fn) services_[code].push_back(std::move(fn));
}

bool GaugeDef::has_services() const {
  return std::any_of(services_.begin(), services_.end(),
                     [](const auto& v) { return !v.empty(); });
}

void GaugeDef::run(i32 service) {
  if (service < 0 || static_cast<std::size_t>(service) >= services_.size()) return;
  for (auto& fn : services_[static_cast<std::size_t>(service)]) fn();
}

void GAU_CALL GaugeDef::dispatch(GaugeHeader* h, i32 service, u32) {
  if (!h || h->user_data == 0) return;
  reinterpret_cast<GaugeDef*>(h->user_data)->run(service);
}

Box GaugeDef::strip(int index, int n) const {
  n = std::max(n, 1);
  index = std::clamp(index, 0, n - 1);
  i32 w = width_ / n;
  return Box{index * w, 0, w, height_};
}

Box GaugeDef::row(int index, int n) const {
  n = std::max(n, 1);
  index = std::clamp(index, 0, n - 1);
  i32 h = height_ / n;
  return Box{0, index * h, width_, h};
}

Box GaugeDef::half(bool right_half) const {
  i32 w = width_ / 2;
  return Box{right_half ? w : 0, 0, w, height_};
}

namespace {

// Whether a picture labelled `elem` shows the control of area `area`: the
// area sets or steps the field (FIELD, FIELD=V, FIELD_dec, FIELD_inc), or the
// picture is the lamp of it (lamp_FIELD, lamp_FIELD_V).
bool shows_area(std::string_view elem, std::string_view area) {
  if (elem.substr(0, 5) == "lamp_") elem.remove_prefix(5);
  if (elem.empty() || area.empty()) return false;
  std::string_view stem = area.substr(0, area.find('='));
  for (std::string_view step : {"_dec", "_inc"})
    if (stem.size() > step.size() && stem.substr(stem.size() - step.size()) == step)
      stem.remove_suffix(step.size());
  if (elem == stem) return true;
  const std::size_t eq = area.find('=');
  return eq != std::string_view::npos && elem.size() == area.size() &&
         elem.substr(0, eq) == area.substr(0, eq) && elem[eq] == '_' &&
         elem.substr(eq + 1) == area.substr(eq + 1);
}

}  // namespace

void GaugeDef::lay_out_controls() {
  // Pictures declared apart from their areas join the control of the area
  // they show, so that picture and area coincide.
  std::vector<int> with_areas;
  for (const auto& a : areas_)
    if (a.kind == kAreaChild) with_areas.push_back(a.control);
  auto has_areas = [&](int c) {
    return std::find(with_areas.begin(), with_areas.end(), c) != with_areas.end();
  };
  std::vector<std::vector<const AreaEntry*>> shown(elems_.size());
  for (std::size_t i = 1; i < elems_.size(); ++i) {
    if (elem_group_[i] == kWholeGauge || has_areas(elem_group_[i])) continue;
    for (const auto& a : areas_) {
      if (a.kind != kAreaChild || !shows_area(elems_[i].second->label, a.label)) continue;
      if (shown[i].empty()) elem_group_[i] = a.control;
      if (a.control == elem_group_[i]) shown[i].push_back(&a);
    }
  }
  // The cells: every control with areas or pictures, in order of declaration;
  // a control of m areas spans (m + 1) / 2 cells of a row, so that its areas
  // keep a size one can click.
  std::vector<int> order;
  for (const auto& a : areas_)
    if (a.kind == kAreaChild || a.kind == kAreaParent) order.push_back(a.control);
  for (int g : elem_group_)
    if (g != kWholeGauge) order.push_back(g);
  std::sort(order.begin(), order.end());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  // Cells each wants: a row of (m + 1) / 2 for m areas, a square block for
  // the dial so that its needles keep a readable length.
  std::vector<Box> want;  // w, h in cells
  int base = 0;
  for (int c : order) {
    const auto m = std::count_if(areas_.begin(), areas_.end(), [c](const AreaEntry& a) {
      return a.kind == kAreaChild && a.control == c;
    });
    want.push_back(Box{0, 0, std::max(1, static_cast<int>((m + 1) / 2)), 1});
    if (c != dial_) base += want.back().w;
  }
  const int dial_side =
      std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<double>(base) / 2.0))));
  int total = base;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (order[k] != dial_) continue;
    want[k] = Box{0, 0, dial_side, dial_side};
    total += dial_side * dial_side;
  }
  const int cols = std::max({1, dial_side, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(total))))});
  // Each in turn at the first free place, row by row.
  std::vector<std::vector<bool>> used;
  std::vector<Box> boxes;
  int rows = 1;
  for (Box& w : want) {
    w.w = std::min(w.w, cols);
    for (int r = 0;; ++r) {
      while (used.size() < static_cast<std::size_t>(r + w.h)) used.emplace_back(static_cast<std::size_t>(cols), false);
      int at = -1;
      for (int c = 0; c + w.w <= cols && at < 0; ++c) {
        bool free = true;
        for (int y = r; y < r + w.h && free; ++y)
          for (int x = c; x < c + w.w && free; ++x)
            free = !used[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        if (free) at = c;
      }
      if (at < 0) continue;
      for (int y = r; y < r + w.h; ++y)
        for (int x = at; x < at + w.w; ++x) used[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
      boxes.push_back(Box{at, r, w.w, w.h});
      rows = std::max(rows, r + w.h);
      break;
    }
  }
  const i32 cw = width_ / cols, ch = height_ / rows;
  for (Box& b : boxes) b = Box{b.x * cw, b.y * ch, b.w * cw, b.h * ch};
  if (order.size() <= 1) boxes.assign(order.size(), whole());
  if (order.size() > 1 && width_ > 0 && height_ > 0) {
    for (auto& a : areas_) {
      if (a.kind != kAreaChild && a.kind != kAreaParent) continue;
      const auto k = static_cast<std::size_t>(std::find(order.begin(), order.end(), a.control) - order.begin());
      const Box& c = boxes[k];
      a.box = Box{c.x + a.box.x * c.w / width_, c.y + a.box.y * c.h / height_,
                  a.box.w * c.w / width_, a.box.h * c.h / height_};
    }
  }
  // A picture that joined areas of its name covers just them: a knob's
  // pointer turns over its own pair of areas.
  // (Kept in elem_box_ until lay_out_elements replaces them.)
  elem_box_.assign(elems_.size(), Box{});
  for (std::size_t i = 0; i < elems_.size(); ++i) {
    for (const AreaEntry* a : shown[i]) {
      Box& b = elem_box_[i];
      if (b.w <= 0) {
        b = a->box;
        continue;
      }
      const i32 x1 = std::max(b.x + b.w, a->box.x + a->box.w), y1 = std::max(b.y + b.h, a->box.y + a->box.h);
      b.x = std::min(b.x, a->box.x);
      b.y = std::min(b.y, a->box.y);
      b.w = x1 - b.x;
      b.h = y1 - b.y;
    }
  }
  lay_out_elements(order, boxes);
}

void GaugeDef::lay_out_elements(const std::vector<int>& order, const std::vector<Box>& boxes) {
  const std::size_t count = elems_.size();
  const std::vector<Box> own = elem_box_;  // the areas a picture joined, if any
  elem_box_.assign(count, Box{});
  auto group_cell = [&](int group) {
    const auto k = static_cast<std::size_t>(std::find(order.begin(), order.end(), group) - order.begin());
    return (group == kWholeGauge || k >= boxes.size()) ? whole() : boxes[k];
  };
  // Column j of the n pictures of kind `kind` in `group` (declaration order).
  auto column = [&](std::size_t i, int group, u32 kind, int* n) {
    int j = 0;
    *n = 0;
    for (std::size_t k = 0; k < count; ++k) {
      if (elem_group_[k] != group || elems_[k].first->kind != kind) continue;
      if (k < i) ++j;
      ++*n;
    }
    return j;
  };
  for (std::size_t i = 0; i < count; ++i) {
    ElementHeader& e = *elems_[i].first;
    const int group = elem_group_[i];
    const Box c = (i < own.size() && own[i].w > 0 && own[i].h > 0) ? own[i] : group_cell(group);
    const i32 side = std::min(c.w, c.h);
    const PixPoint centre{c.x + c.w / 2, c.y + c.h / 2};
    Box b = c;
    switch (e.kind) {
      case kNeedle: {
        // A pointer from the centre to near the cell's edge, drawn pointing
        // right; the pivot is its tail end plus a short counterweight.
        const i32 r = std::max(side * 45 / 100, 4);
        const i32 tail = r / 5;
        const i32 thick = std::max(r / 8, 4) & ~1;
        b = Box{centre.x - tail, centre.y - thick / 2, r + tail, thick};
        e.pivot = PixPoint{tail, thick / 2};
        break;
      }
      case kSprite:
        b = Box{centre.x - side / 2, centre.y - side / 2, side, side};
        e.pivot = PixPoint{side / 2, side / 2};
        break;
      case kSlider: {
        const i32 s = std::max(side / 8, 6);
        b = Box{centre.x - s / 2, centre.y - s / 2, s, s};
        break;
      }
      case kString: {
        auto* r = reinterpret_cast<StringElement*>(&e);
        const i32 cap = std::max<i32>(r->capacity, 1);
        const i32 h = std::clamp(c.w * 2 / cap, 12, std::max(c.h - 2, 1));
        b = Box{c.x + 1, centre.y - h / 2, std::max(c.w - 2, 1), h};
        r->box = PixPoint{b.w, b.h};
        r->char_height = std::max(h * 3 / 4, 1);
        break;
      }
      case kMovingImage: {
        // The drums of one control side by side, the first declared (the
        // lowest digit) on the right.
        int n = 0;
        const int j = column(i, group, kMovingImage, &n);
        const i32 w = std::max(c.w / std::max(n, 1), 1);
        b = Box{c.x + (n - 1 - j) * w, c.y, w, c.h};
        break;
      }
      case kIcon:
        // A row of numbered pictures (digits), left to right.
        if (std::find(rows_.begin(), rows_.end(), group) != rows_.end()) {
          int n = 0;
          const int j = column(i, group, kIcon, &n);
          const i32 w = std::max(c.w / std::max(n, 1), 1);
          b = Box{c.x + j * w, c.y, w, c.h};
        }
        break;
      default:
        break;
    }
    e.position = (e.kind == kNeedle || e.kind == kSprite) ? centre : PixPoint{b.x, b.y};
    elem_box_[i] = b;
  }
}

Box GaugeDef::picture_box(Elem e) const {
  for (std::size_t i = 0; i < elems_.size() && i < elem_box_.size(); ++i)
    if (elems_[i].first == e.record()) return elem_box_[i];
  return Box{};
}

void GaugeDef::seal() {
  while (open_parents_ > 0) end_parent();
  lay_out_controls();
  // Element lists: null-terminated children, one root.
  for (auto& [rec, ctx] : elems_) {
    if (!ctx->kids.empty()) {
      ctx->kids.push_back(nullptr);
      rec->children = ctx->kids.data();
    }
  }
  root_list_ = {root_, nullptr};
  header_->elements = root_list_.data();

  // Mouse areas: the root parent, the entries, its end, the array's end.
  area_records_.clear();
  area_records_.push_back(MouseArea{kAreaParent, 0, 0, 0, 0, kCursorNone, 0, 0, 0, nullptr, nullptr});
  for (auto& a : areas_) {
    MouseArea m{};
    m.kind = a.kind;
    m.cursor = kCursorNone;
    switch (a.kind) {
      case kAreaChild: {
        m.x = a.box.x;
        m.y = a.box.y;
        m.w = a.box.w;
        m.h = a.box.h;
        m.cursor = a.opt.cursor;
        m.help_id = a.opt.help_id;
        m.flags = a.opt.flags;
        m.event_id = a.opt.event_id;
        std::size_t slot = module_.take_slot(a.fn);
        m.handler = slot < kAreaSlots ? reinterpret_cast<const void*>(kTrampolines[slot])
                                      : reinterpret_cast<const void*>(&noop_click);
        break;
      }
      case kAreaTooltip:
        m.handler = a.tip.c_str();
        m.event_id = static_cast<u32>(a.tip_specs.size());
        break;
      case kAreaParent:
        m.x = a.box.x;
        m.y = a.box.y;
        m.w = a.box.w;
        m.h = a.box.h;
        break;
      default:
        break;
    }
    area_records_.push_back(m);
  }
  area_records_.push_back(MouseArea{kAreaParentEnd, 0, 0, 0, 0, kCursorNone, 0, 0, 0, nullptr, nullptr});
  area_records_.push_back(MouseArea{kAreaEnd, 0, 0, 0, 0, kCursorNone, 0, 0, 0, nullptr, nullptr});
  // Tooltip arguments: one contiguous array of records per tooltip; each
  // record's callback is a pool slot bound to its closure.
  std::size_t i = 1;
  for (auto& a : areas_) {
    if (a.kind == kAreaTooltip && !a.tip_specs.empty()) {
      auto* arr = module_.make<std::vector<TooltipArg>>();
      arr->resize(a.tip_specs.size());
      for (std::size_t j = 0; j < arr->size(); ++j) {
        TooltipArg& t = (*arr)[j];
        t.scale = 1.0;
        module_.bind_tooltip(t, a.tip_specs[j]);
      }
      area_records_[i].arg = arr->data();
    }
    ++i;
  }
  header_->mouse_areas = area_records_.data();
  header_->callback = has_services() ? &GaugeDef::dispatch : empty_callback;

  for (std::size_t e = 0; e < elems_.size(); ++e) {
    const auto& [rec, ctx] = elems_[e];
    module_.describe(rec, ctx->label, ctx->meaning);
    module_.describe_box(rec, elem_box_[e]);
  }
  std::size_t k = 1;
  for (auto& a : areas_) {
    if (a.kind == kAreaChild) module_.describe(&area_records_[k], a.label, "");
    ++k;
  }
}

// Module -------------------------------------------------------------------

Module::Module(LinkageRecord& linkage, ImportTableRecord& imports,
               std::span<const GaugeSpec> table, ModuleFn init, ModuleFn deinit,
               u32 px_per_mm)
    : linkage_(linkage), imports_(imports), px_per_mm_(std::clamp<u32>(px_per_mm, 1, 8)) {
  g_module = this;
  linkage_.module_id = kModuleId;
  linkage_.init = init;
  linkage_.deinit = deinit;
  linkage_.flags = 0;
  linkage_.status = 0;
  linkage_.version = kModuleVersion;
  imports_.panels.id = kImportPanelServices;
  imports_.end = ImportEntry{0, nullptr};
  for (const auto& spec : table)
    table_.push_back(std::unique_ptr<GaugeDef>(new GaugeDef(*this, spec.name, spec.size_mm)));
  if (table_.size() >= kMaxGauges) errors_.push_back("gauge table longer than its record");
}

Module::~Module() {
  for (std::size_t s : slots_)
    if (s < kAreaSlots) g_slot_fns[s] = nullptr;
  for (std::size_t s : elem_slots_)
    if (s < kElementSlots) release_elem_slot(g_elem_slots[s]);
  for (std::size_t s : tip_slots_)
    if (s < kTooltipSlots) g_tip_specs[s] = nullptr;
  if (g_module == this) g_module = nullptr;
}

GaugeDef& Module::gauge(std::string_view name) {
  for (auto& g : table_)
    if (g->name() == name) return *g;
  unknown_.emplace_back(name);
  detached_.push_back(std::unique_ptr<GaugeDef>(new GaugeDef(*this, std::string(name), 15)));
  return *detached_.back();
}

const GaugeDef* Module::find(std::string_view name) const {
  for (const auto& g : table_)
    if (g->name() == name) return g.get();
  return nullptr;
}

std::size_t Module::take_slot(const ClickFn* fn) {
  for (std::size_t s = 0; s < kAreaSlots; ++s) {
    if (g_slot_fns[s] == nullptr) {
      g_slot_fns[s] = fn;
      slots_.push_back(s);
      return s;
    }
  }
  errors_.push_back("out of mouse-area slots");
  return kAreaSlots;
}

ElementCallback Module::take_element_slot(GaugeDef::ElemCtx* ctx, int which) {
  for (std::size_t s = 0; s < kElementSlots; ++s) {
    ElemSlot& slot = g_elem_slots[s];
    if (slot.ctx == nullptr) {
      // The value closure moves into the slot; the text closure stays with
      // the element, whose buffer it fills.
      if (which != kTextCallback) {
        ValueFn& fn = which == 1 ? ctx->v1 : which == 2 ? ctx->v2 : ctx->v0;
        new (slot.fn_bytes) ValueFn(std::move(fn));
        slot.has_fn = true;
      }
      slot.ctx = ctx;
      slot.hidden = ctx->record != nullptr && (ctx->record->draw_flags & kHideBit) != 0;
      for (std::uint16_t& id : ctx->slot_ids) {
        if (id == Elem::kNoSlot) {
          id = static_cast<std::uint16_t>(s);
          break;
        }
      }
      elem_slots_.push_back(s);
      // The first slot is the element's tag; a second or third value is
      // found from it.
      const std::uint16_t first = ctx->slot_ids[0];
      g_elem_more[s] = {Elem::kNoSlot, Elem::kNoSlot};
      if (first == s) {
        if (ctx->record != nullptr) ctx->record->failures = &g_elem_tags[s];
        return which == 2 ? elem_value<2> : which == 1 ? elem_value<1> : elem_value<0>;
      }
      if (which == 1 || which == 2) {
        g_elem_more[first][static_cast<std::size_t>(which - 1)] = static_cast<std::uint16_t>(s);
        return which == 2 ? elem_value<2> : elem_value<1>;
      }
      return nullptr;
    }
  }
  if (elem_slots_full_++ == 0) errors_.push_back("out of element-callback slots");
  return nullptr;
}

void Module::bind_tooltip(TooltipArg& arg, const TooltipArgSpec& spec) {
  for (std::size_t s = 0; s < kTooltipSlots; ++s) {
    if (g_tip_specs[s] == nullptr) {
      g_tip_specs[s] = &spec;
      tip_slots_.push_back(s);
      if (spec.string)
        arg.string = kTipTrampolines.second[s];
      else
        arg.number = kTipTrampolines.first[s];
      return;
    }
  }
  if (tip_slots_full_++ == 0) errors_.push_back("out of tooltip-argument slots");
}

void Module::seal() {
  if (sealed_) return;
  assign_resource_ids();
  for (auto& g : table_) g->seal();
  std::size_t n = std::min(table_.size(), kMaxGauges - 1);
  for (std::size_t i = 0; i < n; ++i) linkage_.gauges[i] = table_[i]->header();
  linkage_.gauges[n] = nullptr;
  if (!table_.empty()) {
    const GaugeHeader* h = table_.front()->header();
    first_element_ = (h && h->elements) ? h->elements[0] : nullptr;
  }
  sealed_ = true;
}

// Bitmap resource ids are the module's, one table for all its gauges: each
// picture series gets ids of its own, in steps of 5 (a longer series takes
// as many steps as it needs). A gauge's background comes first and its
// lettering layers right after it, so lettering is background + 5.
void Module::assign_resource_ids() {
  u32 next = kFirstResourceId;
  auto take = [&](ElementHeader* e) {
    u32 pictures = 1;
    if (e->kind == kIcon) pictures = std::max<u32>(reinterpret_cast<IconElement*>(e)->picture_count, 1);
    const u32 span = (pictures + 4) / 5 * 5;
    if (next + span - 1 > kLastResourceId) {
      if (errors_.empty() || errors_.back() != "out of resource ids")
        errors_.push_back("out of resource ids");
      e->resource_id = kLastResourceId;
      return;
    }
    e->resource_id = next;
    next += span;
  };
  for (auto& g : table_) {
    for (std::size_t i = 0; i < g->elems_.size(); ++i)
      if (i == 0 || g->elem_group_[i] == GaugeDef::kWholeGauge) take(g->elems_[i].first);
    for (std::size_t i = 1; i < g->elems_.size(); ++i) {
      ElementHeader* e = g->elems_[i].first;
      if (g->elem_group_[i] != GaugeDef::kWholeGauge && e->kind != kString) take(e);
    }
  }
}

void Module::describe_box(const void* record, const Box& b) const {
  static auto* fn =
      reinterpret_cast<gaugehost_describe_box_fn>(platform::host_symbol(GAUGEHOST_DESCRIBE_BOX));
  if (fn) fn(record, b.x, b.y, b.w, b.h);
}

void Module::describe(const void* record, const std::string& label,
                      const std::string& meaning) const {
  static auto* fn =
      reinterpret_cast<gaugehost_describe_fn>(platform::host_symbol(GAUGEHOST_DESCRIBE));
  if (fn) fn(record, label.c_str(), meaning.c_str());
}

}  // namespace frame
