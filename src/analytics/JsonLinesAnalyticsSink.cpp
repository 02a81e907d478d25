#include "analytics/JsonLinesAnalyticsSink.h"

#include "engine/Log.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

namespace tarvelle {

namespace {

std::string UtcText(std::chrono::system_clock::time_point when) {
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000 - (millis % 1000 < 0 ? 1 : 0));
    const long long fraction = ((millis % 1000) + 1000) % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, fraction);
    return text;
}

} // namespace

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path file, Clock clock)
    : _file(std::move(file)), _clock(std::move(clock)) {}

void JsonLinesAnalyticsSink::CustomEvent(std::string_view eventName,
                                         const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json line;
    line["name"] = eventName;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& p : parameters) {
        std::visit([&](const auto& v) { values[p.Name] = v; }, p.Value);
    }
    line["parameters"] = std::move(values);
    line["time"] = UtcText(_clock ? _clock() : std::chrono::system_clock::now());

    std::error_code ec;
    if (_file.has_parent_path()) {
        std::filesystem::create_directories(_file.parent_path(), ec);
    }
    std::ofstream out(_file, std::ios::app | std::ios::binary);
    out << line.dump() << '\n';
    out.flush();
    if (!out && !_failureLogged) {
        // Analytics must never stop the game; say it once and go on.
        _failureLogged = true;
        engine::Log::Warning("Analytics events cannot be written to " + _file.string() +
                             "; they are dropped.");
    }
}

} // namespace tarvelle
