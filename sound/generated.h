// The sounds we ship, made by a generator rather than recorded: each warning
// a steady tone of its own frequency (one second, a whole number of cycles,
// so it loops without a click), each click a decaying noise burst well over
// the 10000 bytes a click leaves unplayed at its end.
#pragma once

#include <string>

namespace sound {

// The tone of warning i (0..7) in Hz.
double warning_tone_hz(int i);
// Peak amplitude of the warning tones, of full scale.
inline constexpr double kToneAmplitude = 0.5;
// A warning tone of `hz` as we ship them: one second at kToneAmplitude.
std::string generated_tone(double hz);
// The WAVE file of table entry i (0..11); empty for another i.
std::string generated_sound(int i);

}  // namespace sound
