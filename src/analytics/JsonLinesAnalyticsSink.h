// The stand-in analytics service: appends one JSON line per event to a file, which is rotated
// when it grows past MaxFileSize so a game that runs for years keeps its disk use bounded.
#pragma once

#include "analytics/AnalyticsSink.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace tarvelle {

class JsonLinesAnalyticsSink final : public AnalyticsSink {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    // Several thousand events; the file and its one rotated copy ("<name>.1") hold at most twice this.
    static constexpr std::uintmax_t MaxFileSize = 1024 * 1024;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Each line: {"name": ..., "parameters": {...}, "time": "YYYY-MM-DDThh:mm:ss.mmmZ"}.
    JsonLinesAnalyticsSink(std::filesystem::path file, Clock clock);

    void CustomEvent(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) override;

    [[nodiscard]] const std::filesystem::path& File() const { return _file; }

private:
    // Appends one line; false when it cannot (the reason is then in error).
    bool Append(const std::string& line, std::string& error) const;

    std::filesystem::path _file;
    Clock _clock;
    bool _failureLogged = false;
};

} // namespace tarvelle
