// A user-interface text laid out in its rectangle.
#pragma once

#include "engine/Graphic.h"
#include "engine/TextAnchor.h"

#include <string>

namespace tarvelle::engine {

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
};

} // namespace tarvelle::engine
