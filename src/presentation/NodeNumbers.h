// Whether every node shows its strength as a number whatever the sound does: the units of an owned
// node, the shields of a neutral one. A stored choice of the player, on until switched off; off,
// the count shows only while the sound is muted, as it always did.
#pragma once

#include "engine/Component.h"

namespace tarvelle {

class NodeNumbers final : public engine::Component {
public:
    static constexpr const char* _prefNodeNumbers = "NODE_NUMBERS_PREF";

    // The switch of this engine's scene; null in scenes without one.
    [[nodiscard]] static NodeNumbers* Instance();
    // What the nodes of the current scene follow: the switch, or the default where there is none.
    [[nodiscard]] static bool ShownEverywhere();

    [[nodiscard]] bool Shown() const { return _shown; }
    // Stores the choice ("NODE_NUMBERS_PREF": 1 on, 0 off) and redraws the numbers of the match.
    void SetShown(bool shown);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool _shown = true;
};

} // namespace tarvelle
