// Draws a unit in its owner's shape while the colour-blind palette is on, and as the plain drop
// otherwise. It looks again whenever the unit's owner or the palette's look changes, after the
// frame's updates, so a unit sent this frame is drawn right from its first picture.
#pragma once

#include "engine/Component.h"
#include "engine/Sprite.h"

#include <cstdint>
#include <memory>

namespace tarvelle::engine {
class SpriteRenderer;
}

namespace tarvelle {

class PlayerController;
class PlayerPalette;
class UnitController;

class UnitOwnerMark final : public engine::Component {
public:
    // ----- set in the unit template
    engine::SpriteRenderer* _drop = nullptr;
    // The unit on the same object when unset.
    UnitController* _unit = nullptr;

    [[nodiscard]] bool Marked() const { return _marked; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    std::shared_ptr<const engine::Sprite> _plainDrop;
    PlayerPalette* _palette = nullptr;
    const PlayerController* _shownOwner = nullptr;
    std::uint32_t _shownVersion = 0;
    bool _marked = false;
};

} // namespace tarvelle
