// Token buckets by key (an address, an account): each key may spend a burst at once and earns
// its rate back over time. Buckets that have refilled are forgotten, so memory follows the keys
// active in the last moments, not every key ever seen.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tarvelle::server {

class RateLimiter {
public:
    // perSecond 0 lets everything through.
    RateLimiter(double perSecond, double burst) : _perSecond(perSecond), _burst(burst) {}

    // True when the key may go on; otherwise secondsToWait says when one more is allowed.
    bool Allow(const std::string& key, int& secondsToWait);

private:
    struct Bucket {
        double Tokens = 0.0;
        std::chrono::steady_clock::time_point Updated;
    };
    void ForgetFullBuckets(std::chrono::steady_clock::time_point now);

    double _perSecond;
    double _burst;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
    std::chrono::steady_clock::time_point _lastSweep;
};

} // namespace tarvelle::server
