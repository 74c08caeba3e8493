// Stand-in for the PC speaker: a sine tone of 1193182/divisor Hz through the
// sound card's default device, or silence of the same length without one.
// When VORN_SOUND_WAV names a file, every tone and pause is also written
// there as a WAV file (16-bit mono PCM), so pitch and timing can be checked.
// Nothing here ever prints.
#pragma once

namespace vorn {

constexpr int SPEAKER_SAMPLE_RATE = 22050;

// Plays the tone and returns when it has ended.
void speaker_tone(int divisor, int ticks);
// Waits that many ticks in silence.
void speaker_pause(int ticks);
// Off: tones and pauses only go to the WAV file, without playing or
// waiting in real time (for tests). On at start.
void speaker_set_realtime(bool on);
// The number of samples a span of ticks lasts.
long speaker_samples_for_ticks(int ticks);
// Closes the sound device and the WAV file and turns real time back on; the
// next tone reads VORN_SOUND_WAV again (and starts that file afresh).
void speaker_reset_state();

}  // namespace vorn
