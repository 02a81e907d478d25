/*
 * Hands its Level to the game manager once, on waking.
 */
#include "scenes/OpeningLevel.h"

#include "profile/GameManager.h"

namespace tarvelle {

void OpeningLevel::Awake() {
    GameManager::Require().SetSelectedLevel(Level);
}

} // namespace tarvelle
