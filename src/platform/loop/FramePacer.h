// How long each frame of a window lasts and when the next one begins. Scripted runs and
// screenshots step fixed frames of 1/60 s as fast as the machine goes, so a script gives the same
// run every time; a played window steps the real time that passed and holds itself to the
// platform's target frame rate. Shared by the desktop windows (which wait for the next frame) and
// the browser (whose page offers animation frames at the display's rate, some of them skipped).
//
// A played window rests on menus (no match runs): at most MenuFrameRate frames a second, and once
// no input came for IdleSecondsBeforeRest, frames of no length at RestFrameRate, so nothing on
// screen moves and the renderer, which draws only a changed picture, draws nothing. Input, or a
// picture that changes all the same (an answer that opens a panel), ends the rest at once.
// Scripted runs never rest: their frames stay what the script counts on.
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
    static constexpr int MenuFrameRate = 30;
    static constexpr int RestFrameRate = 10;
    static constexpr double IdleSecondsBeforeRest = 5.0;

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

    // After each frame: whether the game shows a menu (no match runs) and whether the frame drew
    // a changed picture.
    void EndFrame(double now, bool menuShown, bool pictureChanged);
    // Input came: the next frame is due at once, and a rest ends.
    void Wake(double now);
    // Frames of no length are stepped now.
    [[nodiscard]] bool Resting() const { return _resting; }

private:
    void EndRest(double now);

    FramePacing _pacing;
    double _lastBegin;
    double _nextDue;
    double _lastActivity;
    bool _menuShown = false;
    bool _resting = false;
};

} // namespace tarvelle::platform
