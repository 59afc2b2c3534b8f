// Binary records shared by a gauge module and its host: the module record,
// the import record, gauge headers, display elements, mouse areas and
// tooltips of the 2002 gauge format. Everything here is plain data with a
// fixed layout; the module and the host agree on it and on nothing else.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define GAU_CALL __stdcall
#else
#define GAU_CALL
#endif

// Marks a module's two exported records, Linkage and ImportTable.
#if defined(_WIN32)
#define GAU_EXPORT __declspec(dllexport)
#else
#define GAU_EXPORT __attribute__((visibility("default")))
#endif

namespace frame {

using u32 = std::uint32_t;
using i32 = std::int32_t;

struct GaugeHeader;
struct ElementHeader;
struct PanelServices;

// Service codes of the gauge callback. Codes not listed are ignored.
enum Service : i32 {
  kPreInstall = 2,     // register names, open the data exchanger
  kPreInitialize = 4,  // bind names registered by others
  kPreUpdate = 6,      // once per frame: all simulation
  kPreKill = 12,       // unregister, close
  kConnectWindow = 14, // read configuration, seed random errors
};

// Element kinds (the code stored in every element header).
enum ElementKind : u32 {
  kStaticImage = 0,
  kNeedle = 1,
  kString = 2,
  kSlider = 3,
  kIcon = 4,
  kMovingImage = 5,
  kSprite = 6,
};

// Draw-flag bit that hides an element; gauge callbacks set and clear it.
inline constexpr u32 kHideBit = 0x40000000u;
// Draw-flag bit of the parts lit by the panel lighting.
inline constexpr u32 kLitBit = 0x4000u;
// Resource id of an element without a bitmap (strings).
inline constexpr u32 kNoBitmap = 0xFFFFFFFFu;

// Every record below is laid out as the simulator lays it out on 32-bit
// Windows: 4-byte packing (a double is aligned to 4), the fields the module
// fills and, between and after them, the fields the simulator owns and
// writes. The module zeroes the simulator's fields and never keeps anything
// of its own in them or behind a record: the simulator may overwrite them at
// any time and may hand a callback its own copy of a record. 64-bit builds
// (the host and the tests) get the same records in the same order with
// native pointer sizes and natural alignment, since packing there would only
// misalign the pointers; the asserts at the end pin the 32-bit layout.
#if UINTPTR_MAX == 0xFFFFFFFFu
#pragma pack(push, 4)
#endif

struct PixPoint {
  i32 x;
  i32 y;
};

// Four image pointers the simulator keeps per element.
struct ImageSet {
  void* image[4];
};

struct FailureRecord {
  i32 key;  // failure key; 0 closes the list
  i32 action;
  void* reserved;
};

// Module variable record. Starts with only `id` set; a record bound by name
// has id 0 and, once bound, `ptr` at the registered storage (null while the
// name is absent or withdrawn: readers check it before every use). The value
// is a union: which member holds it depends on the variable's type.
struct ModuleVar {
  u32 id;
  void* ptr;
  u32 type;
  union {
    double value;
    i32 value_int;
    u32 value_bits;
    void* value_ptr;
  };
  union {
    double prev;
    i32 prev_int;
    u32 prev_bits;
    void* prev_ptr;
  };
};

// Value callback of an element: takes the element, returns the reading.
using ElementCallback = double(GAU_CALL*)(ElementHeader* element);
// A filter of one double (display, angle and lag functions); left null.
using DoubleFn = double(GAU_CALL*)(double value);
// The old-style variable callback slots; left null.
using VarCallback = double(GAU_CALL*)(ModuleVar* var);

// Fields every element starts with. `sim` marks the simulator's fields.
struct ElementHeader {
  u32 kind;
  u32 resource_id;
  PixPoint position;
  PixPoint sim_previous_position;
  PixPoint pivot;               // needle pivot or texture centre
  GaugeHeader* gauge;           // the gauge the element belongs to
  ElementHeader* sim_parent;
  ElementHeader** children;     // null-terminated, or null
  FailureRecord* failures;      // closed by key 0, or null
  u32 draw_flags;
  u32 special_flags;            // instrumentation flags, 0
  u32 reserved;                 // 0
};

struct StaticImageElement {
  ElementHeader hdr;
  ImageSet sim_image;
  void* sim_save_buffer;
  void* sim_dc;
  void* sim_bitmap;
  void* sim_reserved[2];
};

struct NonlinearityPoint {
  PixPoint point;  // where the needle tip points for `value`
  double value;
  double degrees = 0.0;
};

struct NeedleElement {
  ElementHeader hdr;
  ModuleVar source;  // unused: values come from `value`
  VarCallback source_cb;
  DoubleFn display_fn;
  DoubleFn angle_fn;
  DoubleFn lag_fn;
  PixPoint reference;
  const NonlinearityPoint* nonlinearity;  // or null
  u32 nonlinearity_count;
  i32 max_turn_deg;  // largest turn per update, 0 = unlimited
  double sim_readout_goal;
  double sim_angle_goal;
  double sim_angle;
  PixPoint sim_reference_old;
  PixPoint sim_corners[4];
  ImageSet sim_image;
  void* sim_texture;
  u32 sim_texture_handle;
  void* sim_save_buffer;
  PixPoint sim_save_position;
  ElementCallback value;
  PixPoint sim_save_size;
};

struct StringElement {
  ElementHeader hdr;
  ModuleVar sources[3];  // unused
  double sim_saved[3];
  VarCallback source_cbs[3];
  void* source_fn;
  char* text;  // the simulator's buffer, which `value` fills
  char* sim_text_old;
  PixPoint box;  // text box, pixels
  void* sim_text_data;
  void* sim_save_buffer;
  u32 fg_color;
  u32 bg_color;
  u32 highlight_color;
  void* sim_dc;
  void* sim_font;
  void* sim_reserved1;
  void* sim_bitmap;
  void* sim_reserved2;
  void* sim_brush;
  void* sim_reserved3;
  char font[32];          // face name, "Courier New"
  i32 font_weight;        // 700
  std::uint8_t charset;   // 1
  u32 text_format;        // 0x25: centred, single line
  std::uint16_t capacity; // characters that fit (1..65)
  std::uint16_t char_width;
  std::int16_t select_start;
  std::int16_t select_end;
  const void* highlights;  // null
  i32 sim_global_seq;
  i32 char_height;        // font size, pixels
  ElementCallback value;  // also writes `text`
  i32 sim_use_user_color;
  u32 sim_user_color;
};

struct SliderElement {
  ElementHeader hdr;
  ModuleVar source_x;
  VarCallback source_x_cb;
  double scale_x;
  DoubleFn lag_x;
  ModuleVar source_y;
  VarCallback source_y_cb;
  double scale_y;
  DoubleFn lag_y;
  ImageSet sim_image;
  void* sim_save_buffer;
  ElementCallback value_x;
  ElementCallback value_y;
  double sim_previous_x;
  double sim_previous_y;
};

struct IconElement {
  ElementHeader hdr;
  ModuleVar source;
  VarCallback source_cb;
  i32 switch_type;  // 0: the value is the picture
  i32 switch_count;
  double scale;     // 1.0
  i32 offset;       // 0
  u32 picture_count;
  i32 current;
  i32 target;
  void* sim_icons;
  void* sim_save_buffer;
  ElementCallback value;  // picture number, -1 shows nothing; null: always 0
  i32 sim_reserved;
};

struct MovingImageElement {
  ElementHeader hdr;
  ModuleVar source_x;
  VarCallback source_x_cb;
  double min_x, max_x;
  DoubleFn lag_x;
  ModuleVar source_y;
  VarCallback source_y_cb;
  double min_y, max_y;
  DoubleFn lag_y;
  double scale_x, scale_y;    // 0
  double offset_x, offset_y;  // 0
  PixPoint sim_save_position;
  ImageSet sim_image;
  ImageSet sim_local_mask;
  void* sim_mask;
  void* sim_save_buffer;
  ElementCallback value_x;
  ElementCallback value_y;
  double sim_previous_x;
  double sim_previous_y;
};

struct SpriteElement {
  ElementHeader hdr;
  ModuleVar source_x;
  VarCallback source_x_cb;
  double scale_x;
  ModuleVar source_y;
  VarCallback source_y_cb;
  double scale_y;
  ModuleVar source_rot;
  VarCallback source_rot_cb;
  double scale_rot;
  float texture_scale_x;  // 1.0
  float texture_scale_y;  // 1.0
  PixPoint sim_reference;
  PixPoint sim_reference_old;
  PixPoint sim_corners[4];
  PixPoint sim_source_corners[4];
  ImageSet sim_image;
  void* sim_texture;
  u32 sim_texture_handle;
  ImageSet sim_local_mask;
  void* sim_mask;
  void* sim_save_buffer;
  ElementCallback value_x;
  ElementCallback value_y;
  ElementCallback value_rot;
  double sim_previous_x;
  double sim_previous_y;
  double sim_previous_rot;
};

// Mouse areas -------------------------------------------------------------

enum AreaKind : u32 {
  kAreaEnd = 0,
  kAreaParent = 1,
  kAreaChild = 2,
  kAreaParentEnd = 3,
  kAreaTooltip = 4,
};

enum Cursor : i32 {
  kCursorNone = -1,
  kCursorUp = 1,    // increase arrow
  kCursorDown = 2,  // decrease arrow
  kCursorHand = 5,
};

inline constexpr u32 kMouseLeft = 0x20000000u;
inline constexpr u32 kMouseRight = 0x80000000u;
inline constexpr u32 kMouseRepeat = 0x00200000u;

using MouseHandler = i32(GAU_CALL*)(PixPoint* point, u32 flags);

// Callbacks of a tooltip argument: the number, id and text the argument
// resolved to so far, its record's variable slot, and the gauge.
using TooltipNumberFn = double(GAU_CALL*)(double number, i32 id, const char* text,
                                          ModuleVar* var, GaugeHeader* gauge);
using TooltipIdFn = i32(GAU_CALL*)(double number, i32 id, const char* text, ModuleVar* var,
                                   GaugeHeader* gauge);
using TooltipStringFn = const char*(GAU_CALL*)(double number, i32 id, const char* text,
                                               ModuleVar* var, GaugeHeader* gauge);

// Argument of a tooltip text: an empty variable slot, a scale, empty
// mapping tables, and a numeric or a string callback.
struct TooltipArg {
  ModuleVar var;  // all zero: no module variable
  double scale;
  const void* number_table;
  u32 number_table_size;
  const void* id_table;
  u32 id_table_size;
  const void* string_table;
  u32 string_table_size;
  TooltipNumberFn number;
  TooltipIdFn id;
  TooltipStringFn string;
};

// One record of a mouse-area array. Eleven 32-bit fields on a 32-bit target.
// A tooltip record carries its text in `handler`, its argument count in
// `event_id` and its argument array in `arg`.
struct MouseArea {
  u32 kind;
  i32 x, y, w, h;
  i32 cursor;
  u32 help_id;
  u32 flags;
  u32 event_id;
  const void* handler;  // MouseHandler, or the tooltip text
  void* arg;
};

// Gauge header ------------------------------------------------------------

using GaugeCallback = void(GAU_CALL*)(GaugeHeader* gauge, i32 service, u32 extra);
// The generic routines of a header: most take nothing, install the
// module's resource handle, generate a phase.
using GaugeRoutine = void(GAU_CALL*)();
using GaugeInstallRoutine = void(GAU_CALL*)(void* resources);
using GaugeGenerateRoutine = void(GAU_CALL*)(u32 phase);
// Serialisation callbacks of the later edition's tail: plain C calls.
using TailCallback = void (*)();

struct GaugeHeader {
  u32 version;  // 0x320
  const char* name;
  ElementHeader** elements;  // one root element, then null
  // The seven generic routines: the same functions for every gauge of a
  // module.
  GaugeRoutine query;
  GaugeInstallRoutine install;
  GaugeRoutine initialize;
  GaugeRoutine update;
  GaugeGenerateRoutine generate;
  GaugeRoutine draw;
  GaugeRoutine kill;
  void* sim_resources;
  u32 size_x_mm;
  u32 size_y_mm;  // 0
  float x_adjust;  // 0
  float y_adjust;  // 0
  void* sim_window;
  void* sim_window_info;
  PixPoint sim_position;
  void* sim_reserved4;
  MouseArea* mouse_areas;
  GaugeCallback callback;
  std::uintptr_t user_data;  // the module's: leads back to its gauge
  const char* sim_parameters;
  const char* usage;  // null
  i32 sim_reserved5;
  void* sim_reserved6;
  PixPoint sim_size;
  double user_area[10];  // the module's scratch, zero
  u32 sim_flags;
  void* sim_reserved7;
  // Tail of the later edition; allocated and zeroed.
  std::uint8_t sim_guid[16];
  u32 sim_key_id;
  TailCallback tail_callbacks[5];
  PixPoint sim_original_position;
};

inline constexpr u32 kGaugeHeaderVersion = 0x320;

// Module and import records ------------------------------------------------

using ModuleFn = void(GAU_CALL*)();

struct ImportEntry {
  u32 id;
  void* ptr;
};

inline constexpr u32 kImportPanelServices = 0x0F;

struct ImportTableRecord {
  ImportEntry panels;  // id 0x0F; the host writes its PanelServices*
  ImportEntry end;     // (0, null)
};

// Capacity of a module's gauge table, including the closing null.
inline constexpr std::size_t kMaxGauges = 256;

struct LinkageRecord {
  u32 module_id;  // 0x13
  ModuleFn init;
  ModuleFn deinit;
  u32 flags;
  u32 status;
  u32 version;  // 0x800
  GaugeHeader* gauges[kMaxGauges];  // closed by null
};

#if UINTPTR_MAX == 0xFFFFFFFFu
#pragma pack(pop)
#endif

inline constexpr u32 kModuleId = 0x13;
inline constexpr u32 kModuleVersion = 0x800;

// Defines a module's only two exported records, at namespace scope. They are
// constant-initialised; the module's static initialiser fills the gauge table.
#define GAU_MODULE_EXPORTS(init, deinit)                                                         \
  extern "C" {                                                                                   \
  GAU_EXPORT frame::LinkageRecord Linkage = {                                                    \
      frame::kModuleId, init, deinit, 0, 0, frame::kModuleVersion, {}};                          \
  GAU_EXPORT frame::ImportTableRecord ImportTable = {{frame::kImportPanelServices, nullptr},     \
                                                     {0, nullptr}};                              \
  }

#if UINTPTR_MAX == 0xFFFFFFFFu
// The simulator's layout on the 32-bit target.
#define GAU_AT(rec, field, off) static_assert(offsetof(rec, field) == (off), #rec "." #field)
static_assert(sizeof(LinkageRecord) == 24 + 4 * kMaxGauges);
GAU_AT(LinkageRecord, module_id, 0);
GAU_AT(LinkageRecord, init, 4);
GAU_AT(LinkageRecord, deinit, 8);
GAU_AT(LinkageRecord, flags, 12);
GAU_AT(LinkageRecord, status, 16);
GAU_AT(LinkageRecord, version, 20);
GAU_AT(LinkageRecord, gauges, 24);

static_assert(sizeof(ImportEntry) == 8);
GAU_AT(ImportEntry, id, 0);
GAU_AT(ImportEntry, ptr, 4);
static_assert(sizeof(ImportTableRecord) == 16);
GAU_AT(ImportTableRecord, panels, 0);
GAU_AT(ImportTableRecord, end, 8);

static_assert(sizeof(PixPoint) == 8);
static_assert(sizeof(ImageSet) == 16);
static_assert(sizeof(FailureRecord) == 12);
GAU_AT(FailureRecord, reserved, 8);
static_assert(sizeof(NonlinearityPoint) == 24);
GAU_AT(NonlinearityPoint, value, 8);
GAU_AT(NonlinearityPoint, degrees, 16);

static_assert(sizeof(ModuleVar) == 28);
GAU_AT(ModuleVar, id, 0);
GAU_AT(ModuleVar, ptr, 4);
GAU_AT(ModuleVar, type, 8);
GAU_AT(ModuleVar, value, 12);
GAU_AT(ModuleVar, value_int, 12);
GAU_AT(ModuleVar, prev, 20);

static_assert(sizeof(GaugeHeader) == 252);
GAU_AT(GaugeHeader, version, 0);
GAU_AT(GaugeHeader, name, 4);
GAU_AT(GaugeHeader, elements, 8);
GAU_AT(GaugeHeader, query, 12);
GAU_AT(GaugeHeader, install, 16);
GAU_AT(GaugeHeader, initialize, 20);
GAU_AT(GaugeHeader, update, 24);
GAU_AT(GaugeHeader, generate, 28);
GAU_AT(GaugeHeader, draw, 32);
GAU_AT(GaugeHeader, kill, 36);
GAU_AT(GaugeHeader, sim_resources, 40);
GAU_AT(GaugeHeader, size_x_mm, 44);
GAU_AT(GaugeHeader, size_y_mm, 48);
GAU_AT(GaugeHeader, x_adjust, 52);
GAU_AT(GaugeHeader, y_adjust, 56);
GAU_AT(GaugeHeader, sim_window, 60);
GAU_AT(GaugeHeader, sim_window_info, 64);
GAU_AT(GaugeHeader, sim_position, 68);
GAU_AT(GaugeHeader, sim_reserved4, 76);
GAU_AT(GaugeHeader, mouse_areas, 80);
GAU_AT(GaugeHeader, callback, 84);
GAU_AT(GaugeHeader, user_data, 88);
GAU_AT(GaugeHeader, sim_parameters, 92);
GAU_AT(GaugeHeader, usage, 96);
GAU_AT(GaugeHeader, sim_reserved5, 100);
GAU_AT(GaugeHeader, sim_reserved6, 104);
GAU_AT(GaugeHeader, sim_size, 108);
GAU_AT(GaugeHeader, user_area, 116);
GAU_AT(GaugeHeader, sim_flags, 196);
GAU_AT(GaugeHeader, sim_reserved7, 200);
GAU_AT(GaugeHeader, sim_guid, 204);
GAU_AT(GaugeHeader, sim_key_id, 220);
GAU_AT(GaugeHeader, tail_callbacks, 224);
GAU_AT(GaugeHeader, sim_original_position, 244);

static_assert(sizeof(ElementHeader) == 60);
GAU_AT(ElementHeader, kind, 0);
GAU_AT(ElementHeader, resource_id, 4);
GAU_AT(ElementHeader, position, 8);
GAU_AT(ElementHeader, sim_previous_position, 16);
GAU_AT(ElementHeader, pivot, 24);
GAU_AT(ElementHeader, gauge, 32);
GAU_AT(ElementHeader, sim_parent, 36);
GAU_AT(ElementHeader, children, 40);
GAU_AT(ElementHeader, failures, 44);
GAU_AT(ElementHeader, draw_flags, 48);
GAU_AT(ElementHeader, special_flags, 52);
GAU_AT(ElementHeader, reserved, 56);

static_assert(sizeof(StaticImageElement) == 96);
GAU_AT(StaticImageElement, sim_image, 60);
GAU_AT(StaticImageElement, sim_save_buffer, 76);
GAU_AT(StaticImageElement, sim_reserved, 88);

static_assert(sizeof(NeedleElement) == 236);
GAU_AT(NeedleElement, source, 60);
GAU_AT(NeedleElement, source_cb, 88);
GAU_AT(NeedleElement, display_fn, 92);
GAU_AT(NeedleElement, angle_fn, 96);
GAU_AT(NeedleElement, lag_fn, 100);
GAU_AT(NeedleElement, reference, 104);
GAU_AT(NeedleElement, nonlinearity, 112);
GAU_AT(NeedleElement, nonlinearity_count, 116);
GAU_AT(NeedleElement, max_turn_deg, 120);
GAU_AT(NeedleElement, sim_readout_goal, 124);
GAU_AT(NeedleElement, sim_reference_old, 148);
GAU_AT(NeedleElement, sim_image, 188);
GAU_AT(NeedleElement, sim_texture, 204);
GAU_AT(NeedleElement, sim_save_position, 216);
GAU_AT(NeedleElement, value, 224);
GAU_AT(NeedleElement, sim_save_size, 228);

static_assert(sizeof(StringElement) == 324);
GAU_AT(StringElement, sources, 60);
GAU_AT(StringElement, sim_saved, 144);
GAU_AT(StringElement, source_cbs, 168);
GAU_AT(StringElement, source_fn, 180);
GAU_AT(StringElement, text, 184);
GAU_AT(StringElement, sim_text_old, 188);
GAU_AT(StringElement, box, 192);
GAU_AT(StringElement, sim_text_data, 200);
GAU_AT(StringElement, fg_color, 208);
GAU_AT(StringElement, bg_color, 212);
GAU_AT(StringElement, highlight_color, 216);
GAU_AT(StringElement, sim_dc, 220);
GAU_AT(StringElement, sim_reserved3, 244);
GAU_AT(StringElement, font, 248);
GAU_AT(StringElement, font_weight, 280);
GAU_AT(StringElement, charset, 284);
GAU_AT(StringElement, text_format, 288);
GAU_AT(StringElement, capacity, 292);
GAU_AT(StringElement, char_width, 294);
GAU_AT(StringElement, select_start, 296);
GAU_AT(StringElement, select_end, 298);
GAU_AT(StringElement, highlights, 300);
GAU_AT(StringElement, sim_global_seq, 304);
GAU_AT(StringElement, char_height, 308);
GAU_AT(StringElement, value, 312);
GAU_AT(StringElement, sim_use_user_color, 316);
GAU_AT(StringElement, sim_user_color, 320);

static_assert(sizeof(SliderElement) == 192);
GAU_AT(SliderElement, source_x, 60);
GAU_AT(SliderElement, source_x_cb, 88);
GAU_AT(SliderElement, scale_x, 92);
GAU_AT(SliderElement, lag_x, 100);
GAU_AT(SliderElement, source_y, 104);
GAU_AT(SliderElement, source_y_cb, 132);
GAU_AT(SliderElement, scale_y, 136);
GAU_AT(SliderElement, lag_y, 144);
GAU_AT(SliderElement, sim_image, 148);
GAU_AT(SliderElement, sim_save_buffer, 164);
GAU_AT(SliderElement, value_x, 168);
GAU_AT(SliderElement, value_y, 172);
GAU_AT(SliderElement, sim_previous_x, 176);
GAU_AT(SliderElement, sim_previous_y, 184);

static_assert(sizeof(IconElement) == 140);
GAU_AT(IconElement, source, 60);
GAU_AT(IconElement, source_cb, 88);
GAU_AT(IconElement, switch_type, 92);
GAU_AT(IconElement, switch_count, 96);
GAU_AT(IconElement, scale, 100);
GAU_AT(IconElement, offset, 108);
GAU_AT(IconElement, picture_count, 112);
GAU_AT(IconElement, current, 116);
GAU_AT(IconElement, target, 120);
GAU_AT(IconElement, sim_icons, 124);
GAU_AT(IconElement, sim_save_buffer, 128);
GAU_AT(IconElement, value, 132);
GAU_AT(IconElement, sim_reserved, 136);

static_assert(sizeof(MovingImageElement) == 268);
GAU_AT(MovingImageElement, source_x, 60);
GAU_AT(MovingImageElement, source_x_cb, 88);
GAU_AT(MovingImageElement, min_x, 92);
GAU_AT(MovingImageElement, max_x, 100);
GAU_AT(MovingImageElement, lag_x, 108);
GAU_AT(MovingImageElement, source_y, 112);
GAU_AT(MovingImageElement, source_y_cb, 140);
GAU_AT(MovingImageElement, min_y, 144);
GAU_AT(MovingImageElement, max_y, 152);
GAU_AT(MovingImageElement, lag_y, 160);
GAU_AT(MovingImageElement, scale_x, 164);
GAU_AT(MovingImageElement, scale_y, 172);
GAU_AT(MovingImageElement, offset_x, 180);
GAU_AT(MovingImageElement, offset_y, 188);
GAU_AT(MovingImageElement, sim_save_position, 196);
GAU_AT(MovingImageElement, sim_image, 204);
GAU_AT(MovingImageElement, sim_local_mask, 220);
GAU_AT(MovingImageElement, sim_mask, 236);
GAU_AT(MovingImageElement, sim_save_buffer, 240);
GAU_AT(MovingImageElement, value_x, 244);
GAU_AT(MovingImageElement, value_y, 248);
GAU_AT(MovingImageElement, sim_previous_x, 252);
GAU_AT(MovingImageElement, sim_previous_y, 260);

static_assert(sizeof(SpriteElement) == 352);
GAU_AT(SpriteElement, source_x, 60);
GAU_AT(SpriteElement, source_x_cb, 88);
GAU_AT(SpriteElement, scale_x, 92);
GAU_AT(SpriteElement, source_y, 100);
GAU_AT(SpriteElement, source_y_cb, 128);
GAU_AT(SpriteElement, scale_y, 132);
GAU_AT(SpriteElement, source_rot, 140);
GAU_AT(SpriteElement, source_rot_cb, 168);
GAU_AT(SpriteElement, scale_rot, 172);
GAU_AT(SpriteElement, texture_scale_x, 180);
GAU_AT(SpriteElement, texture_scale_y, 184);
GAU_AT(SpriteElement, sim_reference, 188);
GAU_AT(SpriteElement, sim_reference_old, 196);
GAU_AT(SpriteElement, sim_corners, 204);
GAU_AT(SpriteElement, sim_source_corners, 236);
GAU_AT(SpriteElement, sim_image, 268);
GAU_AT(SpriteElement, sim_texture, 284);
GAU_AT(SpriteElement, sim_texture_handle, 288);
GAU_AT(SpriteElement, sim_local_mask, 292);
GAU_AT(SpriteElement, sim_mask, 308);
GAU_AT(SpriteElement, sim_save_buffer, 312);
GAU_AT(SpriteElement, value_x, 316);
GAU_AT(SpriteElement, value_y, 320);
GAU_AT(SpriteElement, value_rot, 324);
GAU_AT(SpriteElement, sim_previous_x, 328);
GAU_AT(SpriteElement, sim_previous_rot, 344);

static_assert(sizeof(MouseArea) == 44, "eleven 32-bit fields");
GAU_AT(MouseArea, kind, 0);
GAU_AT(MouseArea, x, 4);
GAU_AT(MouseArea, y, 8);
GAU_AT(MouseArea, w, 12);
GAU_AT(MouseArea, h, 16);
GAU_AT(MouseArea, cursor, 20);
GAU_AT(MouseArea, help_id, 24);
GAU_AT(MouseArea, flags, 28);
GAU_AT(MouseArea, event_id, 32);
GAU_AT(MouseArea, handler, 36);
GAU_AT(MouseArea, arg, 40);

static_assert(sizeof(TooltipArg) == 72);
GAU_AT(TooltipArg, var, 0);
GAU_AT(TooltipArg, scale, 28);
GAU_AT(TooltipArg, number_table, 36);
GAU_AT(TooltipArg, number_table_size, 40);
GAU_AT(TooltipArg, id_table, 44);
GAU_AT(TooltipArg, id_table_size, 48);
GAU_AT(TooltipArg, string_table, 52);
GAU_AT(TooltipArg, string_table_size, 56);
GAU_AT(TooltipArg, number, 60);
GAU_AT(TooltipArg, id, 64);
GAU_AT(TooltipArg, string, 68);
#endif

}  // namespace frame
