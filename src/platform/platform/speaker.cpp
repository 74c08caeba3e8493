/*
 * Turns PC-speaker tones and pauses into 16-bit mono samples at SPEAKER_SAMPLE_RATE, copies every
 * batch to an optional WAV file and, in real time, plays it through ALSA's default device or else
 * sleeps for its length. The WAV file and the sound device are each opened on first use and kept
 * in file-level state until speaker_reset_state(). Without VORN_HAVE_ALSA nothing is played and
 * every span is slept.
 */
#include "platform/speaker.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/ticks.h"

#ifdef VORN_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace vorn {
namespace {

// The timer's input clock: a divisor of 1193 gives about 1000.15 Hz.
constexpr double PIT_HZ = 1193182.0;
// 40% of full scale (13106.8), so every rounded sine sample fits an int16.
constexpr double AMPLITUDE = 0.4 * 32767.0;
constexpr long WAV_HEADER_BYTES = 44;

// When false, emit() only writes the WAV copy and returns at once.
bool realtime = true;

// ---- the WAV copy ----
bool wav_checked = false;
std::FILE *wav = nullptr;
// Bytes of sample data written so far, header excluded.
long wav_data_bytes = 0;

// Little-endian, lowest byte first: 22050 (0x5622) in 4 bytes becomes 0x22, 0x56, 0x00, 0x00.
void put_le(unsigned char *at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The header with the sizes of what has been written so far, so that the
// file is complete after every append, even when the program is killed.
void write_wav_header() {
    unsigned char h[WAV_HEADER_BYTES] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                         'f', 'm', 't', ' ', 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         'd', 'a', 't', 'a', 0, 0, 0, 0};
    // The RIFF size counts everything after its first 8 bytes: the other 36 header bytes plus the
    // data.
    put_le(h + 4, static_cast<std::uint32_t>(36 + wav_data_bytes), 4);
    put_le(h + 16, 16, 4);                            // fmt chunk size
    put_le(h + 20, 1, 2);                             // PCM
    put_le(h + 22, 1, 2);                             // mono
    put_le(h + 24, SPEAKER_SAMPLE_RATE, 4);
    put_le(h + 28, SPEAKER_SAMPLE_RATE * 2, 4);       // bytes per second
    put_le(h + 32, 2, 2);                             // bytes per sample frame
    put_le(h + 34, 16, 2);                            // bits per sample
    put_le(h + 40, static_cast<std::uint32_t>(wav_data_bytes), 4);
    std::fseek(wav, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, wav);
    // Back to the end so the next samples follow the data instead of overwriting it.
    std::fseek(wav, 0, SEEK_END);
}

std::FILE *wav_file() {
    if (!wav_checked) {
        // Set before the lookup, so an unset variable or a failed fopen is not tried again until
        // speaker_reset_state().
        wav_checked = true;
        const char *path = std::getenv("VORN_SOUND_WAV");
        // "wb+" truncates an existing file, so each opening starts a fresh recording.
        if (path && *path && (wav = std::fopen(path, "wb+")) != nullptr) {
            wav_data_bytes = 0;
            write_wav_header();
            std::fflush(wav);
        }
    }
    return wav;
}

void append_to_wav(const std::vector<std::int16_t> &samples) {
    std::FILE *f = wav_file();
    if (!f) return;
    unsigned char bytes[2];
    for (std::int16_t s : samples) {
        put_le(bytes, static_cast<std::uint16_t>(s), 2);
        std::fwrite(bytes, 1, 2, f);
    }
    // Two bytes per sample.
    wav_data_bytes += static_cast<long>(samples.size()) * 2;
    write_wav_header();
    std::fflush(f);
}

// ---- the sound device ----
#ifdef VORN_HAVE_ALSA
snd_pcm_t *pcm = nullptr;
bool pcm_tried = false;

// ALSA prints its complaints on stderr, which is the screen.
void quiet_alsa(const char *, int, const char *, int, const char *, ...) {}

snd_pcm_t *sound_device() {
    if (!pcm_tried) {
        pcm_tried = true;
        // Installed before the open so that a failing open stays quiet too.
        snd_lib_error_set_handler(quiet_alsa);
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            pcm = nullptr;
        } else if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                      SPEAKER_SAMPLE_RATE, 1, 50000) < 0) {
            snd_pcm_close(pcm);
            pcm = nullptr;
        }
    }
    return pcm;
}

// Plays the samples and waits until they have sounded; false when the
// device failed, so that the caller keeps the time itself.
bool play(const std::vector<std::int16_t> &samples) {
    snd_pcm_t *dev = sound_device();
    if (!dev) return false;
    // Drain stops the stream, so each batch must prepare it again before writing.
    if (snd_pcm_prepare(dev) < 0) return false;
    std::size_t done = 0;
    while (done < samples.size()) {
        snd_pcm_sframes_t n = snd_pcm_writei(dev, samples.data() + done, samples.size() - done);
        // Recovers from an underrun or suspend without printing; a recovery that fails abandons
        // the batch.
        if (n < 0) n = snd_pcm_recover(dev, static_cast<int>(n), 1);
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    // Draining blocks until the samples have sounded, which paces playback in real time.
    return snd_pcm_drain(dev) >= 0;
}

void close_device() {
    if (pcm) snd_pcm_close(pcm);
    pcm = nullptr;
    // Cleared so that the next tone tries to open the device again.
    pcm_tried = false;
}
#else
bool play(const std::vector<std::int16_t> &) { return false; }
void close_device() {}
#endif

void wait_ticks(int ticks) {
    // 18 ticks sleep about 0.989 s.
    std::this_thread::sleep_for(std::chrono::duration<double>(ticks / TICKS_PER_SECOND));
}

void emit(const std::vector<std::int16_t> &samples, int ticks, bool audible) {
    append_to_wav(samples);
    if (!realtime) return;
    // Silent spans and failed playback both fall back to sleeping, so the caller waits the same
    // time either way.
    if (!(audible && play(samples))) wait_ticks(ticks);
}

}  // namespace

long speaker_samples_for_ticks(int ticks) {
    // One tick gives lround(22050 / 18.2065) = 1211 samples; 18 ticks give 21800.
    return ticks <= 0 ? 0 : std::lround(ticks * SPEAKER_SAMPLE_RATE / TICKS_PER_SECOND);
}

void speaker_tone(int divisor, int ticks) {
    if (ticks <= 0) return;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(speaker_samples_for_ticks(ticks)));
    // A divisor of 0 would be an endless frequency; keep the time, silently.
    const bool audible = divisor > 0;
    if (audible) {
        // The phase advance per sample; it starts at zero for each tone.
        const double step = 2.0 * M_PI * (PIT_HZ / divisor) / SPEAKER_SAMPLE_RATE;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<std::int16_t>(std::lround(AMPLITUDE * std::sin(step * static_cast<double>(i))));
        }
    }
    emit(samples, ticks, audible);
}

void speaker_pause(int ticks) {
    if (ticks <= 0) return;
    // A zero-filled vector keeps the silence in the WAV copy as well.
    emit(std::vector<std::int16_t>(static_cast<std::size_t>(speaker_samples_for_ticks(ticks))), ticks, false);
}

void speaker_set_realtime(bool on) { realtime = on; }

void speaker_reset_state() {
    close_device();
    if (wav) std::fclose(wav);
    wav = nullptr;
    wav_checked = false;
    wav_data_bytes = 0;
    realtime = true;
}

}  // namespace vorn
