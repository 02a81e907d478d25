/*
 * Builds the picture as text, from back to front: background and title, grid and axis labels, the
 * members' lines, the mean with its dots, then the legend. Two small functions map a level and a
 * percentage to pixels, and the grid, ticks and curves all go through them, so they stay aligned.
 * SVG paints in the order written, which puts the mean on top of the members. Results must come in
 * rising order of level, because the first and last entries set the ends of the axis.
 */
#include "PanelPlot.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>

namespace tarvelle::sim {

namespace {

// Size and margins in pixels; they leave a plot area of 920 by 540.
constexpr double Width = 1200.0;
constexpr double Height = 660.0;
constexpr double Left = 70.0;
constexpr double Right = 210.0; // the legend's column
constexpr double Top = 60.0;
constexpr double Bottom = 60.0;

// Told apart by colour-blind readers too: hues of one qualitative scheme, and dashes on half.
constexpr std::array<const char*, 6> MemberColours{"#0072b2", "#56b4e9", "#009e73",
                                                   "#e69f00", "#d55e00", "#cc79a7"};
constexpr std::array<const char*, 6> MemberDashes{"", "6 4", "2 3", "", "6 4", "2 3"};

// One decimal is enough for pixel positions and keeps the text short: 123.456 becomes 123.5.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Works through the input one character at a time, so the ampersands it writes are not escaped
// again. Quotes pass unchanged, so use the result as element text and not inside an attribute.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string PanelPlotSvg(const std::vector<PanelLevelResult>& results, const std::string& title) {
    const double plotWidth = Width - Left - Right;
    const double plotHeight = Height - Top - Bottom;
    // With no results both ends become 1, so front() and back() are not called on an empty vector
    // and the picture still gets one tick.
    const std::int32_t first = results.empty() ? 1 : results.front().Level;
    const std::int32_t last = results.empty() ? 1 : results.back().Level;
    // At least 1, or a single level would divide by zero in x; that level then sits at the left
    // edge.
    const double span = std::max(1, last - first);
    // For levels 1 to 11, level 6 lands at 70 + 920 * 5 / 10 = 530.
    const auto x = [&](std::int32_t level) { return Left + plotWidth * (level - first) / span; };
    // SVG counts y downwards, so the percentage is turned over: 100 % is at 60, 75 % at 195 and 0
    // % at 600.
    const auto y = [&](double percent) { return Top + plotHeight * (1.0 - percent / 100.0); };

    std::ostringstream svg;
    svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" << Width << R"(" height=")" << Height
        << R"(" viewBox="0 0 )" << Width << ' ' << Height << R"(" font-family="DejaVu Sans, sans-serif">)"
        << '\n';
    svg << R"(<rect width="100%" height="100%" fill="#ffffff"/>)" << '\n';
    svg << R"(<text x=")" << Left << R"(" y="34" font-size="20" fill="#222">)" << Escaped(title)
        << "</text>\n";
    // Five grid lines, with those at 0, 50 and 100 % drawn darker.
    for (int percent = 0; percent <= 100; percent += 25) {
        svg << R"(<line x1=")" << Left << R"(" x2=")" << Left + plotWidth << R"(" y1=")" << Number(y(percent))
            << R"(" y2=")" << Number(y(percent)) << R"(" stroke=")"
            << (percent % 50 == 0 ? "#bbb" : "#e2e2e2") << R"(" stroke-width="1"/>)" << '\n';
        svg << R"(<text x=")" << Left - 10 << R"(" y=")" << Number(y(percent) + 5)
            << R"(" font-size="14" fill="#444" text-anchor="end">)" << percent << " %</text>\n";
    }
    // Thins out the labels on long runs: a span up to 12 labels each level, up to 30 every second
    // one, beyond that every fifth.
    const int step = span > 30 ? 5 : span > 12 ? 2 : 1;
    for (std::int32_t level = first; level <= last; ++level) {
        // The last level is labelled even when it falls between steps: levels 1 to 20 give 1, 3,
        // ... 19 and then 20.
        if ((level - first) % step != 0 && level != last) {
            continue;
        }
        svg << R"(<line x1=")" << Number(x(level)) << R"(" x2=")" << Number(x(level)) << R"(" y1=")"
            << Top + plotHeight << R"(" y2=")" << Top + plotHeight + 5 << R"(" stroke="#888"/>)" << '\n';
        svg << R"(<text x=")" << Number(x(level)) << R"(" y=")" << Top + plotHeight + 22
            << R"(" font-size="14" fill="#444" text-anchor="middle">)" << level << "</text>\n";
    }
    svg << R"(<text x=")" << Left + plotWidth / 2 << R"(" y=")" << Height - 14
        << R"(" font-size="15" fill="#222" text-anchor="middle">level</text>)" << '\n';
    // The longer delimiter on the second piece is needed because its text contains a closing
    // parenthesis followed by a quote, which would end a plain raw string.
    svg << R"(<text transform="translate(18 )" << Top + plotHeight / 2
        << R"svg() rotate(-90)" font-size="15" fill="#222" text-anchor="middle">win % of the first attempts</text>)svg"
        << '\n';

    // percentOf picks the figure to draw from a result, so members and mean share this code.
    const auto polyline = [&](const auto& percentOf, const char* colour, const char* dash, double width) {
        svg << R"(<polyline fill="none" stroke=")" << colour << R"(" stroke-width=")" << width
            << R"(" stroke-linejoin="round")";
        // Without a pattern the attribute is left out, and SVG then draws a solid line.
        if (*dash != '\0') {
            svg << R"( stroke-dasharray=")" << dash << '"';
        }
        svg << R"( points=")";
        for (const PanelLevelResult& r : results) {
            svg << Number(x(r.Level)) << ',' << Number(y(percentOf(r))) << ' ';
        }
        svg << R"("/>)" << '\n';
    };
    const std::vector<PanelMember>& members = PanelMembers();
    for (std::size_t m = 0; m < members.size(); ++m) {
        // Members of a result must stand in the order of PanelMembers(); at() throws if a result
        // has fewer. Colours and dashes start over after six, so a seventh member would look like
        // the first.
        polyline([m](const PanelLevelResult& r) { return r.Members.at(m).WinPercent; },
                 MemberColours[m % MemberColours.size()], MemberDashes[m % MemberDashes.size()], 2.0);
    }
    polyline([](const PanelLevelResult& r) { return r.PanelMean; }, "#111111", "", 4.5);
    // A line through a single point draws nothing, so for a run of one level these dots are what
    // shows the mean.
    for (const PanelLevelResult& r : results) {
        svg << R"(<circle cx=")" << Number(x(r.Level)) << R"(" cy=")" << Number(y(r.PanelMean))
            << R"(" r="3.5" fill="#111111"/>)" << '\n';
    }

    const double legendX = Left + plotWidth + 24;
    const auto legendEntry = [&](std::size_t row, const std::string& name, const char* colour,
                                 const char* dash, double width) {
        // Rows are 28 pixels apart: the mean at 70, the first member at 98.
        const double rowY = Top + 10 + 28.0 * static_cast<double>(row);
        svg << R"(<line x1=")" << legendX << R"(" x2=")" << legendX + 36 << R"(" y1=")" << rowY << R"(" y2=")"
            << rowY << R"(" stroke=")" << colour << R"(" stroke-width=")" << width << '"';
        if (*dash != '\0') {
            svg << R"( stroke-dasharray=")" << dash << '"';
        }
        svg << "/>\n";
        svg << R"(<text x=")" << legendX + 46 << R"(" y=")" << rowY + 5 << R"(" font-size="14" fill="#222">)"
            << Escaped(name) << "</text>\n";
    };
    legendEntry(0, "panel mean", "#111111", "", 4.5);
    for (std::size_t m = 0; m < members.size(); ++m) {
        // Row 0 belongs to the mean, hence the shift by one; the style index is the same as for
        // the curve, so the two match.
        legendEntry(m + 1, members[m].Name, MemberColours[m % MemberColours.size()],
                    MemberDashes[m % MemberDashes.size()], 2.0);
    }
    svg << "</svg>\n";
    return svg.str();
}

} // namespace tarvelle::sim
