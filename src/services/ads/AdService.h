// What the game asks of an advertising service: named placements, whether one is ready, and
// rewarded videos whose end is reported later, on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace tarvelle {

// How a shown ad ended.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// "Failed", "Skipped" or "Finished": the names the reports carry.
[[nodiscard]] std::string_view ShowResultName(ShowResult result);

// What a placement holds right now; only some contents are ads that can be shown.
class AdPlacementContent {
public:
    using FinishCallback = std::function<void(ShowResult)>;

    virtual ~AdPlacementContent() = default;
    [[nodiscard]] virtual bool IsShowableAd() const = 0;
    // Starts the ad. The callback runs exactly once, in a later frame, never inside this call.
    virtual void Show(FinishCallback onFinish) = 0;
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual void Initialize(std::string_view gameId, bool testMode) = 0;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    [[nodiscard]] virtual bool IsReady(std::string_view placementId) const = 0;
    // None for a placement the service does not know.
    [[nodiscard]] virtual std::shared_ptr<AdPlacementContent>
    GetPlacementContent(std::string_view placementId) = 0;
};

} // namespace tarvelle
