// Text drawn in the world at its object's place, such as the unit count on a node.
#pragma once

#include "engine/Math.h"
#include "engine/Renderer.h"
#include "engine/TextAnchor.h"

#include <string>

namespace tarvelle::engine {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class TextMesh : public Renderer {
public:
    TextMesh() : Renderer(RendererKind::Text) {}
    std::string text;
    Color color = Color::White();
    // Scales the glyphs from font pixels into world units, before the object's scale.
    float characterSize = 1.0f;
    // 0 uses the font's own size.
    int fontSize = 0;
    float lineSpacing = 1.0f;
    // The point of the text block placed at the object's position.
    TextAnchor anchor = TextAnchor::UpperLeft;
    // How the lines of a block line up with each other.
    TextAlignment alignment = TextAlignment::Left;
};

} // namespace tarvelle::engine
