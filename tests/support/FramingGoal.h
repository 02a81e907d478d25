// What a phone player sees of a level in the playing view, measured from the window's report: how
// large the nodes are drawn, how far their centres keep from the screen's edges, and whether one
// lies under a control the running match shows.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tarvelle::testing {

struct ScreenSize {
    int width = 0;
    int height = 0;
    // Screen pixels per density-independent pixel of a phone of that size.
    double pixelsPerDp = 1.0;

    [[nodiscard]] std::string Text() const { return std::to_string(width) + "x" + std::to_string(height); }
    [[nodiscard]] bool Portrait() const { return height > width; }
};

struct FramingMeasure {
    // The smallest node's drawn diameter and the least distance of a node's centre from an edge, in dp.
    double minNodeDp = std::numeric_limits<double>::max();
    double minEdgeDp = std::numeric_limits<double>::max();
    // "node 3 under PauseButton" for every node whose drawn circle reaches into a shown control.
    std::vector<std::string> covered;
};

// The distance from a point to a rectangle [x, y, width, height]; 0 inside it.
inline double DistanceToRect(double px, double py, const nlohmann::json& rect) {
    const double x = rect[0].get<double>();
    const double y = rect[1].get<double>();
    const double dx = std::max({x - px, 0.0, px - (x + rect[2].get<double>())});
    const double dy = std::max({y - py, 0.0, py - (y + rect[3].get<double>())});
    return std::hypot(dx, dy);
}

inline FramingMeasure MeasureFraming(const nlohmann::json& report, const ScreenSize& screen) {
    FramingMeasure measure;
    for (const nlohmann::json& node : report["nodes"]) {
        const double x = node["screen"][0].get<double>();
        const double y = node["screen"][1].get<double>();
        const double radius = node["radius"].get<double>();
        measure.minNodeDp = std::min(measure.minNodeDp, 2.0 * radius / screen.pixelsPerDp);
        const double edge = std::min({x, y, screen.width - x, screen.height - y});
        measure.minEdgeDp = std::min(measure.minEdgeDp, edge / screen.pixelsPerDp);
        for (const nlohmann::json& widget : report["widgets"]) {
            if (DistanceToRect(x, y, widget["rect"]) < radius) {
                measure.covered.push_back("node " + std::to_string(node["id"].get<int>()) + " under " +
                                          widget["name"].get<std::string>());
            }
        }
    }
    return measure;
}

} // namespace tarvelle::testing
