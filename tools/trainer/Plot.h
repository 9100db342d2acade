#pragma once
// The picture of a training run: the mean episode reward and the mean
// episode length over the decisions taken, as an SVG, and its PNG made with
// the art pipeline's rasteriser (rsvg-convert).
#include <filesystem>
#include <string>
#include <vector>

namespace gr::train {

struct PlotPoint {
    double steps = 0;
    double reward = 0;
    double length = 0;
};

std::string trainingPlotSvg(const std::vector<PlotPoint>& points, const std::string& title);
// Writes the SVG and turns it into the PNG; returns an empty string or what went wrong.
std::string writeTrainingPlot(const std::vector<PlotPoint>& points, const std::string& title,
                              const std::filesystem::path& svg, const std::filesystem::path& png);

}  // namespace gr::train
