// The authored wording of the tutorials of levels 1 to 3, one array per level; the scene's hint
// cards are written from them.
#pragma once

#include "engine/Component.h"

#include <string>
#include <vector>

namespace tarvelle {

class TutorialTexts final : public engine::Component {
public:
    [[nodiscard]] static TutorialTexts* Instance();

    // ----- set when the scene is built
    std::vector<std::string> Level1;
    std::vector<std::string> Level2;
    std::vector<std::string> Level3;

protected:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace tarvelle
