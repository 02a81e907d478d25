#include "platform/loop/FramePacer.h"

#include <algorithm>

namespace tarvelle::platform {

FramePacer::FramePacer(FramePacing pacing, double now)
    : _pacing(pacing), _lastBegin(now), _nextDue(now), _lastActivity(now) {}

double FramePacer::FrameBudget(int targetFrameRate) {
    return 1.0 / (targetFrameRate > 0 ? targetFrameRate : DefaultFrameRate);
}

float FramePacer::BeginFrame(double now, int targetFrameRate) {
    if (_pacing == FramePacing::Fixed) {
        _lastBegin = now;
        _nextDue = now;
        return FixedFrameSeconds;
    }
    if (_resting) {
        // Time stands still while resting: the frame still runs (answers, the window's size) but
        // nothing moves, so nothing is drawn.
        _lastBegin = now;
        _nextDue = now + FrameBudget(RestFrameRate);
        return 0.0f;
    }
    const double elapsed = std::max(0.0, now - _lastBegin);
    _lastBegin = now;
    double budget = FrameBudget(targetFrameRate);
    if (_menuShown) {
        budget = std::max(budget, FrameBudget(MenuFrameRate));
    }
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

void FramePacer::EndFrame(double now, bool menuShown, bool pictureChanged) {
    _menuShown = menuShown;
    if (_pacing == FramePacing::Fixed) {
        return;
    }
    if (!menuShown) {
        EndRest(now);
        _lastActivity = now;
        return;
    }
    if (_resting) {
        if (pictureChanged) {
            EndRest(now);
            _lastActivity = now;
        }
        return;
    }
    _resting = now - _lastActivity >= IdleSecondsBeforeRest;
}

void FramePacer::Wake(double now) {
    _lastActivity = now;
    EndRest(now);
    _nextDue = now;
}

void FramePacer::EndRest(double now) {
    if (_resting) {
        _resting = false;
        // The rest is no frame's time: the first frame after it is a short one.
        _lastBegin = now;
    }
}

} // namespace tarvelle::platform
