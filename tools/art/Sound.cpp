/*
 * Builds sounds as mono float buffers and saves them. A buffer starts silent, then voices are
 * summed into it, each shaped by small functions of the seconds since that voice began. The sums
 * ignore range, so normalise has to run last, bringing the peak to a chosen level before a writer
 * converts the samples to WAV or Vorbis. Music loops carry their voices round the end and skip the
 * closing fade, while effects fade to zero. Random choices come from generators with fixed seeds.
 */
#include "Sound.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "Draw.h"

namespace art {

namespace {

// Samples a second, shared by the synthesis and by both file headers, so pitch and length stay
// right if it changes.
constexpr int kRate = 44100;
using Buffer = std::vector<float>;

Buffer silence(double seconds) { return Buffer(size_t(seconds * kRate), 0.f); }

// Equal temperament: note 69 is 440 Hz and 12 steps double it, so 57 gives 220 Hz and 81 gives 880
// Hz.
double midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

// Adds a tone: `freq(t)` in Hz, `env(t)` amplitude, harmonics weights; samples past the end of a
// looping buffer wrap to its start, so loops join without a click.
void tone(Buffer& b, double start, double length, const std::function<double(double)>& freq,
          const std::function<double(double)>& env, std::vector<double> harmonics = {1}, bool wrap = false) {
    // The phase is summed sample by sample, not computed as freq(t) * t, which would bend a glide
    // twice as fast: 660 - 300 * t would sound as 660 - 600 * t.
    double phase = 0;
    const size_t n = size_t(length * kRate), s0 = size_t(start * kRate);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        phase += 2 * M_PI * freq(t) / kRate;
        double v = 0;
        for (size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(phase * double(h + 1));
        size_t at = s0 + i;
        if (at >= b.size()) {
            if (!wrap) break;
            at %= b.size();
        }
        b[at] += float(v * env(t));
    }
}

// `len` is the moment the release starts, not the note's length. With (0.9, 0.5, 0.7, 2.2, 1.2)
// the level reaches 1 at 0.9 s, falls to 0.7 by 1.4 s, holds until 2.2 s and is zero at 3.4 s. The
// tone must last at least len + r, or it is cut off while still sounding.
std::function<double(double)> adsr(double a, double d, double s, double len, double r) {
    return [=](double t) {
        if (t < a) return t / a;
        if (t < a + d) return 1 - (1 - s) * (t - a) / d;
        if (t < len) return s;
        return std::max(0.0, s * (1 - (t - len) / r));
    };
}

// A 4 ms ramp keeps the attack from clicking; the exponential then falls to about 37% in every
// `decay` seconds.
std::function<double(double)> pluck(double decay) {
    return [decay](double t) { return std::min(1.0, t / 0.004) * std::exp(-t / decay); };
}

std::function<double(double)> fixed(double f) {
    return [f](double) { return f; };
}

// Filtered noise: a state-variable band-pass whose centre follows `centre(t)`.
void noise(Buffer& b, double start, double length, uint64_t seed, const std::function<double(double)>& centre, double q,
           const std::function<double(double)>& env) {
    Rng rng(seed);
    double low = 0, band = 0;
    const size_t n = size_t(length * kRate), s0 = size_t(start * kRate);
    for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        const double t = double(i) / kRate;
        // The centre is capped at a sixth of the sample rate, 7350 Hz, where the coefficient f
        // reaches 1; this simple filter becomes unstable when f grows too large.
        const double f = 2 * std::sin(M_PI * std::min(centre(t), kRate / 6.0) / kRate);
        const double in = rng.uniform() * 2 - 1;
        // The order matters: `low` uses the band value of the previous sample, and `high` uses the
        // new `low`. A smaller q damps less and gives a narrower, more ringing band.
        low += f * band;
        const double high = in - low - q * band;
        band += f * high;
        b[s0 + i] += float(band * env(t));
    }
}

// The pitch rises by 72% over the 0.12 s (520 Hz ends near 894 Hz), and the decay leaves about 2%
// of the amplitude by then, so the cut is barely heard.
void bubble(Buffer& b, double start, double f0, double amp, bool wrap = false) {
    tone(
        b, start, 0.12, [f0](double t) { return f0 * (1 + 6 * t); },
        [amp](double t) { return amp * std::min(1.0, t / 0.003) * std::exp(-t / 0.03); }, {1}, wrap);
}

// Scales up as well as down, so only the balance between voices matters before this call. Loops
// pass fadeOut = false, because a fade would leave a dip at the seam.
void normalise(Buffer& b, double peak, bool fadeOut = true) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    // An all-zero buffer stays as it is instead of being divided by zero.
    if (m > 0)
        for (float& v : b) v = float(v * peak / m);
    if (!fadeOut) return;
    // a short fade so effects end silent
    const size_t f = std::min<size_t>(b.size() / 4, 64);
    // Runs backwards from the end: the last sample is multiplied by 0, the one before by 1/64, and
    // so on. Buffers under 256 samples fade over their last quarter.
    for (size_t i = 0; i < f; ++i) b[b.size() - 1 - i] *= float(i) / f;
}

bool writeWav(const Buffer& b, const std::string& path) {
    makeDirs(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Bytes go out lowest first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [f](uint32_t v) {
        for (int i = 0; i < 4; ++i) std::fputc(int((v >> (8 * i)) & 255), f);
    };
    auto u16 = [f](uint16_t v) {
        std::fputc(v & 255, f);
        std::fputc(v >> 8, f);
    };
    const uint32_t data = uint32_t(b.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts everything after itself: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data chunk's header make 36, plus the samples.
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data);
    // Clamping comes before the conversion, since a value above 1 would wrap round to a loud
    // negative sample.
    for (float v : b) u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767))));
    return std::fclose(f) == 0;
}

// Calm underwater loops: soft pads, a slow pluck melody and rising bubbles. Every note wraps
// around the loop's end.
Buffer menuMusic() {
    const double len = 9.6;   // 4 chords × 2.4 s
    Buffer b = silence(len);
    const int chords[4][4] = {{57, 64, 67, 71}, {53, 60, 64, 69}, {48, 55, 64, 67}, {55, 62, 66, 71}};
    for (int c = 0; c < 4; ++c)
        for (int n = 0; n < 4; ++n) {
            const double f = midi(chords[c][n]);
            tone(
                b, c * 2.4, 3.6, [f](double t) { return f * (1 + 0.002 * std::sin(2 * M_PI * 0.7 * t)); },
                adsr(0.9, 0.5, 0.7, 2.2, 1.2), {0.16, 0.05, 0.02}, true);
        }
    const int melody[] = {76, 79, 83, 81, 77, 76, 72, 74, 76, 72, 71, 74, 79, 78, 74, 71};
    // 16 notes of 0.6 s fill the 9.6 s exactly, four to a chord. The last starts at 9.0 s and
    // rings 1.0 s into the loop's start.
    for (int i = 0; i < 16; ++i) tone(b, i * 0.6, 1.6, fixed(midi(melody[i])), pluck(0.45), {0.12, 0.04, 0.02}, true);
    Rng rng(11);
    for (int i = 0; i < 14; ++i) bubble(b, rng.range(0, len - 0.1), rng.range(500, 1400), 0.05, true);
    normalise(b, 0.7, false);
    return b;
}

Buffer gameMusic() {
    const double beat = 0.5, len = 16 * beat;   // 120 beats a minute, 4 bars
    Buffer b = silence(len);
    const int bass[4] = {45, 41, 48, 43};
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
    for (int bar = 0; bar < 4; ++bar) {
        for (int q = 0; q < 4; ++q)
            tone(b, (bar * 4 + q) * beat, 0.6, fixed(midi(bass[bar])), pluck(0.22), {0.35, 0.12}, true);
        for (int n = 0; n < 3; ++n) {
            const double f = midi(chords[bar][n]);
            tone(b, bar * 4 * beat, 2.6, fixed(f), adsr(0.3, 0.4, 0.6, 1.8, 0.6), {0.08, 0.03}, true);
        }
        for (int e = 0; e < 8; ++e) {   // marimba-like eighths on the chord tones
            if (e % 3 == 2) continue;
            // The skipped eighths (2 and 5) are those that would pick the chord's middle note, so
            // the figure alternates its lowest and highest an octave up: 69 and 76 in the first
            // bar.
            const int note = chords[bar][(e * 2) % 3] + 12;
            tone(b, (bar * 8 + e) * beat / 2, 0.5, fixed(midi(note)), pluck(0.12), {0.13, 0, 0.05, 0.02}, true);
        }
    }
    Rng rng(12);
    for (int i = 0; i < 10; ++i) bubble(b, rng.range(0, len - 0.1), rng.range(600, 1500), 0.04, true);
    normalise(b, 0.7, false);
    return b;
}

// Each note rings to the buffer's end or earlier. For two notes, step 0.08 and tail 0.3, the
// buffer is 0.46 s; the second starts at 0.08 s and lasts 0.38 s.
Buffer chime(const std::vector<int>& notes, double step, double decay, double tail) {
    Buffer b = silence(step * double(notes.size()) + tail);
    for (size_t i = 0; i < notes.size(); ++i)
        tone(b, double(i) * step, tail + step, fixed(midi(notes[i])), pluck(decay), {0.6, 0.15, 0.2, 0.05});
    return b;
}

// The result is not normalised; callers do that. A name without a branch gives 0.1 s of silence,
// not an error.
Buffer effect(const std::string& name) {
    if (name == "click") {
        Buffer b = silence(0.06);
        tone(b, 0, 0.06, fixed(1800), pluck(0.008), {1, 0.3});
        noise(b, 0, 0.02, 1, fixed(4000), 0.8, pluck(0.004));
        return b;
    }
    if (name == "pop") {
        Buffer b = silence(0.15);
        bubble(b, 0, 520, 1);
        return b;
    }
    if (name == "du") {
        Buffer b = silence(0.18);
        tone(b, 0, 0.18, [](double t) { return 660 - 300 * t; }, pluck(0.05), {1, 0.2});
        return b;
    }
    if (name == "gray") {   // a cage bursting: a cluster of bubble pops
        Buffer b = silence(0.45);
        Rng rng(5);
        for (int i = 0; i < 6; ++i) bubble(b, i * 0.045 + rng.range(0, 0.02), rng.range(400, 900), 1 - i * 0.1);
        return b;
    }
    if (name == "ice") {
        Buffer b = silence(0.4);
        noise(b, 0, 0.25, 2, fixed(5000), 0.5, pluck(0.04));
        tone(b, 0.01, 0.38, fixed(2637), pluck(0.1), {0.5, 0, 0.2});
        tone(b, 0.03, 0.36, fixed(3520), pluck(0.07), {0.3});
        return b;
    }
    if (name == "line" || name == "fly" || name == "square") {   // whooshes
        const double len = name == "square" ? 0.65 : name == "fly" ? 0.4 : 0.5;
        Buffer b = silence(len);
        const bool down = name == "line";
        // The name's length serves as the noise seed, 4, 3 or 6, so the three differ. The
        // half-sine envelope is zero at both ends.
        noise(
            b, 0, len, name.size(),
            [len, down](double t) { return down ? 3500 - 2800 * t / len : 600 + 3600 * t / len; }, 0.35,
            [len](double t) { return std::sin(M_PI * std::min(1.0, t / len)); });
        if (name == "square") tone(b, 0, 0.4, [](double t) { return 110 - 60 * t; }, pluck(0.12), {1, 0.4});
        return b;
    }
    if (name == "color" || name == "power") {   // rising glissando with shimmer
        const double len = name == "power" ? 0.7 : 0.75;
        Buffer b = silence(len);
        const int base = name == "power" ? 60 : 72;
        // Whole-tone steps start 40 ms apart, each shortened by its delay so that all stop at the
        // buffer's end.
        for (int i = 0; i < 10; ++i)
            tone(b, i * 0.04, len - i * 0.04, fixed(midi(base + i * 2)), pluck(0.12), {0.4, 0.1, 0.1});
        if (name == "power")
            tone(b, 0, len, [len](double t) { return 200 + 900 * t / len; }, adsr(0.05, 0.2, 0.5, len - 0.3, 0.2),
                 {0.5, 0.25, 0.12});
        return b;
    }
    if (name == "rewardcoin") return chime({83, 88}, 0.08, 0.12, 0.3);
    if (name == "rewardprop") return chime({79, 84, 88}, 0.1, 0.15, 0.35);
    if (name == "star") return chime({88, 95}, 0.05, 0.2, 0.45);
    if (name == "success") return chime({72, 76, 79, 84, 88}, 0.12, 0.35, 0.7);
    if (name == "failed") {
        Buffer b = silence(1.3);
        const int notes[] = {67, 64, 60, 55};
        for (int i = 0; i < 4; ++i)
            tone(b, i * 0.22, 1.3 - i * 0.22, [f = midi(notes[i])](double t) { return f * (1 - 0.01 * t); },
                 adsr(0.01, 0.1, 0.6, 0.2, 0.35), {0.6, 0.25, 0.1});
        return b;
    }
    if (name == "eggmove") {
        Buffer b = silence(0.2);
        tone(b, 0, 0.2, [](double t) { return 300 + 500 * t; }, pluck(0.06), {1, 0.15});
        return b;
    }
    return silence(0.1);
}

bool writeVorbis(const Buffer& b, const std::string& path) {
    makeDirs(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.3f) != 0) {
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x52454546);   // fixed serial: the same bytes on every run
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    // Flushing forces the three headers out now, so that audio begins on a fresh page, as the
    // Vorbis mapping for Ogg requires.
    while (ogg_stream_flush(&os, &og)) {
        std::fwrite(og.header, 1, size_t(og.header_len), f);
        std::fwrite(og.body, 1, size_t(og.body_len), f);
    }
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min<size_t>(1024, b.size() - pos);
        if (n == 0) {
            // Writing zero samples marks the end of input; the encoder then releases its last
            // blocks, and the final page carries the end flag that stops the outer loop.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            std::copy(b.begin() + long(pos), b.begin() + long(pos + n), buf[0]);
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        // Each chunk may complete no block or several, so everything ready is drained before more
        // samples go in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    std::fwrite(og.header, 1, size_t(og.header_len), f);
                    std::fwrite(og.body, 1, size_t(og.body_len), f);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // Cleared in reverse order of setup, because the block refers to the dsp state and that to the
    // info.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0;
}

}   // namespace

std::vector<std::string> writeSoundWaves(const std::string& wavDir) {
    // main.cpp expects exactly 17 names back, so a sound added or removed here needs that number
    // changed too.
    std::vector<std::string> names = {"menu", "game",    "failed",     "power",  "rewardcoin", "ice",
                                      "line", "success", "color",      "square", "click",      "star",
                                      "pop",  "du",      "rewardprop", "gray",   "fly"};
    std::vector<std::string> written;
    for (const auto& n : names) {
        Buffer b = n == "menu" ? menuMusic() : n == "game" ? gameMusic() : effect(n);
        // The music is already normalised without a fade; running it through here would add one
        // and break the seam.
        if (n != "menu" && n != "game") normalise(b, 0.85);
        if (writeWav(b, wavDir + "/" + n + ".wav"))
            written.push_back(n);
        else
            std::fprintf(stderr, "reef-art: cannot write %s/%s.wav\n", wavDir.c_str(), n.c_str());
    }
    return written;
}

bool writeOggSounds(const std::string& outDir) {
    Buffer b = effect("eggmove");
    normalise(b, 0.8);
    return writeVorbis(b, outDir + "/sound/eggmove.ogg");
}

}   // namespace art
