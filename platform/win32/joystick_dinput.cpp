// Game controllers through DirectInput 8 (ANSI interface). dinput8.dll is
// loaded at run time by create(), so the module imports nothing beyond
// KERNEL32 and the C runtime; the GUIDs and the extended joystick data
// format are our own copies, not the import libraries'.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
// Set before dinput.h so the version 8 declarations are used; it is also the version passed to
// DirectInput8Create.
#define DIRECTINPUT_VERSION 0x0800
#include <windows.h>
#include <dinput.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/joystick.h"

namespace platform {
namespace {

// These checks let state() hand a JoyState straight to GetDeviceState as a DIJOYSTATE2, with every
// part at the same offset.
static_assert(sizeof(JoyState) == sizeof(DIJOYSTATE2));
static_assert(offsetof(JoyState, axes) == offsetof(DIJOYSTATE2, lX));
static_assert(offsetof(JoyState, sliders) == offsetof(DIJOYSTATE2, rglSlider));
static_assert(offsetof(JoyState, povs) == offsetof(DIJOYSTATE2, rgdwPOV));
static_assert(offsetof(JoyState, buttons) == offsetof(DIJOYSTATE2, rgbButtons));
static_assert(offsetof(JoyState, reserved) == offsetof(DIJOYSTATE2, lVX));
// open and on_device copy GUIDs into and out of JoyGuid bytes with memcpy, which needs the sizes
// to match.
static_assert(sizeof(JoyGuid) == sizeof(GUID));

constexpr GUID guid(unsigned long d1, unsigned short d2, unsigned short d3, unsigned char b0,
                    unsigned char b1, unsigned char b2, unsigned char b3, unsigned char b4,
                    unsigned char b5, unsigned char b6, unsigned char b7) {
  return GUID{d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}};
}
// The object-type GUIDs below differ only in their first field; the rest comes from here.
constexpr GUID axis_guid(unsigned long d1) {
  return guid(d1, 0xC9F3, 0x11CF, 0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00);
}
const GUID kIidDirectInput8A =
    guid(0xBF798030, 0x483A, 0x4DA2, 0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00);
const GUID kXAxis = axis_guid(0xA36D02E0);
const GUID kYAxis = axis_guid(0xA36D02E1);
const GUID kZAxis = axis_guid(0xA36D02E2);
const GUID kRxAxis = axis_guid(0xA36D02F4);
const GUID kRyAxis = axis_guid(0xA36D02F5);
const GUID kRzAxis = axis_guid(0xA36D02E3);
const GUID kSlider = axis_guid(0xA36D02E4);
const GUID kButton = axis_guid(0xA36D02F0);
const GUID kPov = axis_guid(0xA36D02F2);

// Property ids are small integers passed as GUID references.
const GUID& property(std::uintptr_t id) { return *reinterpret_cast<const GUID*>(id); }
// Used only by set_range and set_autocentre, through property().
constexpr std::uintptr_t kPropRange = 4;
constexpr std::uintptr_t kPropAutoCenter = 9;

// The one Acquire failure that acquire() reports as kInputLost rather than kFailed.
const HRESULT kInputLost = static_cast<HRESULT>(0x8007001EUL);
// HRESULT success is any non-negative value, so S_FALSE-style results also count as success.
bool ok(HRESULT hr) { return hr >= 0; }

constexpr DWORD kAnyOptional = 0x80000000UL | 0x00FFFF00UL;  // DIDFT_OPTIONAL | DIDFT_ANYINSTANCE

// The extended joystick state's position part: six axes, two sliders, four
// hats and 128 buttons (the velocity, acceleration and force parts are left
// out; the state keeps their room).
struct DataFormat {
  // 140 entries, filled in this order: 6 axes, 2 sliders, 4 POVs and 128 buttons.
  DIOBJECTDATAFORMAT objects[6 + 2 + 4 + 128];
  DIDATAFORMAT format;
  // rgodf points into this object's own array, so a copy of a DataFormat would still point at the
  // original's objects.
  DataFormat() {
    const GUID* axes[6] = {&kXAxis, &kYAxis, &kZAxis, &kRxAxis, &kRyAxis, &kRzAxis};
    int n = 0;
    for (int a = 0; a < 6; ++a)
      objects[n++] = DIOBJECTDATAFORMAT{axes[a], static_cast<DWORD>(offsetof(DIJOYSTATE2, lX) + 4 * a),
                                        DIDFT_AXIS | kAnyOptional, DIDOI_ASPECTPOSITION};
    for (int s = 0; s < 2; ++s)
      objects[n++] = DIOBJECTDATAFORMAT{&kSlider, static_cast<DWORD>(offsetof(DIJOYSTATE2, rglSlider) + 4 * s),
                                        DIDFT_AXIS | kAnyOptional, DIDOI_ASPECTPOSITION};
    for (int p = 0; p < 4; ++p)
      objects[n++] = DIOBJECTDATAFORMAT{&kPov, static_cast<DWORD>(offsetof(DIJOYSTATE2, rgdwPOV) + 4 * p),
                                        DIDFT_POV | kAnyOptional, 0};
    for (int b = 0; b < 128; ++b)
      objects[n++] = DIOBJECTDATAFORMAT{nullptr, static_cast<DWORD>(offsetof(DIJOYSTATE2, rgbButtons) + b),
                                        DIDFT_BUTTON | kAnyOptional, 0};
    format.dwSize = sizeof(DIDATAFORMAT);
    format.dwObjSize = sizeof(DIOBJECTDATAFORMAT);
    format.dwFlags = DIDF_ABSAXIS;
    format.dwDataSize = sizeof(DIJOYSTATE2);
    format.dwNumObjs = static_cast<DWORD>(n);
    format.rgodf = objects;
  }
};

// Compares GUID bytes against each known type in turn; anything unmatched is kOther.
JoyObjectType object_type(const GUID& g) {
  const struct {
    const GUID* guid;
    JoyObjectType type;
  } kinds[] = {{&kXAxis, JoyObjectType::kX},   {&kYAxis, JoyObjectType::kY},
               {&kZAxis, JoyObjectType::kZ},   {&kRxAxis, JoyObjectType::kRx},
               {&kRyAxis, JoyObjectType::kRy}, {&kRzAxis, JoyObjectType::kRz},
               {&kSlider, JoyObjectType::kSlider}, {&kButton, JoyObjectType::kButton},
               {&kPov, JoyObjectType::kPov}};
  for (const auto& k : kinds)
    if (std::memcmp(&g, k.guid, sizeof g) == 0) return k.type;
  return JoyObjectType::kOther;
}

// A JoyHandle is the device interface that open returned.
IDirectInputDevice8A* dev(JoyHandle h) { return static_cast<IDirectInputDevice8A*>(h); }

using CreateFn = HRESULT(WINAPI*)(HINSTANCE, DWORD, const IID&, void**, IUnknown*);

// Carries the caller's callback and context through DirectInput's single void* reference.
struct EnumCtx {
  JoyBackend::InstanceFn fn;
  void* ctx;
};

BOOL CALLBACK on_device(const DIDEVICEINSTANCEA* d, void* ref) {
  auto* e = static_cast<EnumCtx*>(ref);
  JoyInstance inst;
  // The name is copied at the size of inst.name and then cut at its last byte, so it is always
  // terminated.
  std::memcpy(inst.guid.bytes, &d->guidInstance, sizeof inst.guid.bytes);
  std::memcpy(inst.name, d->tszInstanceName, sizeof inst.name);
  inst.name[sizeof inst.name - 1] = '\0';
  inst.type = d->dwDevType;
  e->fn(e->ctx, inst);
  // Enumeration is always continued, so the caller's callback sees every attached controller and
  // cannot stop early.
  return DIENUM_CONTINUE;
}

struct ObjectCtx {
  JoyBackend::ObjectFn fn;
  void* ctx;
};

BOOL CALLBACK on_object(const DIDEVICEOBJECTINSTANCEA* o, void* ref) {
  auto* e = static_cast<ObjectCtx*>(ref);
  JoyObject obj;
  obj.type = object_type(o->guidType);
  obj.axis_bit = (o->dwType & DIDFT_AXIS) != 0;
  // The full dwType is kept as the id, because set_range passes it back as dwObj with DIPH_BYID.
  obj.id = o->dwType;
  std::memcpy(obj.name, o->tszName, sizeof obj.name);
  obj.name[sizeof obj.name - 1] = '\0';
  e->fn(e->ctx, obj);
  return DIENUM_CONTINUE;
}

// create must succeed before enumerate and open, which fail while di_ is null. The per-handle
// methods, other than release, call through the handle without checking it for null.
class DirectInputBackend final : public JoyBackend {
 public:
  bool create() override {
    library_ = ::LoadLibraryA("dinput8.dll");
    if (library_ == nullptr) return false;
    auto create_fn = reinterpret_cast<CreateFn>(
        reinterpret_cast<void*>(::GetProcAddress(library_, "DirectInput8Create")));
    void* di = nullptr;
    // The executable's instance handle is passed, not this module's.
    if (create_fn == nullptr ||
        !ok(create_fn(::GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, kIidDirectInput8A, &di,
                      nullptr)) ||
        di == nullptr) {
      ::FreeLibrary(library_);
      // On failure the library is freed and the pointer reset, so a later create starts again from
      // nothing.
      library_ = nullptr;
      return false;
    }
    di_ = static_cast<IDirectInput8A*>(di);
    return true;
  }

  bool enumerate(InstanceFn fn, void* ctx) override {
    if (di_ == nullptr) return false;
    EnumCtx e{fn, ctx};
    return ok(di_->EnumDevices(DI8DEVCLASS_GAMECTRL, on_device, &e, DIEDFL_ATTACHEDONLY));
  }

  JoyHandle open(const JoyInstance& inst) override {
    GUID g;
    std::memcpy(&g, inst.guid.bytes, sizeof g);
    IDirectInputDevice8A* d = nullptr;
    // Null when create has not succeeded or CreateDevice fails.
    if (di_ == nullptr || !ok(di_->CreateDevice(g, &d, nullptr))) return nullptr;
    return d;
  }

  bool capabilities(JoyHandle h, JoyCaps* caps) override {
    DIDEVCAPS c{};
    // DirectInput requires the structure sizes to be filled in before it will write the structure.
    c.dwSize = sizeof c;
    if (!ok(dev(h)->GetCapabilities(&c))) return false;
    caps->axes = static_cast<int>(c.dwAxes);
    caps->buttons = static_cast<int>(c.dwButtons);
    caps->povs = static_cast<int>(c.dwPOVs);
    return true;
  }

  bool objects(JoyHandle h, ObjectFn fn, void* ctx) override {
    ObjectCtx e{fn, ctx};
    return ok(dev(h)->EnumObjects(on_object, &e, DIDFT_ALL));
  }

  // object_id is a JoyObject id taken from objects(), and lo..hi becomes that object's reported
  // range.
  bool set_range(JoyHandle h, std::uint32_t object_id, int lo, int hi) override {
    DIPROPRANGE r{};
    r.diph.dwSize = sizeof r;
    r.diph.dwHeaderSize = sizeof r.diph;
    r.diph.dwObj = object_id;
    r.diph.dwHow = DIPH_BYID;
    r.lMin = lo;
    r.lMax = hi;
    return ok(dev(h)->SetProperty(property(kPropRange), &r.diph));
  }

  // Every device is given the backend's one DataFormat, built once when the backend is
  // constructed.
  bool set_format(JoyHandle h) override { return ok(dev(h)->SetDataFormat(&format_.format)); }

  bool set_autocentre(JoyHandle h) override {
    DIPROPDWORD p{};
    p.diph.dwSize = sizeof p;
    p.diph.dwHeaderSize = sizeof p.diph;
    p.diph.dwObj = 0;
    // Applies to the whole device, so dwObj is 0.
    p.diph.dwHow = DIPH_DEVICE;
    p.dwData = DIPROPAUTOCENTER_ON;
    return ok(dev(h)->SetProperty(property(kPropAutoCenter), &p.diph));
  }

  // Any success code, including the one for devices that need no polling, counts as kOk.
  JoyResult poll(JoyHandle h) override {
    return ok(dev(h)->Poll()) ? JoyResult::kOk : JoyResult::kFailed;
  }

  JoyResult acquire(JoyHandle h) override {
    const HRESULT hr = dev(h)->Acquire();
    if (ok(hr)) return JoyResult::kOk;
    // Lets the caller tell a lost device, which it can reacquire, from other failures.
    return hr == kInputLost ? JoyResult::kInputLost : JoyResult::kFailed;
  }

  JoyResult state(JoyHandle h, JoyState* out) override {
    return ok(dev(h)->GetDeviceState(sizeof(JoyState), out)) ? JoyResult::kOk
                                                             : JoyResult::kFailed;
  }

  void release(JoyHandle h) override {
    if (h == nullptr) return;
    // Unacquired before it is released; a null handle is ignored.
    dev(h)->Unacquire();
    dev(h)->Release();
  }

  void destroy() override {
    // The interface is released before the DLL that holds its code is unloaded. Both pointers are
    // reset, so a second destroy does nothing and create can run again.
    if (di_ != nullptr) di_->Release();
    di_ = nullptr;
    if (library_ != nullptr) ::FreeLibrary(library_);
    library_ = nullptr;
  }

 private:
  // Set only by a successful create; cleared by destroy.
  HMODULE library_ = nullptr;
  IDirectInput8A* di_ = nullptr;
  DataFormat format_;
};

}  // namespace

// One backend for the whole process, built on the first call, which also builds its data format
// once.
JoyBackend& joystick_backend() {
  static DirectInputBackend backend;
  return backend;
}

}  // namespace platform
