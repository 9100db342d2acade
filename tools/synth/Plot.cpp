/*
 * Builds an SVG picture of a sound as text, with three panels stacked under a title line. The
 * channels are first averaged to one, and every panel is drawn from that mix: a waveform, the join
 * of the end onto the start, and a spectrogram with a logarithmic frequency axis. A running top
 * offset places each panel below the last, so the panel heights and gaps must agree with the total
 * height worked out at the start.
 */
#include "synth/Plot.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace gr::synth {

namespace {

constexpr int WIDTH = 900;
constexpr int WAVE_HEIGHT = 160;
constexpr int SEAM_HEIGHT = 100;
constexpr int SPECTRUM_HEIGHT = 240;
// Must be a power of two for the transform below. At 44.1 kHz one bin is about 21.5 Hz wide.
constexpr int FFT_SIZE = 2048;
constexpr int ROWS = 96;
// The upper end has to stay below half the sample rate, so that the bins read for it lie in the
// first half of the transform.
constexpr double LOW_HZ = 30.0, HIGH_HZ = 18000.0;

// In-place radix-2 transform without scaling; the caller divides by the size itself.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the elements in bit-reversed order, which the passes below rely on. j counts with its
    // bits mirrored: for eight elements, 1 swaps with 4 and 3 with 6. The test i < j keeps a pair
    // from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            // Joins two half-length transforms into one, with w turning by one step per element.
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

std::vector<double> monoOf(const Buffer& buffer) {
    std::vector<double> mono(buffer.frames());
    for (std::size_t f = 0; f < mono.size(); ++f) {
        double sum = 0;
        for (int c = 0; c < buffer.channels; ++c) sum += buffer.at(f, c);
        // Averaging keeps the mix within the range of the channels, but parts of opposite sign
        // cancel out.
        mono[f] = sum / buffer.channels;
    }
    return mono;
}

// Dark blue through red to yellow for -90 dB .. 0 dB.
std::string heatColour(double db) {
    // The ends come out as rgb(0,0,89) at -90 dB and rgb(255,255,0) at 0 dB; levels beyond them
    // are clamped.
    const double u = std::clamp((db + 90.0) / 90.0, 0.0, 1.0);
    const int r = static_cast<int>(255 * std::clamp(u * 2.0 - 0.2, 0.0, 1.0));
    const int g = static_cast<int>(255 * std::clamp(u * 2.0 - 1.0, 0.0, 1.0));
    const int b = static_cast<int>(255 * std::clamp(0.35 + u * 1.2 - u * u * 1.6, 0.0, 1.0));
    std::ostringstream out;
    out << "rgb(" << r << "," << g << "," << b << ")";
    return out.str();
}

void drawWave(std::ostringstream& svg, const std::vector<double>& samples, int top, int height) {
    const double mid = top + height / 2.0, half = height / 2.0 - 2;
    svg << "<path stroke='#4fc3f7' stroke-width='1' fill='none' d='";
    const std::size_t n = samples.size();
    for (int x = 0; x < WIDTH; ++x) {
        // Each pixel column covers its share of the samples, 100 of them for 90000. With fewer
        // samples than columns the max still gives every column one sample to show.
        const std::size_t a = n * x / WIDTH, b = std::max(a + 1, n * (x + 1) / WIDTH);
        // Starting both at zero ties each stroke to the centre line, and an empty sound draws as a
        // flat line.
        double lo = 0, hi = 0;
        for (std::size_t i = a; i < b && i < n; ++i) {
            lo = std::min(lo, samples[i]);
            hi = std::max(hi, samples[i]);
        }
        // SVG's y axis points down, so the peak is subtracted. The extra half pixel keeps silence
        // from becoming a stroke of no length.
        svg << "M" << x << "," << mid - hi * half << "L" << x << "," << mid - lo * half + 0.5;
    }
    svg << "'/>\n";
}

}  // namespace

std::string plotSvg(const Buffer& buffer, const std::string& title) {
    const std::vector<double> mono = monoOf(buffer);
    const int height = 30 + WAVE_HEIGHT + 20 + SEAM_HEIGHT + 20 + SPECTRUM_HEIGHT + 10;
    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << WIDTH << "' height='" << height << "'>\n"
        << "<rect width='100%' height='100%' fill='#101418'/>\n"
        << "<text x='8' y='20' fill='white' font-family='sans-serif' font-size='14'>" << title << " — "
        << mono.size() / static_cast<double>(SAMPLE_RATE) << " s, " << buffer.channels << " ch</text>\n";
    int top = 30;
    drawWave(svg, mono, top, WAVE_HEIGHT);
    top += WAVE_HEIGHT + 20;
    // The last and the first 400 samples side by side: a loop plays them in this order.
    const std::size_t seam = std::min<std::size_t>(400, mono.size() / 2);
    std::vector<double> join(mono.end() - static_cast<std::ptrdiff_t>(seam), mono.end());
    join.insert(join.end(), mono.begin(), mono.begin() + static_cast<std::ptrdiff_t>(seam));
    svg << "<line x1='" << WIDTH / 2 << "' y1='" << top << "' x2='" << WIDTH / 2 << "' y2='" << top + SEAM_HEIGHT
        << "' stroke='#555'/>\n";
    svg << "<polyline fill='none' stroke='#aed581' points='";
    for (std::size_t i = 0; i < join.size(); ++i) {
        svg << static_cast<double>(i) * WIDTH / static_cast<double>(join.size()) << ","
            << top + SEAM_HEIGHT / 2.0 - join[i] * (SEAM_HEIGHT / 2.0 - 2) << " ";
    }
    svg << "'/>\n";
    top += SEAM_HEIGHT + 20;
    // One column per 256 samples, up to 450: a second at 44.1 kHz gets 172, and a sound longer
    // than 115200 samples spaces its columns wider.
    const std::size_t columns = std::min<std::size_t>(450, std::max<std::size_t>(1, mono.size() / 256));
    const double columnWidth = static_cast<double>(WIDTH) / static_cast<double>(columns);
    const double rowHeight = static_cast<double>(SPECTRUM_HEIGHT) / ROWS;
    std::vector<std::complex<double>> frame(FFT_SIZE);
    for (std::size_t col = 0; col < columns; ++col) {
        const std::size_t centre = mono.size() * col / columns;
        for (int i = 0; i < FFT_SIZE; ++i) {
            // The frame is centred on the column's position, and samples beyond either end of the
            // sound count as silence.
            const auto index = static_cast<std::ptrdiff_t>(centre) + i - FFT_SIZE / 2;
            // A Hann window fades the frame out at both ends, so that cutting it from the sound
            // does not smear energy across the bins.
            const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (FFT_SIZE - 1));
            const double x = (index >= 0 && index < static_cast<std::ptrdiff_t>(mono.size())) ? mono[index] : 0.0;
            frame[i] = x * window;
        }
        fft(frame);
        for (int row = 0; row < ROWS; ++row) {
            const double f0 = LOW_HZ * std::pow(HIGH_HZ / LOW_HZ, static_cast<double>(row) / ROWS);
            const double f1 = LOW_HZ * std::pow(HIGH_HZ / LOW_HZ, static_cast<double>(row + 1) / ROWS);
            const int b0 = static_cast<int>(f0 * FFT_SIZE / SAMPLE_RATE);
            // Low rows are narrower than a bin and would otherwise be empty. Row 0 spans 30 to 32
            // Hz, where both edges fall in bin 1, so it reads that one.
            const int b1 = std::max(b0 + 1, static_cast<int>(f1 * FFT_SIZE / SAMPLE_RATE));
            double power = 0;
            for (int b = b0; b < b1; ++b) power = std::max(power, std::norm(frame[b]));
            // A full-scale sine peaks at a quarter of the frame size after the window, so this
            // divisor puts it at 0 dB. The small addend avoids the logarithm of zero and sets
            // silence to -120 dB.
            const double db = 10.0 * std::log10(power / (FFT_SIZE * FFT_SIZE / 16.0) + 1e-12);
            svg << "<rect x='" << col * columnWidth << "' y='" << top + SPECTRUM_HEIGHT - (row + 1) * rowHeight
                << "' width='" << columnWidth + 0.5 << "' height='" << rowHeight + 0.5 << "' fill='" << heatColour(db)
                << "'/>\n";
        }
    }
    for (double hz : {100.0, 1000.0, 10000.0}) {
        // Follows the same logarithmic scale as the rows: 100 Hz sits about 45 pixels above the
        // bottom.
        const double y = top + SPECTRUM_HEIGHT - SPECTRUM_HEIGHT * std::log(hz / LOW_HZ) / std::log(HIGH_HZ / LOW_HZ);
        svg << "<text x='4' y='" << y << "' fill='white' font-family='sans-serif' font-size='11'>" << hz
            << " Hz</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

void writePlot(const Buffer& buffer, const std::string& title, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << plotSvg(buffer, title);
    // A file that could not be opened is caught here too, since the stream stays in its failed
    // state.
    if (!out) throw std::runtime_error(path.string() + ": cannot write the plot");
}

}  // namespace gr::synth
