// OpenAL Soft behind the sound-device table, with DirectSound's semantics:
// one source and one buffer per sound, relative to the listener with no
// rolloff, so position never colours the level; gain 10^(mB / 2000); play
// on a playing source only changes its looping (alSourcePlay would restart
// it); the position is the source's byte offset, which a playing source
// takes without stopping (alSourceRewind would stop it). OpenAL resamples
// every format to the device's rate. One difference stays: a stopped
// source's offset reads 0, where DirectSound keeps its cursor.
//
// The library is opened once, at the first device, and kept.
#include <dlfcn.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <new>

#include "platform/os.h"
#include "platform/posix/openal.h"

namespace platform::openal {

namespace {

// Entry points resolved from the loaded library. ok is true only when all nineteen were found, and
// open and open_loopback refuse to work otherwise.
struct Api {
  bool ok = false;
  decltype(&alcOpenDevice) open_device = nullptr;
  decltype(&alcCloseDevice) close_device = nullptr;
  decltype(&alcCreateContext) create_context = nullptr;
  decltype(&alcDestroyContext) destroy_context = nullptr;
  decltype(&alcMakeContextCurrent) make_current = nullptr;
  decltype(&alcIsExtensionPresent) alc_extension = nullptr;
  decltype(&alcGetProcAddress) alc_proc = nullptr;
  decltype(&alGetError) get_error = nullptr;
  decltype(&alGenSources) gen_sources = nullptr;
  decltype(&alDeleteSources) delete_sources = nullptr;
  decltype(&alGenBuffers) gen_buffers = nullptr;
  decltype(&alDeleteBuffers) delete_buffers = nullptr;
  decltype(&alBufferData) buffer_data = nullptr;
  decltype(&alSourcei) source_i = nullptr;
  decltype(&alSourcef) source_f = nullptr;
  decltype(&alSource3f) source_3f = nullptr;
  decltype(&alGetSourcei) get_source_i = nullptr;
  decltype(&alSourcePlay) play = nullptr;
  decltype(&alSourceStop) stop = nullptr;
};

template <class Fn>
void bind(void* lib, Fn& fn, const char* name, bool& ok) {
  fn = reinterpret_cast<Fn>(::dlsym(lib, name));
  ok = ok && fn != nullptr;
}

const Api& api() {
  // Resolved once on the first call, under the language's guarantee for function-local statics.
  // The library handle is never closed, so these pointers stay valid for the life of the process.
  static const Api a = [] {
    Api r;
    // RTLD_LOCAL keeps OpenAL's symbols out of the global namespace, where host_symbol's
    // RTLD_DEFAULT lookups search.
    void* lib = ::dlopen("libopenal.so.1", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return r;
    bool ok = true;
    bind(lib, r.open_device, "alcOpenDevice", ok);
    bind(lib, r.close_device, "alcCloseDevice", ok);
    bind(lib, r.create_context, "alcCreateContext", ok);
    bind(lib, r.destroy_context, "alcDestroyContext", ok);
    bind(lib, r.make_current, "alcMakeContextCurrent", ok);
    bind(lib, r.alc_extension, "alcIsExtensionPresent", ok);
    bind(lib, r.alc_proc, "alcGetProcAddress", ok);
    bind(lib, r.get_error, "alGetError", ok);
    bind(lib, r.gen_sources, "alGenSources", ok);
    bind(lib, r.delete_sources, "alDeleteSources", ok);
    bind(lib, r.gen_buffers, "alGenBuffers", ok);
    bind(lib, r.delete_buffers, "alDeleteBuffers", ok);
    bind(lib, r.buffer_data, "alBufferData", ok);
    bind(lib, r.source_i, "alSourcei", ok);
    bind(lib, r.source_f, "alSourcef", ok);
    bind(lib, r.source_3f, "alSource3f", ok);
    bind(lib, r.get_source_i, "alGetSourcei", ok);
    bind(lib, r.play, "alSourcePlay", ok);
    bind(lib, r.stop, "alSourceStop", ok);
    r.ok = ok;
    return r;
  }();
  return a;
}

// render is set only by open_loopback, so render() refuses ordinary output devices. channels
// records the loopback layout.
struct Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;  // loopback devices only
  int channels = 0;
};

// A source or buffer id of 0 means it was never created, and release skips it.
struct Sound {
  Device* owner = nullptr;
  ALuint source = 0;
  ALuint buffer = 0;
};

// The context of the device an operation works on. Most calls go to one
// device, so the switch is rare.
ALCcontext* g_current = nullptr;

// Makes the device's context current unless it already is. Fails for a null device or context, or
// when ALC refuses the switch.
bool select(const Device* d) {
  if (d == nullptr || d->context == nullptr) return false;
  if (g_current == d->context) return true;
  if (api().make_current(d->context) == ALC_FALSE) return false;
  g_current = d->context;
  return true;
}

// Every operation ends by reading the error state, which clears it, so the
// next one starts clean without a call of its own.
bool clean() { return api().get_error() == AL_NO_ERROR; }

// Turns a handle into its Sound, with its owner's context already current. Null when the handle is
// null or the switch fails, which is the failure every operation below returns.
Sound* sound_of(void* b) {
  auto* s = static_cast<Sound*>(b);
  return s != nullptr && select(s->owner) ? s : nullptr;
}

// Takes ownership of dev: on every failure path it closes dev, so callers never close it
// themselves.
void* make_device(ALCdevice* dev, const ALCint* attributes) {
  if (dev == nullptr) return nullptr;
  ALCcontext* ctx = api().create_context(dev, attributes);
  if (ctx == nullptr) {
    api().close_device(dev);
    return nullptr;
  }
  auto* d = new (std::nothrow) Device{dev, ctx, nullptr, 0};
  if (d == nullptr) {
    api().destroy_context(ctx);
    api().close_device(dev);
  }
  return d;
}

// The window-class argument is ignored; a null name asks ALC for the default output device.
void* open(const char*) {
  if (!api().ok) return nullptr;
  return make_device(api().open_device(nullptr), nullptr);
}

void close(void* device) {
  auto* d = static_cast<Device*>(device);
  if (d == nullptr || !api().ok) return;
  // A context is released from being current before it is destroyed, and g_current forgets it, so
  // a later select never matches a freed context.
  if (g_current == d->context) {
    api().make_current(nullptr);
    g_current = nullptr;
  }
  api().destroy_context(d->context);
  api().close_device(d->device);
  delete d;
}

ALenum al_format(const gau_sound_format& f) {
  // Relies on create having already limited channels to 1 or 2 and bits to 8 or 16.
  if (f.channels == 1) return f.bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return f.bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

void release(void* buffer);

void* create(void* device, const gau_sound_format* f, const void* samples, std::uint32_t bytes) {
  auto* d = static_cast<Device*>(device);
  if (f == nullptr || samples == nullptr || bytes == 0 || !select(d)) return nullptr;
  // bytes and rate are cast to ALsizei below, so values above 0x7FFFFFFF are refused rather than
  // turned negative.
  if ((f->channels != 1 && f->channels != 2) || (f->bits != 8 && f->bits != 16) ||
      bytes > 0x7FFFFFFFu || f->rate == 0 || f->rate > 0x7FFFFFFFu)
    return nullptr;
  auto* s = new (std::nothrow) Sound{d, 0, 0};
  if (s == nullptr) return nullptr;
  api().get_error();  // forget an earlier error
  api().gen_sources(1, &s->source);
  if (!clean()) {
    delete s;
    return nullptr;
  }
  api().gen_buffers(1, &s->buffer);
  if (!clean()) {
    // A failed alGenBuffers leaves no buffer name, so zeroing it keeps release from deleting one
    // and lets it remove only the source.
    s->buffer = 0;
    release(s);
    return nullptr;
  }
  // alBufferData copies the samples, so the caller's memory is free once create returns.
  api().buffer_data(s->buffer, al_format(*f), samples, static_cast<ALsizei>(bytes),
                    static_cast<ALsizei>(f->rate));
  api().source_i(s->source, AL_BUFFER, static_cast<ALint>(s->buffer));
  api().source_i(s->source, AL_SOURCE_RELATIVE, AL_TRUE);
  api().source_3f(s->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  api().source_f(s->source, AL_ROLLOFF_FACTOR, 0.0f);
  // The AL error state holds until it is read, so this one check also catches a failure in
  // alBufferData or any of the four property calls.
  if (!clean()) {
    release(s);
    return nullptr;
  }
  return s;
}

void release(void* buffer) {
  auto* s = sound_of(buffer);
  // When the owner's context cannot be made current, only the Sound record is freed.
  if (s == nullptr) {
    delete static_cast<Sound*>(buffer);
    return;
  }
  if (s->source != 0) {
    api().stop(s->source);
    // The buffer is detached after stopping, because OpenAL refuses to delete a buffer that is
    // still attached to a source.
    api().source_i(s->source, AL_BUFFER, 0);
    api().delete_sources(1, &s->source);
  }
  if (s->buffer != 0) api().delete_buffers(1, &s->buffer);
  api().get_error();
  delete s;
}

bool is_playing(const Sound* s) {
  // Stays AL_STOPPED if the query fails, so every state other than AL_PLAYING reads as not
  // playing.
  ALint state = AL_STOPPED;
  api().get_source_i(s->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

int play(void* buffer, int looping) {
  Sound* s = sound_of(buffer);
  if (s == nullptr) return 0;
  // Looping is set before the state check, so a second play call on a playing sound changes only
  // the flag.
  api().source_i(s->source, AL_LOOPING, looping != 0 ? AL_TRUE : AL_FALSE);
  if (!is_playing(s)) api().play(s->source);
  return clean() ? 1 : 0;
}

int stop(void* buffer) {
  Sound* s = sound_of(buffer);
  if (s == nullptr) return 0;
  api().stop(s->source);
  return clean() ? 1 : 0;
}

int set_position(void* buffer, std::uint32_t byte) {
  Sound* s = sound_of(buffer);
  // Rejected above 0x7FFFFFFF because the offset is passed as a signed ALint.
  if (s == nullptr || byte > 0x7FFFFFFFu) return 0;
  api().source_i(s->source, AL_BYTE_OFFSET, static_cast<ALint>(byte));
  return clean() ? 1 : 0;
}

int get_position(void* buffer, std::uint32_t* byte) {
  Sound* s = sound_of(buffer);
  if (s == nullptr || byte == nullptr) return 0;
  ALint at = 0;
  api().get_source_i(s->source, AL_BYTE_OFFSET, &at);
  if (!clean()) return 0;
  *byte = at > 0 ? static_cast<std::uint32_t>(at) : 0u;
  return 1;
}

int set_volume(void* buffer, std::int32_t hundredths_db) {
  Sound* s = sound_of(buffer);
  if (s == nullptr) return 0;
  // Clamped to -10000..0. Examples: -2000 gives gain 0.1, -600 gives about 0.501, 0 gives 1, and
  // -10000 gives 1e-5.
  const double mb = hundredths_db < -10000 ? -10000.0 : hundredths_db > 0 ? 0.0 : hundredths_db;
  api().source_f(s->source, AL_GAIN, static_cast<ALfloat>(std::pow(10.0, mb / 2000.0)));
  return clean() ? 1 : 0;
}

int status(void* buffer, int* playing) {
  Sound* s = sound_of(buffer);
  if (s == nullptr || playing == nullptr) return 0;
  *playing = is_playing(s) ? 1 : 0;
  return clean() ? 1 : 0;
}

// Positional initialization, so these entries must stay in the field order of gau_sound_device.
constexpr gau_sound_device kDevice{open,         close,        create, release,    play, stop,
                                   set_position, get_position, set_volume, status};

}  // namespace

const gau_sound_device* device() { return &kDevice; }

void* open_loopback(std::uint32_t rate, int channels) {
  if (!api().ok || (channels != 1 && channels != 2) || rate == 0 || rate > 0x7FFFFFFFu)
    return nullptr;
  // ALC_SOFT_loopback is an ALC extension, queried without a device; both of its entry points must
  // resolve before any device is opened.
  if (api().alc_extension(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) return nullptr;
  auto open_loop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      api().alc_proc(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render_fn =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(api().alc_proc(nullptr, "alcRenderSamplesSOFT"));
  if (open_loop == nullptr || render_fn == nullptr) return nullptr;
  // Attribute pairs for 32-bit float samples, one or two channels and the requested rate, ended by
  // 0.
  const ALCint attributes[] = {ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FORMAT_CHANNELS_SOFT,
                               channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                               ALC_FREQUENCY,
                               static_cast<ALCint>(rate),
                               0};
  auto* d = static_cast<Device*>(make_device(open_loop(nullptr), attributes));
  if (d != nullptr) {
    d->render = render_fn;
    d->channels = channels;
  }
  return d;
}

// out must hold frames times the device's channels floats. A frames value of 0 renders nothing and
// still returns true, and ALC errors are not checked.
bool render(void* loopback, float* out, int frames) {
  auto* d = static_cast<Device*>(loopback);
  if (d == nullptr || d->render == nullptr || out == nullptr || frames < 0) return false;
  d->render(d->device, out, frames);
  return true;
}

}  // namespace platform::openal

// The system fallback that platform::sound_device returns when the host supplies no table.
const gau_sound_device* platform::os::sound_device() { return openal::device(); }
