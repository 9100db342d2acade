/*
 * Evaluates a curve of timed points at a moment within a note, and adds up the bars of an
 * arrangement.
 */
#include "synth/Recipe.h"

#include <algorithm>
#include <cmath>

namespace gr::synth {

double Curve::at(double t, double noteLength) const {
    if (points.size() == 1) return points[0].second;
    auto point = [&](std::size_t i) {
        // A glide without its own time ends when the note is released.
        if (endsAtNoteOff && i == 1)
            return std::make_pair(std::max(noteLength, points[0].first + 1e-6), points[1].second);
        return points[i];
    };
    if (t <= point(0).first) return point(0).second;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto [t1, v1] = point(i);
        // Stops at the first point later than t, so the points must be in ascending time; past the
        // last one its value holds.
        if (t >= t1) continue;
        const auto [t0, v0] = point(i - 1);
        const double u = (t - t0) / (t1 - t0);
        switch (shape) {
            case Shape::Step:
                return v0;
            case Shape::Exponential:
                // Equal ratios in equal times: halfway from 100 to 400 is 200. Neither value may
                // be zero.
                return v0 * std::pow(v1 / v0, u);
            case Shape::Linear:
                return v0 + (v1 - v0) * u;
        }
    }
    return points.back().second;
}

int Music::totalBars() const {
    int bars = 0;
    for (const Section& section : arrangement) bars += section.bars;
    return bars;
}

}  // namespace gr::synth
