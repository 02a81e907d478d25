/*
 * Advances the frame clocks from one measured duration and converts wall-clock times to local
 * calendar fields.
 */
#include "engine/Time.h"

#include <algorithm>
#include <ctime>

namespace tarvelle::engine {

void Time::Advance(float realSeconds) {
    realSeconds = std::max(realSeconds, 0.0f);
    // Real time is added before the cap, so it keeps the full length of a slow frame. With the
    // defaults and timeScale 0.5, a 2 second frame adds 2 to real time but about 0.167 to game
    // time.
    _realtime += realSeconds;
    _unscaledDeltaTime = std::min(realSeconds, maximumDeltaTime);
    _deltaTime = _unscaledDeltaTime * std::max(timeScale, 0.0f);
    _time += _deltaTime;
    ++_frameCount;
}

LocalDateTime Time::ToLocal(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto sinceEpoch = when.time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    LocalDateTime result;
    // std::tm counts years from 1900, and months and days of the year from 0.
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.dayOfYear = local.tm_yday + 1;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    result.second = local.tm_sec;
    result.millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
    return result;
}

} // namespace tarvelle::engine
