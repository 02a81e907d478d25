// Signs the player in to the game service and passes progress to the cloud save.
// This build has no game service yet: it keeps its single instance and saves nothing.
#pragma once

#include "engine/Component.h"

namespace tarvelle {

class GpgsAuthenticator final : public engine::Component {
public:
    [[nodiscard]] static GpgsAuthenticator* Instance();

    void SaveGame() {}

protected:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace tarvelle
