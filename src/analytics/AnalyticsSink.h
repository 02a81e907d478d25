// Where analytics events go: the platform's analytics service, or a stand-in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvelle {

struct AnalyticsParameter {
    std::string Name;
    std::variant<std::int32_t, std::string> Value;

    bool operator==(const AnalyticsParameter&) const = default;
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    // Parameters in the order the event lists them. The service's answer is not awaited.
    virtual void CustomEvent(std::string_view eventName,
                             const std::vector<AnalyticsParameter>& parameters) = 0;
};

} // namespace tarvelle
