// Draws a straight line between two points, its width and colour blended from start to end.
#pragma once

#include "engine/Bounds.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Renderer.h"

#include <array>
#include <memory>

namespace tarvelle::engine {

class LineRenderer : public Renderer {
public:
    LineRenderer() : Renderer(RendererKind::Line) {}
    static constexpr int PositionCount = 2;

    float startWidth = 0.1f;
    float endWidth = 0.1f;
    // Colour along the line, from start (0) to end (1).
    Gradient colorGradient;
    // Points are world points; otherwise they are in the object's local space.
    bool useWorldSpace = true;
    std::shared_ptr<const Material> material;

    // index is 0 (start) or 1 (end); any other index is a programming error and throws.
    void SetPosition(int index, Vector3 position);
    [[nodiscard]] Vector3 GetPosition(int index) const;
    [[nodiscard]] Vector3 WorldPosition(int index) const;

    // The start and end colours are the ends of the gradient; setting one replaces the gradient
    // by a plain blend from start to end.
    [[nodiscard]] Color StartColor() const { return colorGradient.Evaluate(0.0f); }
    [[nodiscard]] Color EndColor() const { return colorGradient.Evaluate(1.0f); }
    void SetStartColor(Color color) { colorGradient = Gradient(color, EndColor()); }
    void SetEndColor(Color color) { colorGradient = Gradient(StartColor(), color); }
    void SetColors(Color start, Color end) { colorGradient = Gradient(start, end); }

    // t runs from 0 at the start to 1 at the end.
    [[nodiscard]] float WidthAt(float t) const;
    [[nodiscard]] Color ColorAt(float t) const { return colorGradient.Evaluate(t); }
    // The box of the two points, widened by half the larger width.
    [[nodiscard]] Bounds WorldBounds() const;

private:
    [[nodiscard]] static std::size_t Checked(int index);

    std::array<Vector3, PositionCount> _positions{};
};

} // namespace tarvelle::engine
