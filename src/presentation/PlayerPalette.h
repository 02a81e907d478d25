// How the players are drawn: the standard colour sets, or sets that stay apart under colour-vision
// deficiencies together with a shape that marks each owner's nodes and units. Switching re-dresses
// a running match at once; player IDs, ownership and the chosen colour are never touched.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "match/PlayerColor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvelle {

class ColorSelector;
class LevelController;
class PlayerController;

class PlayerPalette final : public engine::Component {
public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;
    static constexpr const char* _prefColorBlindPalette = "COLOR_BLIND_PALETTE_PREF";
    static constexpr std::size_t MarkCount = 6;

    // ----- set when the scene is built
    // The colour table the match dresses its players from; the palette puts its sets there.
    ColorSelector* _colorSelector = nullptr;
    // Both tables list one set per colour set ID, in ID order.
    std::vector<PlayerColor> _standardColors;
    std::vector<PlayerColor> _colorBlindColors;
    engine::Color32 _standardNeutralColor{255, 255, 255, 255};
    engine::Color32 _colorBlindNeutralColor{255, 255, 255, 255};
    // By colour set ID: the mark on a node, and the picture of a unit.
    std::array<SpritePtr, MarkCount> _ownerMarks;
    std::array<SpritePtr, MarkCount> _unitMarks;

    // The palette of this engine's scene; null in scenes without one (they draw the standard look).
    [[nodiscard]] static PlayerPalette* Instance();

    [[nodiscard]] bool ColorBlind() const { return _colorBlind; }
    // Stores the choice ("COLOR_BLIND_PALETTE_PREF": 1 on, 0 off) and re-dresses the match.
    void SetColorBlind(bool colorBlind);
    // Counts the changes of look, so drawn things can tell they must look again.
    [[nodiscard]] std::uint32_t Version() const { return _version; }

    // The owner's mark pictures; null with the standard palette, for neutral nodes and for colour
    // sets beyond the marks.
    [[nodiscard]] const SpritePtr& OwnerMarkSprite(const PlayerController* owner) const;
    [[nodiscard]] const SpritePtr& UnitMarkSprite(const PlayerController* owner) const;
    [[nodiscard]] engine::Color32 NeutralColor() const {
        return _colorBlind ? _colorBlindNeutralColor : _standardNeutralColor;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ApplyTable();
    void RedressMatch();
    [[nodiscard]] const SpritePtr& MarkOf(const std::array<SpritePtr, MarkCount>& marks,
                                          const PlayerController* owner) const;

    bool _colorBlind = false;
    std::uint32_t _version = 0;
};

} // namespace tarvelle
