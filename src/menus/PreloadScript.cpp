/*
 * Hands over to another scene by its index on start.
 */
#include "menus/PreloadScript.h"

#include "engine/Engine.h"

namespace tarvelle {

void PreloadScript::Start() {
    GetEngine().LoadScene(GameSceneBuildIndex);
}

} // namespace tarvelle
