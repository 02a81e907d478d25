// The pictures of the game scene, painted once per thread at first use and shared by every
// template: node parts, shield marks, bonus icons, units, edges and the background pictures.
//
// Every sprite is one world unit across at scale 1 (its pixels per unit equal its width), so a
// template sets a part's size by its scale alone.
#pragma once

#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "match/Enums.h"

#include <array>
#include <memory>
#include <vector>

namespace tarvelle::engine {
class TexturePainter;
}

namespace tarvelle {

struct SceneArt {
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    // Radii, as fractions of a node part's one-unit sprite, that the node template lays out by.
    static constexpr float CoreOuter = 0.5f;
    static constexpr float CoreInner = 0.41f;
    // Shield marks sit on a ring of this sprite diameter (world units at scale 1 of the mark sprite).
    static constexpr float ShieldRingDiameter = 1.45f;
    // How far a bonus badge's outline reaches beyond its shape, in texels of the 64-texel badge.
    static constexpr float BonusOutlineGrowth = 4.0f;

    SpritePtr disc;     // white disc
    SpritePtr glow;     // soft light falling off from the centre
    SpritePtr coreRing; // the node's rim
    SpritePtr softRing; // a thin ring with a glow around it (start marker, conquest)
    SpritePtr dashRing; // a ring of short dashes (production mark)
    SpritePtr liquid;   // a block with a wavy top, its pivot on the top edge
    SpritePtr unitDrop; // a bright drop with a halo
    SpritePtr disabledRing;
    // One mark of a ring of n marks, centred at the top; turn it by 360/n per mark.
    SpritePtr ShieldMark(int markCount) const;
    std::vector<std::pair<int, SpritePtr>> shieldMarks;
    // Indexed by bonus type 0..3; 0 (no bonus) has no picture.
    std::array<SpritePtr, 4> bonusBackgrounds;
    std::array<SpritePtr, 4> bonusOutlines;
    // The shape that marks an owner with the colour-blind palette, indexed by colour set ID 0..5:
    // circle, triangle, square, diamond, star, saltire; the unit mark is the same shape with a soft
    // halo and a dark rim.
    static constexpr std::size_t OwnerMarkCount = 6;
    std::array<SpritePtr, OwnerMarkCount> ownerMarks;
    std::array<SpritePtr, OwnerMarkCount> unitMarks;
    std::vector<SpritePtr> backgrounds;
    std::vector<engine::Color> backgroundTints;
    std::shared_ptr<const engine::Material> edgeDefault;
    std::shared_ptr<const engine::Material> edgeTargeted;
    // An opponent's units coming along the edge: a thinner light than the player's own order.
    std::shared_ptr<const engine::Material> edgeAttacked;

    // Texture pixels the pictures take in the renderer's atlas.
    [[nodiscard]] int AtlasPixels() const;

    static const SceneArt& Get();

    // Paints a bonus badge's shape (grown outwards by `grow` badge texels) at `scale` texels per
    // texel of the 64-texel badge, so a menu can show the node's badge larger and sharp.
    static void PaintBonusShape(engine::TexturePainter& painter, NodeBonusType bonus, float scale, float grow,
                                engine::Color32 color);
};

} // namespace tarvelle
