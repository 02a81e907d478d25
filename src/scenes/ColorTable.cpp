/*
 * Builds the two player colour tables, standard and colour-blind, by deriving each player's whole
 * set from one core colour, and hands both to the palette component. MakeSet holds the recipe,
 * with Scaled darkening, Mixed blending towards white and TwoColors making gradients, so a changed
 * factor there affects all twelve sets.
 */
#include "scenes/ColorTable.h"

#include "engine/SceneObject.h"
#include "presentation/PlayerPalette.h"
#include "scenes/SceneArt.h"

#include <cstdint>

namespace tarvelle {

namespace {

using engine::Color;
using engine::Color32;
using engine::Gradient;

// Channels are cut down to whole numbers, not rounded: 250 at 0.75 is 187.5 and becomes 187. The
// cap at 255 keeps the conversion to a byte defined, and the alpha is set by the caller, not
// scaled.
Color32 Scaled(Color32 c, float factor, std::uint8_t alpha = 255) {
    auto channel = [factor](std::uint8_t v) {
        const float scaled = static_cast<float>(v) * factor;
        return static_cast<std::uint8_t>(scaled > 255.0f ? 255.0f : scaled);
    };
    return {channel(c.r), channel(c.g), channel(c.b), alpha};
}

// t runs from 0 for a to 1 for b, and the result is opaque whatever the alpha of the inputs. A
// channel of 21 mixed with 255 at 0.55 gives 149.7, stored as 149.
Color32 Mixed(Color32 a, Color32 b, float t) {
    auto channel = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(static_cast<float>(x) +
                                         (static_cast<float>(y) - static_cast<float>(x)) * t);
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), 255};
}

Gradient TwoColors(Color from, Color to, float fromAlpha, float toAlpha) {
    std::vector<Gradient::ColorKey> colors(2);
    colors[0].color = from;
    colors[1].color = to;
    colors[1].time = 1.0f;
    std::vector<Gradient::AlphaKey> alphas(2);
    alphas[0].alpha = fromAlpha;
    alphas[1].alpha = toAlpha;
    alphas[1].time = 1.0f;
    return Gradient(std::move(colors), std::move(alphas));
}

PlayerColor MakeSet(std::int32_t id, Color32 core) {
    const Color32 white{255, 255, 255, 255};
    PlayerColor set;
    set.ID = id;
    set.CoreColor = core;
    set.ShieldOnColor = Mixed(core, white, 0.55f);
    set.GradientColor = Scaled(core, 0.75f);
    set.ShieldOffColor = Scaled(core, 0.72f, 200);
    set.LiquidColor = Scaled(core, 0.9f, 220);
    set.UnderlayColor = Scaled(core, 0.35f, 200);
    set.ParticleMainColor = TwoColors(Color(core), Color(Mixed(core, white, 0.4f)), 1.0f, 1.0f);
    // No player colour enters here; only the alpha changes, from 1 down to 0.
    set.ParticleColorOverLifetime = TwoColors(Color::White(), Color::White(), 1.0f, 0.0f);
    set.LineDragMarkColor = TwoColors(Color(core), Color(Scaled(core, 0.7f)), 0.9f, 0.5f);
    return set;
}

} // namespace

std::vector<PlayerColor> MakePlayerColors() {
    return {
        MakeSet(0, {250, 204, 21, 255}), // Yellow
        MakeSet(1, {56, 132, 244, 255}), // Blue
        MakeSet(2, {232, 62, 62, 255}),  // Red
        MakeSet(3, {150, 84, 224, 255}), // Purple
        MakeSet(4, {64, 190, 90, 255}),  // Green
        MakeSet(5, {32, 196, 190, 255}), // Teal
    };
}

// Ids and order match the standard table, so a player keeps the same id in both.
std::vector<PlayerColor> MakeColorBlindPlayerColors() {
    return {
        MakeSet(0, {240, 228, 66, 255}),  // yellow #F0E442
        MakeSet(1, {0, 114, 178, 255}),   // blue #0072B2
        MakeSet(2, {213, 94, 0, 255}),    // vermillion #D55E00
        MakeSet(3, {204, 121, 167, 255}), // reddish purple #CC79A7
        MakeSet(4, {0, 158, 115, 255}),   // bluish green #009E73
        MakeSet(5, {86, 180, 233, 255}),  // sky blue #56B4E9
    };
}

PlayerPalette& BuildPlayerPalette(engine::SceneObject& object, ColorSelector& colorSelector) {
    const SceneArt& art = SceneArt::Get();
    auto& palette = object.AddComponent<PlayerPalette>();
    // Stored as an address, so the selector must outlive the palette's use of it.
    palette._colorSelector = &colorSelector;
    palette._standardColors = MakePlayerColors();
    palette._colorBlindColors = MakeColorBlindPlayerColors();
    palette._standardNeutralColor = NeutralNodeColor;
    palette._colorBlindNeutralColor = ColorBlindNeutralNodeColor;
    palette._ownerMarks = art.ownerMarks;
    palette._unitMarks = art.unitMarks;
    return palette;
}

} // namespace tarvelle
