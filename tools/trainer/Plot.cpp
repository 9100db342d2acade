/*
 * Draws training progress as an SVG with two stacked panels and has rsvg-convert turn it into a
 * PNG. The same panel routine draws both curves, each with its own vertical scale over a shared
 * range of steps. The SVG is written to disk first, because the converter runs as a child process
 * that reads it from there. Failures come back as text, not as exceptions.
 */
#include "trainer/Plot.h"

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace gr::train {

namespace {

constexpr double WIDTH = 900;
constexpr double PANEL_HEIGHT = 260;
constexpr double LEFT = 80;
constexpr double RIGHT = 30;
constexpr double TOP = 50;
constexpr double GAP = 70;

// Short axis labels: 1500000 becomes "1.5M", 25000 "25k", 250 "250" and 0.12345 "0.123".
std::string number(double value) {
    char buffer[32];
    if (std::abs(value) >= 1e6) {
        std::snprintf(buffer, sizeof buffer, "%.1fM", value / 1e6);
    } else if (std::abs(value) >= 1e4) {
        std::snprintf(buffer, sizeof buffer, "%.0fk", value / 1e3);
    } else if (std::abs(value) >= 100) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.3g", value);
    }
    return buffer;
}

// Covers text between tags, where the title goes. Quotes pass unchanged, so the result does not
// suit an attribute value.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '&') {
            out += "&amp;";
        } else {
            out += c;
        }
    }
    return out;
}

// `field` selects which member of PlotPoint is drawn. `label` and `colour` go into the SVG
// unescaped, so they must not contain markup characters.
void panel(std::ostream& svg, const std::vector<PlotPoint>& points, double PlotPoint::*field, double top,
           const char* label, const char* colour) {
    const double plotWidth = WIDTH - LEFT - RIGHT;
    // Starting at 1 keeps x() from dividing by zero when there are no points or all steps are 0.
    double maxX = 1;
    double minY = INFINITY;
    double maxY = -INFINITY;
    for (const auto& p : points) {
        // Steps count even where the field is not finite, so both panels get the same horizontal
        // scale.
        maxX = std::max(maxX, p.steps);
        if (std::isfinite(p.*field)) {
            minY = std::min(minY, p.*field);
            maxY = std::max(maxY, p.*field);
        }
    }
    // No finite value was found, so the empty panel gets an axis around 0 to 1.
    if (!std::isfinite(minY)) {
        minY = 0;
        maxY = 1;
    }
    // A flat curve would make y() divide by zero; a constant 3 is widened to the range 2.5 to 3.5,
    // which puts the line in the middle.
    if (maxY - minY < 1e-9) {
        minY -= 0.5;
        maxY += 0.5;
    }
    // Five percent of room at each end: values from 10 to 30 give an axis from 9 to 31, and values
    // from 0 to 20 one from 0 to 21.
    const double pad = (maxY - minY) * 0.05;
    // Lengths and other counts never go below 0; neither does their axis.
    minY = minY >= 0 ? std::max(0.0, minY - pad) : minY - pad;
    maxY += pad;
    auto x = [&](double v) { return LEFT + v / maxX * plotWidth; };
    // SVG's y grows downwards, so the scale is flipped: minY lands on the bottom edge and maxY on
    // `top`.
    auto y = [&](double v) { return top + PANEL_HEIGHT - (v - minY) / (maxY - minY) * PANEL_HEIGHT; };

    svg << "<rect x='" << LEFT << "' y='" << top << "' width='" << plotWidth << "' height='" << PANEL_HEIGHT
        << "' fill='#ffffff' stroke='#888'/>\n";
    for (int i = 0; i <= 4; ++i) {
        const double v = minY + (maxY - minY) * i / 4;
        svg << "<line x1='" << LEFT << "' x2='" << LEFT + plotWidth << "' y1='" << y(v) << "' y2='" << y(v)
            << "' stroke='#e4e4e4'/>\n";
        svg << "<text x='" << LEFT - 8 << "' y='" << y(v) + 4 << "' text-anchor='end'>" << number(v) << "</text>\n";
        const double s = maxX * i / 4;
        svg << "<text x='" << x(s) << "' y='" << top + PANEL_HEIGHT + 18 << "' text-anchor='middle'>" << number(s)
            << "</text>\n";
    }
    svg << "<text x='" << LEFT << "' y='" << top - 8 << "' font-weight='bold'>" << label << "</text>\n";
    svg << "<polyline fill='none' stroke='" << colour << "' stroke-width='2' points='";
    for (const auto& p : points) {
        // A point without a finite value is left out, and the line joins its neighbours directly.
        if (std::isfinite(p.*field)) svg << x(p.steps) << ',' << y(p.*field) << ' ';
    }
    svg << "'/>\n";
}

}  // namespace

std::string trainingPlotSvg(const std::vector<PlotPoint>& points, const std::string& title) {
    // Comes to 50 + 520 + 70 + 60 = 700. The panels start at 60 and 390, the second ends at 650,
    // its step labels sit at 668 and the caption at 690.
    const double height = TOP + 2 * PANEL_HEIGHT + GAP + 60;
    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << WIDTH << "' height='" << height
        << "' font-family='DejaVu Sans, sans-serif' font-size='12'>\n";
    svg << "<rect width='100%' height='100%' fill='#f6f6f2'/>\n";
    svg << "<text x='" << WIDTH / 2 << "' y='24' text-anchor='middle' font-size='16' font-weight='bold'>"
        << escape(title) << "</text>\n";
    panel(svg, points, &PlotPoint::reward, TOP + 10, "Mean episode reward (last 100 episodes)", "#2a6fdb");
    panel(svg, points, &PlotPoint::length, TOP + 10 + PANEL_HEIGHT + GAP, "Mean episode length (decisions)", "#d9682b");
    svg << "<text x='" << WIDTH / 2 << "' y='" << height - 10
        << "' text-anchor='middle'>agent decisions trained on</text>\n";
    svg << "</svg>\n";
    return svg.str();
}

std::string writeTrainingPlot(const std::vector<PlotPoint>& points, const std::string& title,
                              const std::filesystem::path& svgPath, const std::filesystem::path& pngPath) {
    {
        // The enclosing block closes the file before the fork, so the converter finds it complete.
        std::ofstream out(svgPath);
        out << trainingPlotSvg(points, title);
        if (!out) return "cannot write " + svgPath.string();
    }
    const pid_t pid = ::fork();
    if (pid < 0) return "cannot start rsvg-convert";
    if (pid == 0) {
        // Only the child runs this. execlp returns only if it fails; _exit(127) then ends the
        // child without running exit handlers or flushing output buffers copied from the parent,
        // and the parent reads 127 as "not found".
        const std::string svg = svgPath.string();
        const std::string png = pngPath.string();
        ::execlp("rsvg-convert", "rsvg-convert", "-o", png.c_str(), svg.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait with -1, so it is tried again.
    while (::waitpid(pid, &status, 0) < 0) {
    }
    // The exit code has a meaning only after a normal exit, so WIFEXITED is tested first; a
    // converter ended by a signal counts as failed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return WIFEXITED(status) && WEXITSTATUS(status) == 127
                   ? "rsvg-convert not found (scripts/setup installs librsvg2-bin)"
                   : "rsvg-convert failed on " + svgPath.string();
    }
    return {};
}

}  // namespace gr::train
