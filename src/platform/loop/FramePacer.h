// How long each frame of a window lasts and when the next one begins. Scripted runs and
// screenshots step fixed frames of 1/60 s as fast as the machine goes, so a script gives the same
// run every time; a played window steps the real time that passed and holds itself to the
// platform's target frame rate. Shared by the desktop windows (which wait for the next frame) and
// the browser (whose page offers animation frames at the display's rate, some of them skipped).
#pragma once

namespace tarvelle::platform {

enum class FramePacing {
    // Frames of the real time that passed, at the target frame rate.
    RealTime,
    // Frames of FramePacer::FixedFrameSeconds each, one after the other.
    Fixed,
};

class FramePacer {
public:
    static constexpr float FixedFrameSeconds = 1.0f / 60.0f;
    // What a target frame rate of zero or less (the platform's default) stands for.
    static constexpr int DefaultFrameRate = 60;

    // now: the clock's reading in seconds when the loop starts.
    FramePacer(FramePacing pacing, double now);

    [[nodiscard]] FramePacing Pacing() const { return _pacing; }
    [[nodiscard]] static double FrameBudget(int targetFrameRate);

    // Starts the frame at now; returns the real seconds it steps: the fixed frame, or the time
    // since the last frame began.
    float BeginFrame(double now, int targetFrameRate);
    // How long the loop waits after a frame before it begins the next: until the next frame is
    // due at the target rate, never for fixed frames.
    [[nodiscard]] double SecondsUntilNextFrame(double now) const;
    // For a loop the display drives, offered a frame every offerInterval seconds: whether the frame
    // offered now is better skipped because the next offer comes nearer the time the frame is due.
    [[nodiscard]] bool SkipOffer(double now, double offerInterval) const;
    // Forgets the time since the last frame: time the window spent hidden is no frame's.
    void Resume(double now);

private:
    FramePacing _pacing;
    double _lastBegin;
    double _nextDue;
};

} // namespace tarvelle::platform
