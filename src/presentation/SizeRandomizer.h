// Gives a decoration a random size once, so repeated pieces do not look stamped.
#pragma once

#include "engine/Component.h"

namespace tarvelle {

class SizeRandomizer final : public engine::Component {
public:
    float MinScale = 0.2f;
    float MaxScale = 1.0f;

protected:
    void Start() override;
};

} // namespace tarvelle
