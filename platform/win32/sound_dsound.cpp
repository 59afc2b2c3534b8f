// DirectSound behind the sound-device table: the default device at the
// cooperative level "normal" on the simulator's main window (found by its
// class), one secondary buffer per sound with volume, pan and frequency
// control and global focus (flags 0x80E0). The table's semantics are
// DirectSound's own, so every operation is one call.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstring>

#include "platform/os.h"
#include "platform/sound_device.h"

namespace platform {

namespace {

// Each buffer can have its volume, pan and frequency changed and keeps playing while another
// application has focus.
constexpr DWORD kBufferFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY |
                               DSBCAPS_GLOBALFOCUS;
static_assert(kBufferFlags == 0x80E0);
// The buffer description with its 3D algorithm field, as the simulator's
// DirectSound takes it.
static_assert(sizeof(void*) != 4 || sizeof(DSBUFFERDESC) == 36);

// The simulator's window must already exist: it is found by class and needed for the cooperative
// level, so open returns null until it has been created.
void* open(const char* window_class) {
  HWND window = ::FindWindowA(window_class, nullptr);
  if (window == nullptr) return nullptr;
  IDirectSound* ds = nullptr;
  if (FAILED(::DirectSoundCreate(nullptr, &ds, nullptr)) || ds == nullptr) return nullptr;
  // When the cooperative level is refused, the device is released before returning null.
  if (FAILED(ds->SetCooperativeLevel(window, DSSCL_NORMAL))) {
    ds->Release();
    return nullptr;
  }
  return ds;
}

void close(void* device) {
  if (device != nullptr) static_cast<IDirectSound*>(device)->Release();
}

// Only PCM with 1 or 2 channels of 8 or 16 bits is accepted. The format follows from `f`, e.g.
// stereo 16-bit at 22050 Hz gives a block of 2 × 2 = 4 bytes and 22050 × 4 = 88200 bytes a second.
// The buffer is exactly `bytes` long and is filled once, here.
void* create(void* device, const gau_sound_format* f, const void* samples, std::uint32_t bytes) {
  auto* ds = static_cast<IDirectSound*>(device);
  if (ds == nullptr || f == nullptr || samples == nullptr || bytes == 0) return nullptr;
  if ((f->channels != 1 && f->channels != 2) || (f->bits != 8 && f->bits != 16)) return nullptr;
  WAVEFORMATEX wf{};
  wf.wFormatTag = WAVE_FORMAT_PCM;
  wf.nChannels = f->channels;
  wf.nSamplesPerSec = f->rate;
  wf.wBitsPerSample = f->bits;
  wf.nBlockAlign = static_cast<WORD>(f->channels * (f->bits / 8));
  wf.nAvgBytesPerSec = f->rate * wf.nBlockAlign;
  wf.cbSize = 0;
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = kBufferFlags;
  desc.dwBufferBytes = bytes;
  desc.lpwfxFormat = &wf;
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(ds->CreateSoundBuffer(&desc, &buffer, nullptr)) || buffer == nullptr) return nullptr;
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0;
  DWORD n2 = 0;
  // Lock may hand back the region in two parts; each copy is capped so that no more than `bytes`
  // are read from `samples` in total.
  if (FAILED(buffer->Lock(0, bytes, &p1, &n1, &p2, &n2, 0))) {
    buffer->Release();
    return nullptr;
  }
  const auto* src = static_cast<const unsigned char*>(samples);
  if (p1 != nullptr) std::memcpy(p1, src, n1 < bytes ? n1 : bytes);
  if (p2 != nullptr && n1 < bytes) std::memcpy(p2, src + n1, n2 < bytes - n1 ? n2 : bytes - n1);
  buffer->Unlock(p1, n1, p2, n2);
  // A new buffer starts playing from its first byte.
  buffer->SetCurrentPosition(0);
  return buffer;
}

IDirectSoundBuffer* buf(void* b) { return static_cast<IDirectSoundBuffer*>(b); }

void release(void* b) {
  if (b != nullptr) buf(b)->Release();
}

// Every entry returns 1 on success and 0 on a null handle or a failed call, so callers test one
// int.
int play(void* b, int looping) {
  return b != nullptr && SUCCEEDED(buf(b)->Play(0, 0, looping != 0 ? DSBPLAY_LOOPING : 0)) ? 1
                                                                                            : 0;
}

int stop(void* b) { return b != nullptr && SUCCEEDED(buf(b)->Stop()) ? 1 : 0; }

int set_position(void* b, std::uint32_t byte) {
  return b != nullptr && SUCCEEDED(buf(b)->SetCurrentPosition(byte)) ? 1 : 0;
}

// Only the play cursor is passed on; the write cursor is dropped.
int get_position(void* b, std::uint32_t* byte) {
  DWORD play_at = 0;
  DWORD write_at = 0;
  if (b == nullptr || byte == nullptr || FAILED(buf(b)->GetCurrentPosition(&play_at, &write_at)))
    return 0;
  *byte = play_at;
  return 1;
}

// Volume in hundredths of a decibel, held to DirectSound's range: -12000 becomes DSBVOLUME_MIN
// (-10000) and +50 becomes DSBVOLUME_MAX (0).
int set_volume(void* b, std::int32_t hundredths_db) {
  const LONG v = hundredths_db < DSBVOLUME_MIN ? DSBVOLUME_MIN
                 : hundredths_db > DSBVOLUME_MAX ? DSBVOLUME_MAX
                                                 : hundredths_db;
  return b != nullptr && SUCCEEDED(buf(b)->SetVolume(v)) ? 1 : 0;
}

int status(void* b, int* playing) {
  DWORD s = 0;
  if (b == nullptr || playing == nullptr || FAILED(buf(b)->GetStatus(&s))) return 0;
  *playing = (s & DSBSTATUS_PLAYING) != 0 ? 1 : 0;
  return 1;
}

// Aggregate initialization fills the table by position, so this order must match
// gau_sound_device's fields.
constexpr gau_sound_device kDevice{open,         close,        create, release,    play, stop,
                                   set_position, get_position, set_volume, status};

}  // namespace

// The table is a constant with static lifetime, so the pointer stays valid and is shared by every
// caller.
const gau_sound_device* os::sound_device() { return &kDevice; }

}  // namespace platform
