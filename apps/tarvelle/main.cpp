// The game program: a window, its renderer and sound, and the frame loop.
#include "GameOptions.h"
#include "GameReport.h"
#include "GameStart.h"
#include "InputScript.h"
#include "ScriptedWindowInput.h"
#include "WatchSession.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "measure/LevelPreparer.h"
#include "platform/audio/OpenAlAudio.h"
#include "platform/gl/GlRenderer.h"
#include "platform/http/ThreadedHttpTransport.h"
#include "platform/sdl/SdlFrameLoop.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlWindow.h"
#include "replay/ReplayFile.h"
#include "services/network/NetworkGameService.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tarvelle;

// False when a report was asked for and could not be written: the run then fails.
bool WriteReportJson(const app::GameOptions& options, const nlohmann::ordered_json& report) {
    if (options.report.empty()) {
        return true;
    }
    try {
        engine::files::WriteTextAtomic(options.report, report.dump(2) + "\n");
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("The report cannot be written: " + std::string(e.what()));
        return false;
    }
}

bool WriteReport(const app::GameOptions& options, engine::Engine& engine, long long frames, long long framesDrawn) {
    if (options.report.empty()) {
        return true;
    }
    nlohmann::ordered_json report;
    try {
        report = app::GameReport(engine, frames);
    } catch (const std::exception& e) {
        engine::Log::Error("The report cannot be written: " + std::string(e.what()));
        return false;
    }
    report["framesDrawn"] = framesDrawn;
    report["watching"] = nullptr;
    return WriteReportJson(options, report);
}

// The replay named on the command line; a file that is no replay ends the run before a window opens.
std::optional<replay::Replay> LoadReplay(const app::GameOptions& options) {
    if (options.replay.empty()) {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = engine::files::ReadTextIfPresent(options.replay);
    if (!bytes) {
        throw replay::ReplayFileError("There is no replay file " + options.replay.string() + ".");
    }
    try {
        return replay::ReplayFile::Decode(*bytes);
    } catch (const replay::ReplayFileError& e) {
        throw replay::ReplayFileError(options.replay.string() + ": " + e.what());
    }
}

int Run(const app::GameOptions& options) {
    // Read first: a broken script or replay ends the run before a window opens.
    const app::InputScript script =
        options.input.empty() ? app::InputScript{} : app::InputScript::Load(options.input);
    const std::optional<replay::Replay> replayFile = LoadReplay(options);
    const bool screenshot = !options.screenshot.empty();
    // Screenshots and scripts step frames of a fixed length, so a run is the same every time.
    const bool fixedFrames = screenshot || !options.input.empty();
    int lastFrame = options.frames;
    if (lastFrame == 0 && !options.input.empty()) {
        lastFrame = script.LastFrame() + 1;
    }

    platform::WindowOptions windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.vsync = !fixedFrames;
    platform::SdlWindow window(windowOptions);
    platform::FrameLoopOptions loopOptions;
    loopOptions.pacing = fixedFrames ? platform::FramePacing::Fixed : platform::FramePacing::RealTime;
    loopOptions.lastFrame = lastFrame;
    loopOptions.screenshot = options.screenshot;
    platform::FrameLoopHooks hooks;
    // The window's engine of the moment (the game's, or a replay's while one is watched).
    engine::Engine* scripted = nullptr;
    int frameOffset = 0;
    hooks.beforeEvents = [&](int frame) {
        try {
            app::PostScripted(script, frameOffset + frame, window, [&scripted](const app::ScriptPosition& position) {
                return app::ScreenPointOf(*scripted, position);
            });
            return true;
        } catch (const app::InputScriptError& e) {
            // The report still tells where the script went wrong.
            engine::Log::Error(std::string(e.what()) + " (frame " + std::to_string(frameOffset + frame) + ")");
            return false;
        }
    };

    if (replayFile) {
        platform::GlRenderer renderer(platform::RenderAssets::DefaultFontFile(engine::Resources::FindPackagedRoot()));
        platform::OpenAlAudio audio;
        const app::WatchOutcome watched = app::WatchReplay(window, renderer, audio, *replayFile, loopOptions, hooks,
                                                           [&scripted](engine::Engine& e) { scripted = &e; });
        int status = watched.loop.status;
        if (watched.report && !WriteReportJson(options, *watched.report)) {
            status = 1;
        }
        return status;
    }

    engine::EngineConfig config;
    config.dataFolder = options.dataDir.empty() ? platform::SdlPlatform::UserDataFolder() : options.dataDir;
    config.writeFilesInBackground = true;
    config.seed = options.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    engine::Engine engine(config);
    engine.SetPlatform(std::make_unique<platform::SdlPlatform>());
    window.UpdateScreen(engine);
    app::LogPlatformAndScreen(engine);

    platform::GlRenderer renderer(platform::RenderAssets::DefaultFontFile(engine.GetResources().Root()));
    // A still screen costs no drawing: the window keeps showing the last picture.
    renderer.SetDrawOnlyChanges(true);
    engine.SetRenderer(&renderer);
    platform::OpenAlAudio audio;

    if (options.service) {
        engine::Settings& settings = engine.GetSettings();
        if (*options.service == "local") {
            settings.DeleteKey(NetworkGameService::ServerUrlPref);
        } else {
            settings.SetString(NetworkGameService::ServerUrlPref, *options.service);
        }
        // Handed to the writer at once: a choice made on the command line is no burst of changes
        // to wait out, and a game closed or killed before the next settings write still keeps it.
        if (!settings.FilePath().empty()) {
            engine.Writer().WriteFile(settings.FilePath(), settings.TakeTextToWrite(),
                                      engine::files::FileAccess::Everyone,
                                      [&settings](const std::optional<std::string>& failure) {
                                          if (failure) {
                                              settings.MarkDirty();
                                              engine::Log::Error("The game service choice could not be stored: " +
                                                                 *failure);
                                          }
                                      });
        }
    }
    scripted = &engine;
    std::optional<replay::Replay> toWatch;
    int frameNow = 0;
    GameSceneOptions sceneOptions;
    sceneOptions.showFps = options.fps;
    sceneOptions.transport = platform::ThreadedHttpTransport::Factory();
    // Generated levels are made and calibrated on a worker thread, seeded from the game's seed.
    sceneOptions.levelPreparation =
        std::make_shared<sim::LevelPreparer>(sim::LevelPreparer::Mode::WorkerThread, config.seed);
    sceneOptions.watchReplay = [&toWatch](const replay::Replay& watched) { toWatch = watched; };
    app::OpenGameScenes(engine, sceneOptions);

    const auto outerEvents = hooks.beforeEvents;
    hooks.beforeEvents = [&](int frame) {
        frameNow = frame;
        // A script's run ends at its last frame, counting the frames a replay took (a screenshot
        // run takes its picture at the loop's own last frame).
        if (lastFrame > 0 && !screenshot && frameOffset + frame > lastFrame) {
            engine.GetPlatform().Quit();
        }
        return outerEvents(frame);
    };
    int watchStatus = 0;
    std::optional<nlohmann::ordered_json> watchedReport;
    hooks.afterStep = [&] {
        audio.Sync(engine);
        if (!toWatch) {
            return;
        }
        // Watched after the frame that asked for it; a script goes on counting its frames inside.
        const replay::Replay watched = std::move(*toWatch);
        toWatch.reset();
        // The game's own frames stand still meanwhile: after the replay the script's frames go on
        // from where the replay left them, so no event of the script comes twice.
        const int outerOffset = frameOffset;
        const int start = outerOffset + frameNow;
        platform::FrameLoopOptions inner = loopOptions;
        inner.lastFrame = loopOptions.lastFrame > 0 ? std::max(loopOptions.lastFrame - start, 1) : 0;
        platform::FrameLoopHooks innerHooks;
        innerHooks.beforeEvents = [&, start](int frame) {
            frameOffset = start;
            return outerEvents(frame);
        };
        const app::WatchOutcome outcome = app::WatchReplay(window, renderer, audio, watched, inner, innerHooks,
                                                           [&scripted](engine::Engine& e) { scripted = &e; });
        scripted = &engine;
        frameOffset = outerOffset + static_cast<int>(outcome.loop.framesRun);
        watchStatus = outcome.loop.status;
        watchedReport = outcome.report;
        if (outcome.windowClosed || (inner.lastFrame > 0 && outcome.loop.framesRun >= inner.lastFrame)) {
            engine.GetPlatform().Quit();
        }
    };
    const platform::FrameLoopOutcome outcome =
        platform::SdlFrameLoop::Run(window, engine, renderer, loopOptions, hooks);
    int status = outcome.status != 0 ? outcome.status : watchStatus;
    // A run that ended while a replay was watched reports the replay's scene.
    if (watchedReport ? !WriteReportJson(options, *watchedReport)
                      : !WriteReport(options, engine, outcome.framesRun, renderer.FramesDrawn())) {
        status = 1;
    }
    engine.Shutdown();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = app::ParseGameOptions(args);
    // Bad arguments print to the error stream and exit with 2, which keeps them apart from a
    // failed run's 1.
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << *error << "\n" << app::GameUsage();
        return 2;
    }
    const auto& options = std::get<app::GameOptions>(parsed);
    if (options.help) {
        std::cout << app::GameUsage();
        return 0;
    }
    // Starts as failure, so an exception leaving Run ends the program with 1.
    int status = 1;
    try {
        status = Run(options);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
    // Comes after Run has returned or thrown, when its window and audio objects are already
    // destroyed.
    SDL_Quit();
    return status;
}
