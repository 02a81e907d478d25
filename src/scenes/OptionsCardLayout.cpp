/*
 * Computes the options card's size and cell positions from the grid constants, then applies them
 * to the card and its items. Apply picks the shape from the canvas width on enabling and in every
 * LateUpdate. Sprites and items are rewritten only when that shape differs from _appliedWide,
 * while the card's own position is worked out each time, since the boxes to keep clear can come
 * and go.
 */
#include "scenes/OptionsCardLayout.h"

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"

namespace tarvelle {

namespace {

float TitleRow() {
    return OptionsCardLayout::CloseInset + OptionsCardLayout::CloseSide + OptionsCardLayout::Gap;
}

// A run of n cells has n - 1 gaps: two 264-unit columns take 538.
float Across(int count, float side) {
    return static_cast<float>(count) * side + static_cast<float>(count - 1) * OptionsCardLayout::Gap;
}

// Strict comparisons, so boxes that merely share an edge do not overlap.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

engine::Vector2 OptionsCardLayout::CardSize(bool wide) {
    const int columns = wide ? WideColumns : NarrowColumns;
    const int rows = wide ? WideRows : NarrowRows;
    return {Across(columns, CellSize.x) + 2.0f * Padding, TitleRow() + Across(rows, CellSize.y) + Padding};
}

engine::Vector2 OptionsCardLayout::SpanSize(int span) {
    return {Across(span, CellSize.x), CellSize.y};
}

// The y axis points up, so rows count down from the top. Narrow cell {0, 0, 1} on the 578 by 762
// card: left -269, top 265, centre (-137, 217).
engine::Vector2 OptionsCardLayout::CellCentre(const Cell& cell, bool wide) {
    const engine::Vector2 card = CardSize(wide);
    const float left = -0.5f * card.x + Padding + static_cast<float>(cell.column) * (CellSize.x + Gap);
    const float top = 0.5f * card.y - TitleRow() - static_cast<float>(cell.row) * (CellSize.y + Gap);
    return {left + 0.5f * SpanSize(cell.span).x, top - 0.5f * CellSize.y};
}

void OptionsCardLayout::OnEnable() {
    // At once, not at the next frame: the card is drawn in the frame that shows it.
    _appliedWide = -1;
    Apply();
}

void OptionsCardLayout::LateUpdate() {
    Apply();
}

void OptionsCardLayout::ApplyShape(bool wide) {
    _appliedWide = wide ? 1 : 0;
    _card->sizeDelta = CardSize(wide);
    if (_backing != nullptr) {
        _backing->sprite = wide ? _wideBacking : _narrowBacking;
    }
    if (_face != nullptr) {
        _face->sprite = wide ? _wideFace : _narrowFace;
    }
    for (const Item& item : Items) {
        const Cell& cell = wide ? item.wide : item.narrow;
        item.rect->anchorMin = {0.5f, 0.5f};
        item.rect->anchorMax = {0.5f, 0.5f};
        item.rect->anchoredPosition = CellCentre(cell, wide);
        item.rect->sizeDelta = SpanSize(cell.span);
    }
}

void OptionsCardLayout::Apply() {
    if (_card == nullptr) {
        return;
    }
    const engine::Rect canvas = engine::Canvas::ParentRectOf(_card->Object());
    // The wide card is 1126 units across, so it needs a canvas of at least 1158.
    const bool wide = canvas.width >= CardSize(true).x + 2.0f * SideMargin;
    // After OnEnable _appliedWide is -1, which matches neither shape and forces a full layout.
    if ((wide ? 1 : 0) != _appliedWide) {
        ApplyShape(wide);
    }
    const engine::Vector2 size = CardSize(wide);
    engine::Rect card{canvas.x + 0.5f * (canvas.width - size.x), canvas.y + canvas.height - TopMargin - size.y,
                      size.x, size.y};
    // Beside what it must not cover: to its right where there is room, else to its left.
    for (const engine::RectTransform* clear : _keepClear) {
        if (!clear->Object().ActiveInHierarchy()) {
            continue;
        }
        const engine::Rect r = engine::Canvas::LayoutRectOf(clear->Object());
        if (!Overlap(card, r)) {
            continue;
        }
        const float right = r.x + r.width + Gap;
        const float left = r.x - Gap - size.x;
        if (right + size.x <= canvas.x + canvas.width - SideMargin) {
            card.x = right;
        } else if (left >= canvas.x + SideMargin) {
            card.x = left;
        }
    }
    _card->anchorMin = {0.5f, 1.0f};
    _card->anchorMax = {0.5f, 1.0f};
    // Measured from the top centre anchor, so x is 0 unless the card was moved aside.
    _card->anchoredPosition = {card.x + 0.5f * size.x - (canvas.x + 0.5f * canvas.width),
                               -TopMargin - 0.5f * size.y};
}

} // namespace tarvelle
