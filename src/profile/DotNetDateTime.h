// A date-time as the profile file stores it: 100 ns ticks since 0001-01-01 00:00 and a kind
// that says whether the ticks count UTC, local clock time or neither.
#pragma once

#include <chrono>
#include <cstdint>

namespace tarvelle {

// Stored as its integer in the top two bits of a stored date-time.
enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct DotNetDateTime {
    // The largest tick count a date-time can hold: 9999-12-31 23:59:59.9999999.
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
    // Ticks of 1970-01-01 00:00, the start of the system clock's count.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;

    std::int64_t Ticks = 0;
    DateTimeKind Kind = DateTimeKind::Unspecified;

    [[nodiscard]] bool IsValid() const;

    // The local clock time at wallClock for a place whose clock runs utcOffset ahead of UTC.
    [[nodiscard]] static DotNetDateTime FromLocalTime(std::chrono::system_clock::time_point wallClock,
                                                      std::chrono::seconds utcOffset);

    // The current local date-time, with the system's UTC offset at this moment.
    [[nodiscard]] static DotNetDateTime LocalNow();

    bool operator==(const DotNetDateTime&) const = default;
};

} // namespace tarvelle
