// Ends a pooled conquer animation after it has played, so its pool can use it again.
#pragma once

#include "engine/Component.h"

namespace tarvelle {

class ConquerAnimTimer final : public engine::Component {
public:
    float Duration = 0.8f;

protected:
    void OnEnable() override;
};

} // namespace tarvelle
