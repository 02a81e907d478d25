/*
 * Joins the finished objects of a scene by writing pointers to them into one another's fields; it
 * creates nothing itself. The level builder and the match controller point at each other, and the
 * selectors and the slider display point back at the controller, so all of them must exist before
 * this runs.
 */
#include "engine/AudioSource.h"
#include "levels/LevelBuilder.h"
#include "match/LevelController.h"
#include "menus/BonusNodeSelector.h"
#include "menus/ColorSelector.h"
#include "menus/GameModeSelector.h"
#include "menus/SliderDisplayScript.h"
#include "profile/GameManager.h"
#include "scenes/SceneBuilders.h"

namespace tarvelle {

void WireScene(const SceneReferences& refs) {
    // Throws before the first assignment, so an incomplete scene stays wholly unwired. It also
    // names all the gaps at once, where the Get calls below would stop at the first.
    refs.Check();

    GameManager& manager = refs.gameManager.Get();
    manager._playGames = &refs.playGames.Get();
    manager.audioMixer = refs.mixer;

    LevelBuilder& builder = refs.levelBuilder.Get();
    LevelController& controller = refs.levelController.Get();
    builder._nodessContainer = &refs.nodesContainer.Get();
    builder._edgesContainer = &refs.edgesContainer.Get();
    builder._levelParams = &refs.levelParams.Get();
    builder._levelController = &controller;

    refs.levelControllerAudio.Get().outputMixer = refs.mixer;
    controller._unitsPool = &refs.unitsPool.Get();
    controller._unitDeadParticlePool = &refs.unitDeadParticlePool.Get();
    controller._nodeConquerAnimPool = &refs.conquerAnimPool.Get();
    controller._players = refs.players;
    controller._cameraController = &refs.cameraController.Get();
    controller._levelBuilder = &builder;
    controller._inputController = &refs.inputController.Get();
    controller._audioSource = &refs.levelControllerAudio.Get();
    controller._colorSelector = &refs.colorSelector.Get();
    controller._aiManager = &refs.aiManager.Get();
    controller._bonusNodeTutorialPanel = &refs.bonusNodeTutorialPanel.Get();
    refs.colorSelector.Get()._levelController = &controller;
    refs.gameModeSelector.Get()._levelController = &controller;
    refs.bonusNodeSelector.Get()._levelController = &controller;
    SliderDisplayScript& sliderDisplay = refs.sliderDisplay.Get();
    sliderDisplay._levelController = &controller;
    sliderDisplay._gameModeSelector = &refs.gameModeSelector.Get();
    sliderDisplay._bonusNodeSelector = &refs.bonusNodeSelector.Get();

    manager._levelController = &controller;
    // Empty unless a manager was kept from an earlier load. It comes last, so the controller it is
    // handed already has its references set.
    if (GameManager* survivor = refs.survivingManager.GetIfAny()) {
        survivor->FollowReloadedScene(controller);
    }
}

} // namespace tarvelle
