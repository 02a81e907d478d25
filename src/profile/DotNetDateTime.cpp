#include "profile/DotNetDateTime.h"

#include <ctime>

namespace tarvelle {

namespace {

using TickDuration = std::chrono::duration<std::int64_t, std::ratio<1, DotNetDateTime::TicksPerSecond>>;

} // namespace

bool DotNetDateTime::IsValid() const {
    const auto kind = static_cast<std::uint8_t>(Kind);
    return Ticks >= 0 && Ticks <= MaxTicks && kind <= static_cast<std::uint8_t>(DateTimeKind::Local);
}

DotNetDateTime DotNetDateTime::FromLocalTime(std::chrono::system_clock::time_point wallClock,
                                             std::chrono::seconds utcOffset) {
    // The system clock spans a few centuries around 1970, far inside the range of ticks, so
    // neither the sum nor the conversion can leave it.
    const auto sinceEpoch = std::chrono::floor<TickDuration>(wallClock.time_since_epoch()) +
                            std::chrono::duration_cast<TickDuration>(utcOffset);
    DotNetDateTime result;
    result.Ticks = UnixEpochTicks + sinceEpoch.count();
    result.Kind = DateTimeKind::Local;
    return result;
}

DotNetDateTime DotNetDateTime::LocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    std::chrono::seconds offset{0};
    if (::localtime_r(&seconds, &local) != nullptr) {
        offset = std::chrono::seconds(local.tm_gmtoff);
    }
    return FromLocalTime(now, offset);
}

} // namespace tarvelle
