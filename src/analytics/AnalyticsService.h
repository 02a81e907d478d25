// Holds the analytics sink of a running game; the game manager's object carries it across scenes.
#pragma once

#include "analytics/AnalyticsSink.h"
#include "engine/Component.h"

#include <memory>

namespace tarvelle {

class AnalyticsService final : public engine::Component {
public:
    // The live service of the current engine, if any.
    [[nodiscard]] static AnalyticsService* Instance();

    std::unique_ptr<AnalyticsSink> Sink;

protected:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace tarvelle
