#include "platform/loop/FramePacer.h"

#include <algorithm>

namespace tarvelle::platform {

FramePacer::FramePacer(FramePacing pacing, double now) : _pacing(pacing), _lastBegin(now), _nextDue(now) {}

double FramePacer::FrameBudget(int targetFrameRate) {
    return 1.0 / (targetFrameRate > 0 ? targetFrameRate : DefaultFrameRate);
}

float FramePacer::BeginFrame(double now, int targetFrameRate) {
    if (_pacing == FramePacing::Fixed) {
        _lastBegin = now;
        _nextDue = now;
        return FixedFrameSeconds;
    }
    const double elapsed = std::max(0.0, now - _lastBegin);
    _lastBegin = now;
    const double budget = FrameBudget(targetFrameRate);
    // Frames are due on a schedule, so waits cut to whole milliseconds and animation frames that
    // fall between two due times average out to the target rate. A frame late by more than a whole
    // frame starts a new schedule instead of bunching up frames to catch up.
    _nextDue = now - _nextDue > budget ? now + budget : _nextDue + budget;
    return static_cast<float>(elapsed);
}

double FramePacer::SecondsUntilNextFrame(double now) const {
    return _pacing == FramePacing::Fixed ? 0.0 : std::max(0.0, _nextDue - now);
}

bool FramePacer::SkipOffer(double now, double offerInterval) const {
    return _pacing == FramePacing::RealTime && _nextDue - now > offerInterval / 2.0;
}

void FramePacer::Resume(double now) {
    _lastBegin = now;
    _nextDue = now;
}

} // namespace tarvelle::platform
