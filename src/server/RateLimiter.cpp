/*
 * Buckets are refilled only when their key is used again, from the time that has passed, so no
 * timer is needed. One mutex guards the map and the sweep time.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace tarvelle::server {

bool RateLimiter::Allow(const std::string& key, int& secondsToWait) {
    secondsToWait = 0;
    if (_perSecond <= 0.0) {
        return true;
    }
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(_mutex);
    if (now - _lastSweep > std::chrono::seconds(30)) {
        ForgetFullBuckets(now);
        _lastSweep = now;
    }
    auto [it, added] = _buckets.try_emplace(key, Bucket{_burst, now});
    Bucket& bucket = it->second;
    const double elapsed = std::chrono::duration<double>(now - bucket.Updated).count();
    // At 50 per second with a burst of 100, an empty bucket holds 10 after 0.2 s and stops at 100.
    bucket.Tokens = std::min(_burst, bucket.Tokens + elapsed * _perSecond);
    bucket.Updated = now;
    if (bucket.Tokens >= 1.0) {
        bucket.Tokens -= 1.0;
        return true;
    }
    secondsToWait = std::max(1, static_cast<int>(std::ceil((1.0 - bucket.Tokens) / _perSecond)));
    return false;
}

// Call with _mutex held. A full bucket equals a new one, so erasing it changes no answer.
void RateLimiter::ForgetFullBuckets(std::chrono::steady_clock::time_point now) {
    for (auto it = _buckets.begin(); it != _buckets.end();) {
        const double elapsed = std::chrono::duration<double>(now - it->second.Updated).count();
        if (it->second.Tokens + elapsed * _perSecond >= _burst) {
            it = _buckets.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace tarvelle::server
