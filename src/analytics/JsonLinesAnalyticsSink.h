// The stand-in analytics service: appends one JSON line per event to a file.
#pragma once

#include "analytics/AnalyticsSink.h"

#include <chrono>
#include <filesystem>
#include <functional>

namespace tarvelle {

class JsonLinesAnalyticsSink final : public AnalyticsSink {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Each line: {"name": ..., "parameters": {...}, "time": "YYYY-MM-DDThh:mm:ss.mmmZ"}.
    JsonLinesAnalyticsSink(std::filesystem::path file, Clock clock);

    void CustomEvent(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) override;

    [[nodiscard]] const std::filesystem::path& File() const { return _file; }

private:
    std::filesystem::path _file;
    Clock _clock;
    bool _failureLogged = false;
};

} // namespace tarvelle
