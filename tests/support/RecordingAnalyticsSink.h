// An analytics sink that keeps every event in memory, installed on the live analytics service.
#pragma once

#include "analytics/AnalyticsService.h"
#include "analytics/AnalyticsSink.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvelle::testing {

// Events reaching the live analytics service are copied into a list in arrival order, which a test
// reads whole or filtered by name. They compare by value, and a failed GoogleTest assertion prints
// them in readable form. The service must exist before the sink is installed, and the returned
// reference is good only while the service keeps that sink.
struct RecordedEvent {
    std::string Name;
    std::vector<AnalyticsParameter> Parameters;

    bool operator==(const RecordedEvent&) const = default;
};

inline void PrintTo(const RecordedEvent& event, std::ostream* out) {
    *out << event.Name << "{";
    for (const AnalyticsParameter& p : event.Parameters) {
        *out << p.Name << "=";
        // A value that is not an int32 is read as a string; the quotes keep the text "5" apart
        // from the number 5.
        if (const auto* i = std::get_if<std::int32_t>(&p.Value)) {
            *out << *i;
        } else {
            *out << '"' << std::get<std::string>(p.Value) << '"';
        }
        *out << ";";
    }
    *out << "}";
}

class RecordingAnalyticsSink final : public AnalyticsSink {
public:
    void CustomEvent(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) override {
        // The name is only a view, so its characters are copied to outlive the call.
        Events.push_back({std::string(eventName), parameters});
    }

    // Replaces the sink of the live analytics service; the service owns the sink from then on.
    static RecordingAnalyticsSink& InstallOnLiveService() {
        AnalyticsService* service = AnalyticsService::Instance();
        if (service == nullptr) {
            throw std::logic_error("no live analytics service to record from");
        }
        auto sink = std::make_unique<RecordingAnalyticsSink>();
        // Taken before the move empties the pointer; the sink itself stays at the same address.
        RecordingAnalyticsSink& recording = *sink;
        service->Sink = std::move(sink);
        return recording;
    }

    // Returns copies, so the result stays valid when later events make Events reallocate.
    [[nodiscard]] std::vector<RecordedEvent> Named(std::string_view name) const {
        std::vector<RecordedEvent> out;
        for (const RecordedEvent& event : Events) {
            if (event.Name == name) {
                out.push_back(event);
            }
        }
        return out;
    }

    std::vector<RecordedEvent> Events;
};

} // namespace tarvelle::testing
