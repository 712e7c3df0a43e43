// Writes the program's reminder chime: a short two-tone "ding-dong" as 16-bit mono PCM WAV.
//   make_chime <output.wav>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

constexpr int SampleRate = 22050;
constexpr double Duration = 0.8; // seconds

struct Tone {
    double start;     // seconds
    double frequency; // Hz
};

// One struck tone: a few harmonic partials, each decaying faster than the one below it,
// with a short attack so the start does not click.
double tone(const Tone &t, double time)
{
    const double x = time - t.start;
    if (x < 0)
        return 0;
    const double attack = std::min(1.0, x / 0.004);
    static constexpr double partials[][3] = {
        // multiple of the frequency, amplitude, decay rate (1/s)
        {1.0, 1.0, 5.0},
        {2.0, 0.35, 9.0},
        {3.0, 0.12, 14.0},
    };
    double sum = 0;
    for (const auto &p : partials)
        sum += p[1] * std::exp(-p[2] * x) * std::sin(2 * std::numbers::pi * t.frequency * p[0] * x);
    return attack * sum;
}

void put16(std::vector<char> &out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::vector<char> &out, std::uint32_t v)
{
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

void putTag(std::vector<char> &out, const char (&tag)[5])
{
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
        return 2;
    }

    const Tone tones[] = {{0.0, 1318.51 /* E6 */}, {0.22, 1046.50 /* C6 */}};
    const int count = static_cast<int>(SampleRate * Duration);
    std::vector<double> signal(count);
    double peak = 0;
    for (int i = 0; i < count; ++i) {
        const double time = static_cast<double>(i) / SampleRate;
        // The last 50 ms fade to silence so the end does not click either.
        const double fade = std::min(1.0, (Duration - time) / 0.05);
        signal[i] = fade * (0.6 * tone(tones[0], time) + 0.7 * tone(tones[1], time));
        peak = std::max(peak, std::abs(signal[i]));
    }
    const double scale = peak > 0 ? 0.7 * 32767 / peak : 0; // well below full scale

    std::vector<char> wav;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(count) * 2;
    putTag(wav, "RIFF");
    put32(wav, 36 + dataBytes);
    putTag(wav, "WAVE");
    putTag(wav, "fmt ");
    put32(wav, 16);             // size of the format chunk
    put16(wav, 1);              // PCM
    put16(wav, 1);              // mono
    put32(wav, SampleRate);     // samples per second
    put32(wav, SampleRate * 2); // bytes per second
    put16(wav, 2);              // bytes per sample frame
    put16(wav, 16);             // bits per sample
    putTag(wav, "data");
    put32(wav, dataBytes);
    for (const double s : signal)
        put16(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * scale))));

    std::ofstream file(argv[1], std::ios::binary);
    file.write(wav.data(), static_cast<std::streamsize>(wav.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_chime: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
