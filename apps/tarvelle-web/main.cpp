// The game in a browser: the page's canvas with the WebGL renderer, sound from the first touch,
// the frame loop on the browser's animation frames, and the report page scripts read.
#include "FrameBench.h"
#include "WebWatch.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "measure/LevelPreparer.h"
#include "measure/TemporaryFolder.h"
#include "platform/audio/OpenAlAudio.h"
#include "platform/gl/GlRenderer.h"
#include "platform/loop/FramePacer.h"
#include "platform/web/FetchHttpTransport.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebPlatform.h"
#include "replay/HeadlessReplay.h"
#include "replay/MatchHash.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayPlayer.h"
#include "tarvelle/GameReport.h"
#include "tarvelle/GameStart.h"
#include "tarvelle/InputScript.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <emscripten.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace tarvelle;

// The packaged assets sit in the page's virtual file system.
constexpr const char* AssetsFolder = "/assets";
constexpr const char* BenchFolder = "/tmp/tarvelle-bench";

// clang-format off
EM_JS(void, tarvelle_page_event, (const char* name, const char* text), {
    const handler = Module[UTF8ToString(name)];
    if (typeof handler === "function") {
        handler(UTF8ToString(text));
    }
});
// clang-format on

// Hundredths of a CSS pixel are plenty for a script and keep the numbers readable.
double Hundredths(float pixels) {
    return std::round(static_cast<double>(pixels) * 100.0) / 100.0;
}

// The game-service server the page chose before the game started (its own origin when the server
// serves it, or ?service=URL); empty: the local stand-in.
// clang-format off
EM_JS(char*, tarvelle_service_url, (), {
    const url = typeof Module.gameService === "string" ? Module.gameService : "";
    const size = lengthBytesUTF8(url) + 1;
    const text = _malloc(size);
    stringToUTF8(url, text, size);
    return text;
});
// clang-format on

std::string ServiceUrl() {
    char* text = tarvelle_service_url();
    std::string url(text);
    std::free(text);
    return url;
}

// Opened as index.html?bench the page runs the benchmark instead of the game.
EM_JS(int, tarvelle_bench_requested, (),
      { return new URLSearchParams(location.search).has("bench") ? 1 : 0; });

class WebGame {
public:
    explicit WebGame(bool bench) {
        engine::EngineConfig config;
        // The benchmark stores its level in memory only, away from the player's progress.
        config.dataFolder = bench ? std::filesystem::path(BenchFolder) : platform::WebPlatform::DataFolder();
        config.assetsRoot = AssetsFolder;
        // The benchmark's seed is the desktop scene benchmark's, so both play the same fight.
        config.seed =
            bench ? app::FrameBench::Seed
                  : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        _engine = std::make_unique<engine::Engine>(config);
        auto platform = std::make_unique<platform::WebPlatform>();
        _platform = platform.get();
        _engine->SetPlatform(std::move(platform));
        _canvas = std::make_unique<platform::WebCanvas>(*_engine);
        _canvas->OnFirstGesture([this] { StartSound(); });
        _canvas->OnVisibilityChange([this](bool hidden) { OnVisibility(hidden); });
        app::LogPlatformAndScreen(*_engine);
        _renderer = std::make_unique<platform::GlRenderer>(
            platform::RenderAssets::DefaultFontFile(_engine->GetResources().Root()));
        // A still screen costs no drawing: the canvas keeps showing the last picture.
        _renderer->SetDrawOnlyChanges(!bench);
        _engine->SetRenderer(_renderer.get());
        if (bench) {
            _bench = std::make_unique<app::FrameBench>(*_engine);
        } else {
            GameSceneOptions options;
            options.serviceUrl = ServiceUrl();
            options.transport = platform::FetchHttpTransport::Factory();
            // The page has no threads: generated levels are made in slices of each frame.
            options.levelPreparation =
                std::make_shared<sim::LevelPreparer>(sim::LevelPreparer::Mode::FrameSlices, config.seed);
            options.watchReplay = [this](const replay::Replay& watched) { _toWatch = watched; };
            app::OpenGameScenes(*_engine, options);
        }
        _lastOffer = Now();
        _pacer.Resume(_lastOffer);
    }

    ~WebGame() {
        _engine->Shutdown();
        platform::WebPlatform::PersistData();
    }
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // One animation frame offered by the page; false once the game has asked to quit.
    bool Frame() {
        if (_bench) {
            _canvas->UpdateScreen();
            _bench->Frame();
            return true;
        }
        // A display faster than the target frame rate offers more frames than the game draws.
        const double now = Now();
        const double offerInterval = now - _lastOffer;
        _lastOffer = now;
        if (_canvas->Translator().TakeActivity()) {
            _pacer.Wake(now);
        }
        if (_pacer.SkipOffer(now, offerInterval)) {
            return true;
        }
        _canvas->UpdateScreen();
        engine::Engine& shown = Shown();
        const float seconds = _pacer.BeginFrame(now, shown.GetPlatform().TargetFrameRate());
        if (_watch) {
            if (!_watch->Frame(seconds)) {
                StopWatching();
            }
        } else {
            _engine->Step(seconds);
        }
        if (_audio) {
            _audio->Sync(Shown());
        }
        ++_frames;
        // Settings changed on a menu are written after a delay of the engine's clock, which a rest
        // stops: the tab may be closed before the next input.
        _pacer.EndFrame(Now(), !_watch && _engine->GetPlatform().MenuShown() && !_engine->GetSettings().IsDirty(),
                        _renderer->LastFrame().changed);
        if (_toWatch) {
            StartWatching();
        }
        return !_engine->GetPlatform().QuitRequested();
    }

    // The game's report, with node positions in CSS pixels of the page from its top left.
    const std::string& Report() {
        nlohmann::ordered_json report = app::GameReport(Shown(), _frames);
        report["framesDrawn"] = _renderer->FramesDrawn();
        // While a replay is watched the report tells of its match and bar.
        nlohmann::ordered_json watching = nullptr;
        if (_watch) {
            watching = {{"framesPlayed", _watch->Player().FramesPlayed()},
                        {"frameTotal", _watch->Player().FrameTotal()},
                        {"finished", _watch->Player().Finished()}};
        }
        report["watching"] = std::move(watching);
        for (auto& node : report["nodes"]) {
            auto& screen = node["screen"];
            if (screen.is_array() && screen.size() == 2) {
                const engine::Vector2 page =
                    _canvas->ScreenToPage({screen[0].get<float>(), screen[1].get<float>()});
                screen = {Hundredths(page.x), Hundredths(page.y)};
            }
        }
        _report = report.dump();
        return _report;
    }

    // The centre of a shown widget in CSS pixels of the page as "[x, y]"; empty when none is shown.
    const std::string& WidgetPosition(const char* name) {
        app::ScriptPosition position;
        position.kind = app::ScriptPosition::Kind::Widget;
        position.widget = name;
        _report.clear();
        try {
            const engine::Vector2 page = _canvas->ScreenToPage(app::ScreenPointOf(Shown(), position));
            _report = nlohmann::json::array({Hundredths(page.x), Hundredths(page.y)}).dump();
        } catch (const app::InputScriptError&) {
            // Not shown: the empty answer says so.
        }
        return _report;
    }

    void BackNavigation() { _canvas->Translator().BackNavigation(); }

    [[nodiscard]] const std::string& BenchResult() const {
        static const std::string none;
        return _bench ? _bench->Result() : none;
    }

private:
    static double Now() { return emscripten_get_now() / 1000.0; }

    // The engine on the canvas: the replay's while one is watched, else the game's.
    engine::Engine& Shown() { return _watch ? _watch->GetEngine() : *_engine; }

    // The game stands still (no frame of it runs) while its last match is watched.
    void StartWatching() {
        const replay::Replay watched = std::move(*_toWatch);
        _toWatch.reset();
        try {
            _watch = std::make_unique<app::WebWatch>(watched, AssetsFolder, *_renderer);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("The replay cannot be watched: ") + e.what());
            _engine->MakeCurrent();
            return;
        }
        _canvas->SetEngine(_watch->GetEngine());
        _pacer.Wake(Now());
    }

    void StopWatching() {
        _watch.reset();
        _engine->MakeCurrent();
        _canvas->SetEngine(*_engine);
        _pacer.Wake(Now());
    }

    // Browsers keep sound off until the player touches the page; the device opens inside that touch.
    void StartSound() {
        if (!_audio) {
            _audio = std::make_unique<platform::OpenAlAudio>();
        }
    }

    void OnVisibility(bool hidden) {
        if (!hidden) {
            _platform->RenewScreenSleep();
            // The hidden time is no frame of the game.
            _lastOffer = Now();
            _pacer.Resume(_lastOffer);
        }
    }

    std::unique_ptr<engine::Engine> _engine;
    platform::WebPlatform* _platform = nullptr;
    std::unique_ptr<platform::WebCanvas> _canvas;
    std::unique_ptr<platform::GlRenderer> _renderer;
    std::unique_ptr<platform::OpenAlAudio> _audio;
    std::unique_ptr<app::FrameBench> _bench;
    std::unique_ptr<app::WebWatch> _watch;
    std::optional<replay::Replay> _toWatch;
    platform::FramePacer _pacer{platform::FramePacing::RealTime, 0.0};
    double _lastOffer = 0.0;
    long long _frames = 0;
    std::string _report;
};

std::unique_ptr<WebGame> g_game;

void Fail(const std::string& text) {
    engine::Log::Error(text);
    tarvelle_page_event("onGameError", text.c_str());
}

void RunFrame() {
    try {
        if (g_game->Frame()) {
            return;
        }
        emscripten_cancel_main_loop();
        g_game.reset();
        tarvelle_page_event("onGameQuit", "");
    } catch (const std::exception& e) {
        emscripten_cancel_main_loop();
        Fail(e.what());
    }
}

} // namespace

extern "C" {

// The JSON text of the game's report (as `tarvelle --report` writes it); empty before the game
// runs. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tarvelle_report() {
    static const std::string none;
    try {
        return g_game ? g_game->Report().c_str() : none.c_str();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("The report cannot be made: ") + e.what());
        return none.c_str();
    }
}

// The centre of the named widget (as the input script names them) in CSS pixels of the page, as
// the JSON text "[x, y]"; empty when no such widget is shown. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tarvelle_widget(const char* name) {
    static const std::string none;
    return g_game && name != nullptr ? g_game->WidgetPosition(name).c_str() : none.c_str();
}

// The benchmark's results as JSON text once it has measured (index.html?bench); empty before.
EMSCRIPTEN_KEEPALIVE const char* tarvelle_bench_result() {
    static const std::string none;
    return g_game ? g_game->BenchResult().c_str() : none.c_str();
}

// Plays the replay in the given bytes headless in the page and compares it with its recording:
// JSON text of the end state with "hash", "recordedHash", "verified" and, when it differs,
// "firstDifference" (or "error" for a file that is no replay). Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tarvelle_verify_replay(const char* bytes, int length) {
    static std::string answer;
    nlohmann::ordered_json result;
    try {
        const replay::Replay recorded = replay::ReplayFile::Decode(std::string(bytes, static_cast<std::size_t>(std::max(length, 0))));
        const sim::TemporaryFolder folder("tarvelle-verify");
        replay::ReplayOutcome outcome = replay::PlayHeadless(recorded, folder.Path() / "data", AssetsFolder);
        result = std::move(outcome.endState);
        result["hash"] = replay::HashText(outcome.endHash);
        result["recordedHash"] = replay::HashText(recorded.endHash);
        result["verified"] = !outcome.firstDifference.has_value();
        if (outcome.firstDifference) {
            result["firstDifference"] = *outcome.firstDifference;
        }
    } catch (const std::exception& e) {
        result = {{"error", e.what()}};
    }
    answer = result.dump();
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void tarvelle_back_navigation() {
    if (g_game) {
        g_game->BackNavigation();
    }
}

} // extern "C"

int main() {
    platform::WebPlatform::LogToConsole();
    try {
        g_game = std::make_unique<WebGame>(tarvelle_bench_requested() != 0);
    } catch (const std::exception& e) {
        Fail(e.what());
        return 1;
    }
    tarvelle_page_event("onGameStart", "");
    emscripten_set_main_loop(RunFrame, 0, 0);
    return 0;
}
