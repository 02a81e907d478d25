// The menus' procedural art: rounded boxes with soft light for panels, buttons and slider tracks,
// and white icons to be tinted. Each picture is painted once per process and shared.
#pragma once

#include "engine/Math.h"
#include "engine/Sprite.h"

#include <memory>

namespace tarvelle::ui {

// The menus' palette: dark panels, one accent, light text.
struct Palette {
    static constexpr engine::Color Accent{0.28f, 0.78f, 0.86f, 1.0f};
    static constexpr engine::Color AccentText{0.05f, 0.12f, 0.16f, 1.0f};
    static constexpr engine::Color Secondary{0.34f, 0.40f, 0.54f, 1.0f};
    static constexpr engine::Color Warning{0.93f, 0.45f, 0.40f, 1.0f};
    static constexpr engine::Color Text{0.94f, 0.96f, 1.0f, 1.0f};
    static constexpr engine::Color MutedText{0.70f, 0.75f, 0.84f, 1.0f};
    // Over the whole screen behind a modal card: what lies behind stays a faint hint at most, its
    // texts and buttons unreadable even where they are white and the card is a question asked
    // over another screen.
    static constexpr engine::Color Dim{0.02f, 0.03f, 0.06f, 1.0f};
    // The opaque dark a modal card is backed with, so nothing behind it shows through its light.
    static constexpr engine::Color CardBacking{0.07f, 0.08f, 0.12f, 1.0f};
    // A button that does nothing now: a flat slate face with a grey label, whatever its look.
    static constexpr engine::Color DisabledFace{0.20f, 0.23f, 0.29f, 1.0f};
    static constexpr engine::Color DisabledText{0.52f, 0.56f, 0.63f, 1.0f};
};

enum class BoxStyle {
    // Painted in its final colours: a dark translucent face lit softly from above.
    Panel,
    // White with a soft top light and rim, tinted by the widget's colour and state.
    Button,
    // A thin white track, tinted by the widget.
    Track,
};

enum class Icon {
    Pause,
    Play,
    Previous,
    Next,
    Options,
    SoundOn,
    SoundOff,
    Restart,
    Home,
    Skip,
    Close,
    Trophy,
    Leaderboard,
    Web,
    Music,
    MoreGames,
    Cloud,
    Power,
    Knob,
    // A circle, a triangle and a square: players told apart by shape (the colour-blind palette).
    Shapes,
    // A node's ring with a figure in it: the strength written on every node.
    Numbers,
};

// A box of the given size in canvas units with round corners; boxes of one size and style share a
// sprite. Stretch it only uniformly, or its corners stop being round.
[[nodiscard]] std::shared_ptr<const engine::Sprite> RoundedBox(engine::Vector2 size, float radius,
                                                               BoxStyle style);
[[nodiscard]] std::shared_ptr<const engine::Sprite> IconSprite(Icon icon);

} // namespace tarvelle::ui
