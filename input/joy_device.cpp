/*
 * Keeps one process-wide table of opened game controllers and answers every query about it under a
 * single mutex. joy_open picks the test backend if one was set, creates the interface and
 * enumerates instances. For each instance, on_instance opens it and sizes its object arrays from
 * the reported capabilities, and on_object files each axis, button and hat into those arrays.
 * Reads poll the controller, re-acquire it if needed and store its state in the record. The
 * getters such as joy_axis_value only look at that stored state, so a read must come first.
 * joy_close releases everything and clears the once flag so that a new open can run.
 */
#include "input/joy_device.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

namespace input {
namespace {

using platform::JoyBackend;
using platform::JoyObjectType;
using platform::JoyResult;

// Acquisitions tried within one read of a controller that is lost.
constexpr int kAcquireAttempts = 3;
// The range given to every axis object at enumeration, and the bound joy_axis_of clamps its result
// to.
constexpr int kAxisLimit = 16383;

// Only the first `count` entries are live. The slot at `count` may hold a half-filled record,
// which the next instance overwrites.
struct Layer {
  JoyDevice devices[kJoyMaxDevices];
  int count = 0;
  JoyBackend* backend = nullptr;  // set while open
  std::mutex lock;
  // 0 while closed and 1 from joy_open's compare-exchange until joy_close stores 0 again.
  std::atomic<int> once{0};
};

Layer g_layer;
// Set by joy_use_backend and read only when joy_open chooses its backend.
JoyBackend* g_test_backend = nullptr;

JoyBackend& chosen_backend() {
  return g_test_backend != nullptr ? *g_test_backend : platform::joystick_backend();
}

// Resets the whole record, handle included, so the handle must already be released, as release_all
// and on_instance do first.
void free_objects(JoyDevice& d) {
  delete[] d.axes;
  delete[] d.buttons;
  delete[] d.povs;
  d = JoyDevice{};
}

// An array of `n` entries, or null with found := -1 when it cannot be made.
JoyObjectEntry* make_array(int n, int* found) {
  *found = 0;
  // No objects of a kind gives a null array with found 0, which is not the -1 of a failed
  // allocation.
  if (n <= 0) return nullptr;
  // With nothrow a failed allocation yields null and found -1, and append then refuses every
  // entry.
  auto* a = new (std::nothrow) JoyObjectEntry[static_cast<std::size_t>(n)];
  if (a == nullptr) *found = -1;
  return a;
}

// Passed through the backend's object callback; `sliders` counts the sliders filed so far for this
// one device.
struct ObjectCtx {
  JoyBackend* backend;
  JoyDevice* device;
  int sliders = 0;
};

void append(JoyObjectEntry* list, int capacity, int* found, const platform::JoyObject& o,
            int slider_tag) {
  // Objects beyond the reported capability are dropped. With capacity 4 and five axes reported,
  // the fifth is ignored.
  if (list == nullptr || *found < 0 || *found >= capacity) return;
  JoyObjectEntry& e = list[(*found)++];
  e.type = o.type;
  e.type_id = o.id;
  e.slider_tag = slider_tag;
  std::memcpy(e.name, o.name, sizeof e.name);
  e.name[sizeof e.name - 1] = '\0';
}

void on_object(void* ctx_ptr, const platform::JoyObject& o) {
  auto& ctx = *static_cast<ObjectCtx*>(ctx_ptr);
  JoyDevice& d = *ctx.device;
  // An axis whose range cannot be set is skipped entirely, so the axes after it take lower
  // indices.
  if (o.axis_bit && !ctx.backend->set_range(d.device, o.id, -kAxisLimit, kAxisLimit)) return;
  switch (o.type) {
    case JoyObjectType::kX:
    case JoyObjectType::kY:
    case JoyObjectType::kZ:
    case JoyObjectType::kRx:
    case JoyObjectType::kRy:
    case JoyObjectType::kRz:
      append(d.axes, d.axis_count, &d.axes_found, o, 0);
      break;
    case JoyObjectType::kSlider:
      // With sliders, the first gets tag 0x10000 and the second 0x10001. joy_axis_of takes the low
      // 16 bits to pick a slot in state.sliders.
      append(d.axes, d.axis_count, &d.axes_found, o, 0x10000 + ctx.sliders);
      ++ctx.sliders;
      break;
    case JoyObjectType::kButton:
      append(d.buttons, d.button_count, &d.buttons_found, o, 0);
      break;
    case JoyObjectType::kPov:
      append(d.povs, d.pov_count, &d.povs_found, o, 0);
      break;
    case JoyObjectType::kOther:
      break;
  }
}

struct EnumCtx {
  Layer* layer;
  JoyBackend* backend;
};

void on_instance(void* ctx_ptr, const platform::JoyInstance& inst) {
  auto& ctx = *static_cast<EnumCtx*>(ctx_ptr);
  Layer& L = *ctx.layer;
  // Devices that are not game controllers take no slot.
  if (!platform::joy_is_game_controller(inst.type)) return;
  if (L.count >= kJoyMaxDevices) return;  // the table is full: the rest are not seen
  JoyDevice& d = L.devices[L.count];
  // Clears what a previous instance that failed here may have left in this slot.
  d = JoyDevice{};
  d.instance = inst;
  d.instance.name[sizeof d.instance.name - 1] = '\0';
  d.device = ctx.backend->open(inst);
  // A failed open leaves count unchanged, so the next instance reuses the slot.
  if (d.device == nullptr) return;
  platform::JoyCaps caps;
  // Failed capabilities read as zero counts: no arrays are made, yet the device is still kept if
  // object enumeration succeeds.
  if (!ctx.backend->capabilities(d.device, &caps)) caps = platform::JoyCaps{};
  d.axis_count = caps.axes > 0 ? caps.axes : 0;
  d.button_count = caps.buttons > 0 ? caps.buttons : 0;
  d.pov_count = caps.povs > 0 ? caps.povs : 0;
  d.axes = make_array(d.axis_count, &d.axes_found);
  d.buttons = make_array(d.button_count, &d.buttons_found);
  d.povs = make_array(d.pov_count, &d.povs_found);
  ObjectCtx octx{ctx.backend, &d};
  if (!ctx.backend->objects(d.device, on_object, &octx)) {
    // Not counted: nothing of it is kept.
    ctx.backend->release(d.device);
    free_objects(d);
    return;
  }
  ++L.count;
}

// Needs L.backend still set to release the handles, which is why joy_close calls this before
// destroy.
void release_all(Layer& L) {
  for (int i = 0; i < L.count; ++i) {
    if (L.devices[i].device != nullptr && L.backend != nullptr)
      L.backend->release(L.devices[i].device);
    free_objects(L.devices[i]);
  }
  L.count = 0;
}

// Buttons released and hats centred: nothing held on a lost controller runs on.
void mark_unavailable(JoyDevice& d) {
  d.available = false;
  std::memset(d.state.buttons, 0, sizeof d.state.buttons);
  for (std::uint32_t& p : d.state.povs) p = platform::kPovCentred;
}

// Polls first. On failure it tries up to three acquires, stopping at the first result other than
// lost input, then polls once more. The state is fetched up to twice, polling between the tries.
// On false, d.state keeps its previous contents.
bool read_state(JoyBackend& b, JoyDevice& d) {
  JoyResult p = b.poll(d.device);
  if (p != JoyResult::kOk) {
    for (int i = 0; i < kAcquireAttempts; ++i) {
      const JoyResult a = b.acquire(d.device);
      if (a != JoyResult::kInputLost) break;
    }
    p = b.poll(d.device);
  }
  if (p != JoyResult::kOk) return false;
  for (int tries = 0; tries < 2; ++tries) {
    platform::JoyState s;
    if (b.state(d.device, &s) == JoyResult::kOk) {
      d.state = s;
      return true;
    }
    if (b.poll(d.device) != JoyResult::kOk) break;
  }
  return false;
}

// The caller holds the lock. A failed read still returns the record, with available false; null
// means a bad index, a closed layer or no handle.
const JoyDevice* read_locked(Layer& L, int device) {
  if (device < 0 || device >= L.count || L.backend == nullptr) return nullptr;
  JoyDevice& d = L.devices[device];
  if (d.device == nullptr) return nullptr;
  if (read_state(*L.backend, d))
    d.available = true;
  else
    mark_unavailable(d);
  return &d;
}

// Looks up only, with no read and no backend check, so it returns the last stored state.
const JoyDevice* device_at(const Layer& L, int device) {
  if (device < 0 || device >= L.count) return nullptr;
  return &L.devices[device];
}

}  // namespace

// Maps the entry's type to its slot in the state, e.g. an entry of type kRx reads state.axes[3].
// Values the backend reports beyond ±16383 are clamped.
int joy_axis_of(const JoyDevice& d, int axis) {
  // When found is -1 every index fails this test and reads 0.
  if (d.axes == nullptr || axis < 0 || axis >= d.axes_found) return 0;
  const JoyObjectEntry& e = d.axes[axis];
  std::int32_t v = 0;
  switch (e.type) {
    case JoyObjectType::kX: v = d.state.axes[0]; break;
    case JoyObjectType::kY: v = d.state.axes[1]; break;
    case JoyObjectType::kZ: v = d.state.axes[2]; break;
    case JoyObjectType::kRx: v = d.state.axes[3]; break;
    case JoyObjectType::kRy: v = d.state.axes[4]; break;
    case JoyObjectType::kRz: v = d.state.axes[5]; break;
    case JoyObjectType::kSlider: {
      // Only two sliders have a place in the state; a third reads 0.
      const int n = e.slider_tag & 0xFFFF;
      v = n < 2 ? d.state.sliders[n] : 0;
      break;
    }
    default:
      return 0;
  }
  if (v > kAxisLimit) return kAxisLimit;
  if (v < -kAxisLimit) return -kAxisLimit;
  return v;
}

int joy_hat_of(const JoyDevice& d, int hat) {
  // Four hat slots; any other index gives -2.
  if (hat < 0 || hat >= 4) return -2;
  const std::uint32_t v = d.state.povs[hat];
  // Centred is 0xFFFF in the low word; anything past a full turn is no direction.
  if ((v & 0xFFFFu) == 0xFFFFu || v >= 36000u) return -1;
  return static_cast<int>(v);
}

int joy_open() {
  Layer& L = g_layer;
  int expected = 0;
  // Only the first caller since the last close gets past this. Any later call returns 0 without
  // touching the table.
  if (!L.once.compare_exchange_strong(expected, 1)) return 0;
  std::lock_guard<std::mutex> guard(L.lock);
  L.count = 0;
  JoyBackend& b = chosen_backend();
  // Returns before L.backend is set, so reads return null and joy_read_all reports 0.
  if (!b.create()) return -1;
  L.backend = &b;
  EnumCtx ctx{&L, &b};
  // Devices opened before the failure are released; L.backend stays set.
  if (!b.enumerate(on_instance, &ctx)) {
    release_all(L);
    return -2;
  }
  // Runs only after enumeration has finished, for every kept device; the results are not checked.
  for (int i = 0; i < L.count; ++i) {
    b.set_format(L.devices[i].device);
    b.set_autocentre(L.devices[i].device);
  }
  return 0;
}

int joy_close() {
  Layer& L = g_layer;
  {
    std::lock_guard<std::mutex> guard(L.lock);
    release_all(L);
    if (L.backend != nullptr) L.backend->destroy();
    L.backend = nullptr;
  }
  L.once.store(0);
  return 0;
}

const JoyDevice* joy_read(int device) {
  std::lock_guard<std::mutex> guard(g_layer.lock);
  return read_locked(g_layer, device);
}

int joy_read_all(const JoyDevice** table) {
  Layer& L = g_layer;
  std::lock_guard<std::mutex> guard(L.lock);
  // The table address is handed out even while closed, with a count of 0.
  if (table != nullptr) *table = L.devices;
  if (L.backend == nullptr) return 0;
  // One backend update per call, before any device is read, and only when there are devices.
  if (L.count > 0) L.backend->begin_frame();
  for (int i = 0; i < L.count; ++i) read_locked(L, i);
  return L.count;
}

int joy_device_count() {
  std::lock_guard<std::mutex> guard(g_layer.lock);
  return g_layer.count;
}

int joy_axis_value(int device, int axis) {
  std::lock_guard<std::mutex> guard(g_layer.lock);
  const JoyDevice* d = device_at(g_layer, device);
  return d != nullptr ? joy_axis_of(*d, axis) : 0;
}

int joy_button_state(int device, int button) {
  std::lock_guard<std::mutex> guard(g_layer.lock);
  const JoyDevice* d = device_at(g_layer, device);
  if (d == nullptr || button < 0 || button >= 128) return 0;
  // A button counts as pressed when the high bit 0x80 of its state byte is set.
  return (d->state.buttons[button] & 0x80u) != 0 ? 1 : 0;
}

int joy_hat_value(int device, int hat) {
  std::lock_guard<std::mutex> guard(g_layer.lock);
  const JoyDevice* d = device_at(g_layer, device);
  return d != nullptr ? joy_hat_of(*d, hat) : -2;
}

const char* joy_device_name(int device) {
  std::lock_guard<std::mutex> guard(g_layer.lock);
  const JoyDevice* d = device_at(g_layer, device);
  return d != nullptr ? d->instance.name : nullptr;
}

const char* joy_object_name(int device, int kind, int index) {
  std::lock_guard<std::mutex> guard(g_layer.lock);
  const JoyDevice* d = device_at(g_layer, device);
  if (d == nullptr || index < 0) return nullptr;
  const JoyObjectEntry* list = nullptr;
  int found = 0;
  switch (kind) {
    // kind 0 axes, 1 buttons, 2 hats; a found of -1 makes every index fail below.
    case 0: list = d->axes; found = d->axes_found; break;
    case 1: list = d->buttons; found = d->buttons_found; break;
    case 2: list = d->povs; found = d->povs_found; break;
    default: return nullptr;
  }
  if (list == nullptr || index >= found) return nullptr;
  return list[index].name;
}

// Takes effect at the next joy_open that gets past the once flag.
void joy_use_backend(platform::JoyBackend* backend) { g_test_backend = backend; }

}  // namespace input
