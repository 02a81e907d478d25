// The clocks of a frame: scaled game time, real time since start, frame count and the wall clock.
#pragma once

#include <chrono>
#include <functional>

namespace tarvelle::engine {

// Local calendar date and time of the wall clock.
struct LocalDateTime {
    int year = 1970;
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int dayOfYear = 1; // 1..366
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class Time {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    // The game speed: every scaled duration is the real one multiplied by it.
    float timeScale = 1.0f;
    // A longer real frame (a hitch, a breakpoint) counts as this long, so nothing jumps.
    float maximumDeltaTime = 1.0f / 3.0f;

    [[nodiscard]] float DeltaTime() const { return _deltaTime; }
    [[nodiscard]] float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    [[nodiscard]] double GameTime() const { return _time; }
    [[nodiscard]] double RealtimeSinceStartup() const { return _realtime; }
    [[nodiscard]] int FrameCount() const { return _frameCount; }

    [[nodiscard]] std::chrono::system_clock::time_point WallNow() const {
        return _wallClock ? _wallClock() : std::chrono::system_clock::now();
    }
    [[nodiscard]] LocalDateTime LocalNow() const { return ToLocal(WallNow()); }
    // Tests and simulations replace the wall clock; an empty clock restores the system's.
    void SetWallClock(WallClock clock) { _wallClock = std::move(clock); }

    static LocalDateTime ToLocal(std::chrono::system_clock::time_point when);

    // Called by the engine at the start of each frame with the real duration of the last one.
    void Advance(float realSeconds);

    // The clocks as they stand, for a replay to start a match at the same moment.
    struct Clocks {
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        double time = 0.0;
        double realtime = 0.0;
        int frameCount = 0;
        bool operator==(const Clocks&) const = default;
    };
    [[nodiscard]] Clocks GetClocks() const {
        return {_deltaTime, _unscaledDeltaTime, _time, _realtime, _frameCount};
    }
    void SetClocks(const Clocks& clocks) {
        _deltaTime = clocks.deltaTime;
        _unscaledDeltaTime = clocks.unscaledDeltaTime;
        _time = clocks.time;
        _realtime = clocks.realtime;
        _frameCount = clocks.frameCount;
    }

private:
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    double _time = 0.0;
    double _realtime = 0.0;
    int _frameCount = 0;
    WallClock _wallClock;
};

} // namespace tarvelle::engine
