// The speaker stand-in's WAV copy: tone length and pitch, silent pauses.
// Rendered without real-time waiting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ticks.h"
#include "platform/speaker.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Reads a little-endian unsigned value of `bytes` bytes starting at `at`, building it from the
// last byte down. For example, bytes 0x01 0x02 give 0x0201 = 513. The caller must keep at + bytes
// within b.
std::uint32_t le(const std::string &b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

class SpeakerTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path wav;
    std::string saved_env;
    bool had_env = false;

    void SetUp() override {
        // Each process gets its own directory, so test processes running at once never share a WAV
        // file. TearDown removes it.
        dir = fs::temp_directory_path() / ("vorn-speaker-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        wav = dir / "tones.wav";
        // Any existing VORN_SOUND_WAV is saved so TearDown can restore it, or unset it when there
        // was none.
        if (const char *old = std::getenv("VORN_SOUND_WAV")) {
            had_env = true;
            saved_env = old;
        }
        ::setenv("VORN_SOUND_WAV", wav.c_str(), 1);
        // Each test begins with no earlier tones. After a reset the next sound starts a new file,
        // as NothingForEmptyDurationsAndAFreshFileAfterReset checks.
        speaker_reset_state();
        // With real-time rendering off, samples are written without waiting out each tone's
        // duration.
        speaker_set_realtime(false);
    }

    void TearDown() override {
        speaker_reset_state();
        if (had_env) {
            ::setenv("VORN_SOUND_WAV", saved_env.c_str(), 1);
        } else {
            ::unsetenv("VORN_SOUND_WAV");
        }
        fs::remove_all(dir);
    }

    // The samples of the WAV file, after checking that its header describes
    // 16-bit mono PCM at our rate and matches the file's length.
    std::vector<std::int16_t> samples() const {
        std::ifstream in(wav, std::ios::binary);
        const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // 44 bytes is the canonical RIFF/WAVE header: a single fmt chunk followed by the data
        // chunk header.
        EXPECT_GE(b.size(), 44u);
        if (b.size() < 44) return {};
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(le(b, 20, 2), 1u);  // PCM
        EXPECT_EQ(le(b, 22, 2), 1u);  // mono
        EXPECT_EQ(le(b, 24, 4), static_cast<std::uint32_t>(SPEAKER_SAMPLE_RATE));
        EXPECT_EQ(le(b, 34, 2), 16u);
        EXPECT_EQ(b.substr(36, 4), "data");
        // The data chunk size must equal every byte after the header, and the RIFF size at offset
        // 4 must equal every byte after the first 8. So the header has to match what was finally
        // written.
        const std::uint32_t data = le(b, 40, 4);
        EXPECT_EQ(data, b.size() - 44);
        EXPECT_EQ(le(b, 4, 4), b.size() - 8);
        std::vector<std::int16_t> out;
        // The condition at + 1 < size stops before an odd trailing byte, so only whole 16-bit
        // samples are read.
        for (std::size_t at = 44; at + 1 < b.size(); at += 2) {
            out.push_back(static_cast<std::int16_t>(le(b, at, 2)));
        }
        return out;
    }
};

// Nominal sample count for a duration. The tests compare against it with a tolerance, and use
// speaker_samples_for_ticks wherever exact counts matter.
double expected_samples(int ticks) { return ticks * SPEAKER_SAMPLE_RATE / TICKS_PER_SECOND; }

// Frequency from the rising zero crossings (interpolated between samples).
double measured_frequency(const std::vector<std::int16_t> &s, std::size_t from, std::size_t to) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            // Linear interpolation between the two samples. With s[i-1] = -100 and s[i] = 300 the
            // crossing lies a quarter of the way along, at i - 0.75.
            const double at = (i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    // crossings - 1 whole periods lie between the first and last crossing, so dividing that count
    // by the span in samples, times the sample rate, gives Hz. Fewer than two crossings returns 0.
    return (crossings - 1) * SPEAKER_SAMPLE_RATE / (last - first);
}

TEST_F(SpeakerTest, TonesHaveTheirLengthAndPitch) {
    struct {
        int divisor;
        int ticks;
        double hz;
    } const cases[] = {{2200, 3, 542.36}, {1500, 2, 795.45}, {800, 2, 1491.48}, {2200, 18, 542.36}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "sound(" << c.divisor << ", " << c.ticks << ")");
        speaker_reset_state();
        speaker_set_realtime(false);
        speaker_tone(c.divisor, c.ticks);
        const std::vector<std::int16_t> s = samples();
        // Length may differ from the nominal count by up to one sample per tick, and pitch must be
        // within 0.5%.
        EXPECT_NEAR(static_cast<double>(s.size()), expected_samples(c.ticks), c.ticks);
        EXPECT_NEAR(measured_frequency(s, 0, s.size()), c.hz, c.hz * 0.005);
    }
}

TEST_F(SpeakerTest, PausesAreSilenceOfTheirLength) {
    speaker_tone(2200, 2);
    speaker_pause(5);
    speaker_tone(1500, 1);
    speaker_tone(0, 2);  // a zero divisor keeps the time without a sound
    const std::vector<std::int16_t> s = samples();

    const std::size_t tone1 = speaker_samples_for_ticks(2);
    const std::size_t pause = speaker_samples_for_ticks(5);
    const std::size_t tone2 = speaker_samples_for_ticks(1);
    const std::size_t silent = speaker_samples_for_ticks(2);
    EXPECT_NEAR(static_cast<double>(pause), expected_samples(5), 5);
    // The pieces follow back to back with no gaps or padding, so their sample counts add up
    // exactly to the file length.
    ASSERT_EQ(s.size(), tone1 + pause + tone2 + silent);

    auto peak = [&](std::size_t from, std::size_t n) {
        int p = 0;
        for (std::size_t i = from; i < from + n; ++i) p = std::max(p, std::abs(int(s[i])));
        return p;
    };
    // A peak above 8000 shows the tone was audible. Silent spans must be exactly zero.
    EXPECT_GT(peak(0, tone1), 8000);
    EXPECT_EQ(peak(tone1, pause), 0);
    EXPECT_GT(peak(tone1 + pause, tone2), 8000);
    // The second tone keeps divisor 1500's pitch even though it comes straight after a pause.
    EXPECT_NEAR(measured_frequency(s, tone1 + pause, tone1 + pause + tone2), 795.45, 4.0);
    EXPECT_EQ(peak(tone1 + pause + tone2, silent), 0);
}

TEST_F(SpeakerTest, NothingForEmptyDurationsAndAFreshFileAfterReset) {
    // A zero-length tone and a negative pause produce no file at all.
    speaker_tone(2200, 0);
    speaker_pause(-1);
    EXPECT_FALSE(fs::exists(wav));

    speaker_tone(2200, 4);
    EXPECT_EQ(samples().size(), static_cast<std::size_t>(speaker_samples_for_ticks(4)));

    // After a reset the next sound starts a new file rather than appending: one tick of silence
    // replaces the four-tick tone.
    speaker_reset_state();
    speaker_set_realtime(false);
    speaker_pause(1);
    EXPECT_EQ(samples().size(), static_cast<std::size_t>(speaker_samples_for_ticks(1)));
}

TEST_F(SpeakerTest, NoFileWithoutTheVariable) {
    ::setenv("VORN_SOUND_WAV", "", 1);
    speaker_reset_state();
    speaker_set_realtime(false);
    speaker_tone(2200, 2);
    EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
}  // namespace vorn
