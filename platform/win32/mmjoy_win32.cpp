// Multimedia joysticks through winmm's joyGetDevCapsA and joyGetPosEx (see
// mmjoy.h), looked up at run time: without winmm there is no joystick.
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "platform/mmjoy.h"

namespace platform {
namespace {

// winmm's JOYCAPSA: 404 bytes.
struct JoyCapsA {
  // Mirrors winmm's JOYCAPSA field for field so joyGetDevCapsA fills it directly; the asserts
  // check the layout, e.g. wCaps follows 4 bytes of ids, a 32-byte name and fifteen four-byte
  // fields: 4 + 32 + 60 = 96.
  std::uint16_t wMid, wPid;
  char szPname[32];
  std::uint32_t wXmin, wXmax, wYmin, wYmax, wZmin, wZmax;
  std::uint32_t wNumButtons, wPeriodMin, wPeriodMax;
  std::uint32_t wRmin, wRmax, wUmin, wUmax, wVmin, wVmax;
  std::uint32_t wCaps, wMaxAxes, wNumAxes, wMaxButtons;
  char szRegKey[32];
  char szOEMVxD[260];
};
static_assert(sizeof(JoyCapsA) == 404);
static_assert(offsetof(JoyCapsA, wCaps) == 96);

// winmm's JOYINFOEX: 52 bytes.
struct JoyInfoEx {
  // Thirteen four-byte fields, 52 bytes; dwSize must hold that size before each joyGetPosEx call.
  std::uint32_t dwSize, dwFlags;
  std::uint32_t dwXpos, dwYpos, dwZpos, dwRpos, dwUpos, dwVpos;
  std::uint32_t dwButtons, dwButtonNumber, dwPOV, dwReserved1, dwReserved2;
};
static_assert(sizeof(JoyInfoEx) == 52);

// Flag values as winmm defines them: ask for every field, and the capability bits for a Z and an R
// axis.
constexpr std::uint32_t kReturnAll = 255;
constexpr std::uint32_t kHasZ = 1, kHasR = 2;

using GetDevCapsFn = UINT(WINAPI*)(UINT_PTR id, JoyCapsA* caps, UINT size);
using GetPosExFn = UINT(WINAPI*)(UINT id, JoyInfoEx* info);

struct Winmm {
  HMODULE lib = nullptr;
  GetDevCapsFn caps = nullptr;
  GetPosExFn pos = nullptr;
};

// winmm is loaded and both entry points looked up once, on first use, by the function-local
// static; if either is missing both stay null, so each caller tests only the one it needs.
const Winmm& winmm() {
  static const Winmm w = [] {
    Winmm found;
    found.lib = LoadLibraryA("winmm.dll");
    if (found.lib == nullptr) return found;
    found.caps = reinterpret_cast<GetDevCapsFn>(
        reinterpret_cast<void*>(GetProcAddress(found.lib, "joyGetDevCapsA")));
    found.pos = reinterpret_cast<GetPosExFn>(
        reinterpret_cast<void*>(GetProcAddress(found.lib, "joyGetPosEx")));
    if (found.caps == nullptr || found.pos == nullptr) {
      found.caps = nullptr;
      found.pos = nullptr;
    }
    return found;
  }();
  return w;
}

}  // namespace

MmJoyCaps mmjoy_caps(int id) {
  MmJoyCaps out;
  // Any failure returns `out` with its default values.
  if (id < 0 || id >= kMmJoyIds || winmm().caps == nullptr) return out;
  JoyCapsA c{};
  // winmm returns 0 on success; any other code means no joystick at that id.
  if (winmm().caps(static_cast<UINT_PTR>(id), &c, sizeof c) != 0) return out;
  out.available = true;
  out.has_z = (c.wCaps & kHasZ) != 0;
  out.has_r = (c.wCaps & kHasR) != 0;
  return out;
}

// Fills *out only when returning true; on false it is left untouched.
bool mmjoy_read(int id, MmJoyPos* out) {
  if (id < 0 || id >= kMmJoyIds || out == nullptr || winmm().pos == nullptr) return false;
  JoyInfoEx info{};
  info.dwSize = sizeof info;
  info.dwFlags = kReturnAll;
  if (winmm().pos(static_cast<UINT>(id), &info) != 0) return false;
  out->x = info.dwXpos;
  out->y = info.dwYpos;
  out->z = info.dwZpos;
  out->r = info.dwRpos;
  out->buttons = info.dwButtons;
  return true;
}

// winmm stays loaded: the handles are the system's, nothing to let go.
void mmjoy_release() {}

}  // namespace platform
