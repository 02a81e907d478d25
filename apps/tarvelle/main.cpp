// The game program: a window, its renderer and sound, and the frame loop.
#include "GameOptions.h"
#include "GameReport.h"
#include "GameStart.h"
#include "InputScript.h"
#include "ScriptedWindowInput.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "platform/audio/OpenAlAudio.h"
#include "platform/gl/GlRenderer.h"
#include "platform/http/ThreadedHttpTransport.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlWindow.h"
#include "services/network/NetworkGameService.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace tarvelle;

// Screenshots and scripted runs step frames of this length.
constexpr float FixedFrameSeconds = 1.0f / 60.0f;

void WriteReport(const app::GameOptions& options, engine::Engine& engine, long long frames) {
    if (options.report.empty()) {
        return;
    }
    try {
        engine::files::WriteTextAtomic(options.report, app::GameReport(engine, frames).dump(2) + "\n");
    } catch (const std::exception& e) {
        engine::Log::Error("The report cannot be written: " + std::string(e.what()));
    }
}

int Run(const app::GameOptions& options) {
    // Read first: a broken script ends the run before a window opens.
    const app::InputScript script =
        options.input.empty() ? app::InputScript{} : app::InputScript::Load(options.input);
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

    engine::EngineConfig config;
    config.dataFolder = options.dataDir.empty() ? platform::SdlPlatform::UserDataFolder() : options.dataDir;
    config.seed = options.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    engine::Engine engine(config);
    engine.SetPlatform(std::make_unique<platform::SdlPlatform>());
    window.UpdateScreen(engine);
    app::LogPlatformAndScreen(engine);

    platform::GlRenderer renderer(platform::RenderAssets::DefaultFontFile(engine.GetResources().Root()));
    engine.SetRenderer(&renderer);
    platform::OpenAlAudio audio;

    if (options.service) {
        engine::Settings& settings = engine.GetSettings();
        if (*options.service == "local") {
            settings.DeleteKey(NetworkGameService::ServerUrlPref);
        } else {
            settings.SetString(NetworkGameService::ServerUrlPref, *options.service);
        }
        // Written at once: a choice made on the command line is no burst of changes to wait out,
        // and a game closed or killed before the next settings write still keeps it.
        try {
            settings.Save();
        } catch (const engine::FileError& e) {
            engine::Log::Error(std::string("The game service choice could not be stored: ") + e.what());
        }
    }
    GameSceneOptions sceneOptions;
    sceneOptions.showFps = options.fps;
    sceneOptions.transport = platform::ThreadedHttpTransport::Factory();
    app::OpenGameScenes(engine, sceneOptions);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    long long framesRun = 0;
    int status = 0;
    for (int frame = 1;; ++frame) {
        try {
            app::PostScripted(script, frame, window, [&engine](const app::ScriptPosition& position) {
                return app::ScreenPointOf(engine, position);
            });
        } catch (const app::InputScriptError& e) {
            // The report still tells where the script went wrong.
            engine::Log::Error(std::string(e.what()) + " (frame " + std::to_string(frame) + ")");
            status = 1;
            break;
        }
        const platform::WindowRequests requests = window.PumpEvents(engine);
        if (requests.quit || engine.GetPlatform().QuitRequested()) {
            break;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float elapsed =
            static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
        last = now;
        engine.Step(fixedFrames ? FixedFrameSeconds : elapsed);
        audio.Sync(engine);
        ++framesRun;
        if (screenshot && frame >= lastFrame) {
            const bool written = renderer.WritePng(options.screenshot);
            if (written) {
                engine::Log::Info("Wrote " + options.screenshot.string() + " (" +
                                  std::to_string(engine.GetScreen().width) + " x " +
                                  std::to_string(engine.GetScreen().height) + ", " +
                                  std::to_string(renderer.LastFrame().drawCalls) + " draw calls).");
            }
            status = written ? 0 : 1;
            break;
        }
        if (lastFrame > 0 && frame >= lastFrame) {
            break;
        }
        window.Swap();
        // Without vertical sync the loop would spin; hold it to the target frame rate (60 by default).
        const int target =
            engine.GetPlatform().TargetFrameRate() > 0 ? engine.GetPlatform().TargetFrameRate() : 60;
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
        const double budget = 1.0 / target;
        if (!fixedFrames && spent < budget) {
            SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
    }
    WriteReport(options, engine, framesRun);
    engine.Shutdown();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = app::ParseGameOptions(args);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << *error << "\n" << app::GameUsage();
        return 2;
    }
    const auto& options = std::get<app::GameOptions>(parsed);
    if (options.help) {
        std::cout << app::GameUsage();
        return 0;
    }
    int status = 1;
    try {
        status = Run(options);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
    SDL_Quit();
    return status;
}
