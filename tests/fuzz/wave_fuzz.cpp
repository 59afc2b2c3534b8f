// libFuzzer target for the WAVE parser: whatever the bytes, parsing must not
// crash, and a sound it accepts lies inside the bytes, holds whole sample
// frames within the cap, and reads back the same from the file the writer
// makes of it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sound/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto w = sound::parse_wave(bytes);
  if (!w) return 0;
  const char* begin = bytes.data();
  if (w->samples.data() < begin || w->samples.data() + w->samples.size() > begin + size)
    __builtin_trap();
  const std::size_t align = w->format.block_align();
  if (align == 0 || w->samples.empty() || w->samples.size() % align != 0 ||
      w->samples.size() > sound::kMaxWaveData)
    __builtin_trap();
  const std::string again = sound::wave_file(w->format, w->samples);
  const auto back = sound::parse_wave(again);
  if (!back || back->samples != w->samples || back->format.rate != w->format.rate ||
      back->format.channels != w->format.channels || back->format.bits != w->format.bits)
    __builtin_trap();
  return 0;
}
