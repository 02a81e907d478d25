// The colour table and the colour the player chose; applies a stored choice when the scene starts.
// The menu panels that change the choice come with the menus.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "match/PlayerColor.h"

#include <cstdint>
#include <vector>

namespace tarvelle {

class LevelController;

class ColorSelector final : public engine::Component {
public:
    static constexpr const char* _prefColor = "PREF_COLOR";

    // Set when the scene is built: colour set i carries ID i.
    std::vector<PlayerColor> PlayerColors;
    LevelController* _levelController = nullptr;

    std::int32_t SelectedColorIndex = 0;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ReactOnGameStateChange();

    engine::EventConnection _gameStateConnection;
};

} // namespace tarvelle
