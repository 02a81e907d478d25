// A computer opponent: plans at the pace of its difficulty and gives its nodes targets.
// This build's opponents stay idle; the match calls them where they would act.
#pragma once

#include "engine/Component.h"

namespace tarvelle {

class RandomTargetAi final : public engine::Component {
public:
    void Reset() {}
};

} // namespace tarvelle
