#include "levels/generation/FreePlacementSpace.h"

#include "engine/Math.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace tarvelle {

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;
// Stretches shorter than this (radians on a circle, world units on a border) count as none:
// a region that thin is never hit by a candidate.
constexpr double ShortestStretch = 1e-9;

struct Interval {
    double from;
    double to;
};
using Intervals = std::vector<Interval>;

Intervals Intersect(const Intervals& a, const Intervals& b) {
    Intervals out;
    for (const Interval& x : a) {
        for (const Interval& y : b) {
            const double from = std::max(x.from, y.from);
            const double to = std::min(x.to, y.to);
            if (to > from) {
                out.push_back({from, to});
            }
        }
    }
    return out;
}

bool HasStretch(const Intervals& intervals) {
    return std::any_of(intervals.begin(), intervals.end(),
                       [](const Interval& i) { return i.to - i.from > ShortestStretch; });
}

// The angles in [0, 2pi) at which cos(angle - phase) is above (or below) k.
Intervals CosineBound(double phase, double k, bool above) {
    if (above ? k < -1.0 : k > 1.0) {
        return {{0.0, TwoPi}};
    }
    if (above ? k >= 1.0 : k <= -1.0) {
        return {};
    }
    const double half = engine::exact::Acos(k);
    // Above: within half of the phase; below: the rest of the circle.
    const double start = above ? phase - half : phase + half;
    const double length = above ? 2.0 * half : TwoPi - 2.0 * half;
    double from = std::fmod(start, TwoPi);
    if (from < 0.0) {
        from += TwoPi;
    }
    const double to = from + length;
    if (to <= TwoPi) {
        return {{from, to}};
    }
    return {{from, TwoPi}, {0.0, to - TwoPi}};
}

struct Circle {
    double x;
    double y;
    double radius;
};

// Angles on the circle whose points are farther than (or, with closer, nearer than) distance
// from the point q.
Intervals DistanceBound(const Circle& c, double qx, double qy, double distance, bool closer) {
    const double dx = qx - c.x;
    const double dy = qy - c.y;
    const double d = engine::exact::Hypot(dx, dy);
    if (d == 0.0) {
        const bool holds = closer ? c.radius < distance : c.radius > distance;
        return holds ? Intervals{{0.0, TwoPi}} : Intervals{};
    }
    // |p - q|^2 = r^2 + d^2 - 2 r d cos(angle - phase).
    const double k = (c.radius * c.radius + d * d - distance * distance) / (2.0 * c.radius * d);
    return CosineBound(engine::exact::Atan2(dy, dx), k, closer);
}

// Angles on the circle whose points lie strictly inside the borders.
Intervals InsideBorders(const Circle& c, const engine::Rect& borders) {
    const double minX = borders.x;
    const double maxX = static_cast<double>(borders.x) + borders.width;
    const double minY = borders.y;
    const double maxY = static_cast<double>(borders.y) + borders.height;
    const double quarter = std::numbers::pi / 2.0;
    Intervals allowed{{0.0, TwoPi}};
    allowed = Intersect(allowed, CosineBound(0.0, (minX - c.x) / c.radius, true));
    allowed = Intersect(allowed, CosineBound(0.0, (maxX - c.x) / c.radius, false));
    allowed = Intersect(allowed, CosineBound(quarter, (minY - c.y) / c.radius, true));
    allowed = Intersect(allowed, CosineBound(quarter, (maxY - c.y) / c.radius, false));
    return allowed;
}

// On the segment a + t * u, t in [0, length] with u of unit length: the t at which the point is
// within distance of q.
Interval WithinOnSegment(double ax, double ay, double ux, double uy, double qx, double qy, double distance) {
    // |a + t u - q|^2 = t^2 + 2 t (u . w) + |w|^2 with w = a - q.
    const double wx = ax - qx;
    const double wy = ay - qy;
    const double b = ux * wx + uy * wy;
    const double c = wx * wx + wy * wy - distance * distance;
    const double discriminant = b * b - c;
    if (discriminant <= 0.0) {
        return {0.0, 0.0};
    }
    const double root = std::sqrt(discriminant);
    return {-b - root, -b + root};
}

Intervals Without(const Intervals& from, const Interval& hole) {
    Intervals out;
    for (const Interval& i : from) {
        if (hole.to <= i.from || hole.from >= i.to) {
            out.push_back(i);
            continue;
        }
        if (hole.from > i.from) {
            out.push_back({i.from, hole.from});
        }
        if (hole.to < i.to) {
            out.push_back({hole.to, i.to});
        }
    }
    return out;
}

// Grows a box over points; empty until the first point.
struct Extent {
    bool empty = true;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;

    void Add(double x, double y) {
        if (empty) {
            minX = maxX = x;
            minY = maxY = y;
            empty = false;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// The points of a stretch of circle: its ends and the extremes of the circle it passes.
void AddArc(Extent& extent, const Circle& c, const Interval& arc) {
    extent.Add(c.x + c.radius * engine::exact::Cos(arc.from), c.y + c.radius * engine::exact::Sin(arc.from));
    extent.Add(c.x + c.radius * engine::exact::Cos(arc.to), c.y + c.radius * engine::exact::Sin(arc.to));
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const double angle = quarter * std::numbers::pi / 2.0;
        if (angle > arc.from && angle < arc.to) {
            extent.Add(c.x + c.radius * engine::exact::Cos(angle), c.y + c.radius * engine::exact::Sin(angle));
        }
    }
}

// The integral of sqrt(r^2 - x^2) from 0 to x, for |x| <= r.
double HalfChordIntegral(double x, double r) {
    const double ratio = std::clamp(x / r, -1.0, 1.0);
    return 0.5 * (x * std::sqrt(std::max(0.0, r * r - x * x)) + r * r * engine::exact::Asin(ratio));
}

} // namespace

std::optional<engine::Rect> FreePlacementSpace::FindRoom(std::span<const engine::Vector2> placed,
                                                         const engine::Rect& borders, float minDistance,
                                                         float linkDistance) {
    if (placed.empty()) {
        return borders;
    }
    const double near = minDistance;
    const double far = linkDistance;
    Extent extent;

    // Along each circle: inside the borders and outside every other node's minimum distance. A
    // minimum-distance circle lies within its own node's link distance; a link-distance circle
    // borders the room from inside, where no other node's link distance reaches beyond it.
    for (std::size_t own = 0; own < placed.size(); ++own) {
        for (const double radius : {near, far}) {
            const Circle circle{placed[own].x, placed[own].y, radius};
            Intervals allowed = InsideBorders(circle, borders);
            for (std::size_t other = 0; other < placed.size() && HasStretch(allowed); ++other) {
                if (other == own) {
                    continue;
                }
                allowed =
                    Intersect(allowed, DistanceBound(circle, placed[other].x, placed[other].y, near, false));
                if (radius == far) {
                    allowed = Intersect(allowed,
                                        DistanceBound(circle, placed[other].x, placed[other].y, far, false));
                }
            }
            for (const Interval& arc : allowed) {
                if (arc.to - arc.from > ShortestStretch) {
                    AddArc(extent, circle, arc);
                }
            }
        }
    }

    // Along each border: outside every minimum distance and within some node's link distance.
    const double minX = borders.x;
    const double maxX = static_cast<double>(borders.x) + borders.width;
    const double minY = borders.y;
    const double maxY = static_cast<double>(borders.y) + borders.height;
    struct Segment {
        double ax, ay, ux, uy, length;
    };
    const Segment sides[] = {{minX, minY, 1.0, 0.0, maxX - minX},
                             {minX, maxY, 1.0, 0.0, maxX - minX},
                             {minX, minY, 0.0, 1.0, maxY - minY},
                             {maxX, minY, 0.0, 1.0, maxY - minY}};
    for (const Segment& side : sides) {
        Intervals reach;
        for (const engine::Vector2 p : placed) {
            const Interval within = WithinOnSegment(side.ax, side.ay, side.ux, side.uy, p.x, p.y, far);
            const Interval clipped{std::max(within.from, 0.0), std::min(within.to, side.length)};
            if (clipped.to > clipped.from) {
                reach.push_back(clipped);
            }
        }
        for (const engine::Vector2 p : placed) {
            reach = Without(reach, WithinOnSegment(side.ax, side.ay, side.ux, side.uy, p.x, p.y, near));
        }
        for (const Interval& stretch : reach) {
            if (stretch.to - stretch.from > ShortestStretch) {
                extent.Add(side.ax + side.ux * stretch.from, side.ay + side.uy * stretch.from);
                extent.Add(side.ax + side.ux * stretch.to, side.ay + side.uy * stretch.to);
            }
        }
    }
    if (extent.empty) {
        return std::nullopt;
    }
    // A little wider than the exact extent, so that rounding of candidates cannot fall outside.
    constexpr double Margin = 1e-4;
    engine::Rect room;
    room.x = static_cast<float>(extent.minX - Margin);
    room.y = static_cast<float>(extent.minY - Margin);
    room.width = static_cast<float>(extent.maxX - extent.minX + 2.0 * Margin);
    room.height = static_cast<float>(extent.maxY - extent.minY + 2.0 * Margin);
    return room;
}

bool FreePlacementSpace::HasRoomLeft(std::span<const engine::Vector2> placed, const engine::Rect& borders,
                                     float minDistance, float linkDistance) {
    return FindRoom(placed, borders, minDistance, linkDistance).has_value();
}

double FreePlacementSpace::DiscBoxArea(engine::Vector2 centre, float radius, const engine::Rect& box) {
    const double r = radius;
    // Relative to the centre.
    const double x0 = std::max(static_cast<double>(box.x) - centre.x, -r);
    const double x1 = std::min(static_cast<double>(box.x) + box.width - centre.x, r);
    const double y0 = static_cast<double>(box.y) - centre.y;
    const double y1 = static_cast<double>(box.y) + box.height - centre.y;
    if (x1 <= x0 || y1 <= y0) {
        return 0.0;
    }
    // Across x the disc spans [-h(x), h(x)] with h(x) = sqrt(r^2 - x^2). Where h crosses |y0| or
    // |y1| the overlap with [y0, y1] changes form; between those points it is one of y1 - y0,
    // h - y0, y1 + h or 2h, or nothing.
    std::vector<double> cuts{x0, x1};
    for (const double y : {y0, y1}) {
        if (std::abs(y) < r) {
            const double x = std::sqrt(r * r - y * y);
            for (const double cut : {-x, x}) {
                if (cut > x0 && cut < x1) {
                    cuts.push_back(cut);
                }
            }
        }
    }
    std::sort(cuts.begin(), cuts.end());
    double area = 0.0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double a = cuts[i];
        const double b = cuts[i + 1];
        if (b <= a) {
            continue;
        }
        const double middle = 0.5 * (a + b);
        const double h = std::sqrt(std::max(0.0, r * r - middle * middle));
        const bool topIsDisc = h < y1;
        const bool bottomIsDisc = -h > y0;
        if ((topIsDisc ? h : y1) <= (bottomIsDisc ? -h : y0)) {
            continue;
        }
        const double discPart = HalfChordIntegral(b, r) - HalfChordIntegral(a, r);
        const double top = topIsDisc ? discPart : y1 * (b - a);
        const double bottom = bottomIsDisc ? -discPart : y0 * (b - a);
        area += top - bottom;
    }
    return area;
}

} // namespace tarvelle
