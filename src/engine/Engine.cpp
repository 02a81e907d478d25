// The engine's construction, the engine current on each thread, and the application events.
#include "engine/Engine.h"

#include "engine/Log.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace tarvelle::engine {

namespace {

thread_local Engine* t_current = nullptr;
// Mixed into the seed of the decorative source, so its draws are not the match's own.
constexpr std::uint64_t DecorativeSeedMix = 0x9E3779B97F4A7C15ULL;
thread_local std::vector<Engine*> t_live; // engines alive on this thread, oldest first

} // namespace

// ----- construction and the current engine

std::size_t Engine::NextInstanceKind() {
    // Engines on other threads (the level preparer's) may number their first kinds at the same time.
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Engine::Engine(EngineConfig config)
    : _dataFolder(std::move(config.dataFolder)), _random(config.seed),
      _decorativeRandom(config.seed ^ DecorativeSeedMix), _screen(config.screen),
      _platform(std::make_unique<Platform>()), _validateEachFrame(config.validateEachFrame),
      _drawsNothing(config.drawsNothing) {
    _writer = std::make_unique<FileWriter>(config.writeFilesInBackground ? FileWriter::Mode::Background
                                                                         : FileWriter::Mode::AtOnce);
    _settings = _dataFolder.empty() ? std::make_unique<Settings>()
                                    : std::make_unique<Settings>(_dataFolder / Settings::FileName);
    _resources = Resources(config.assetsRoot.empty() ? Resources::FindPackagedRoot() : config.assetsRoot,
                           config.assetsOverlay);
    _layerNames[0] = "Default";
    t_live.push_back(this);
    t_current = this;
}

Engine::~Engine() {
    // A destructor may run while an error is already on its way out; one more would end the program.
    try {
        Shutdown();
    } catch (const std::exception& e) {
        Log::Error(std::string("Shutting the engine down failed: ") + e.what());
    } catch (...) {
        Log::Error("Shutting the engine down failed.");
    }
    std::erase(t_live, this);
    if (t_current == this) {
        // The youngest engine still alive takes over: with A, B and C alive, the end of a current
        // C makes B current.
        t_current = t_live.empty() ? nullptr : t_live.back();
    }
}

Engine& Engine::Current() {
    if (t_current == nullptr) {
        throw std::logic_error("No engine runs on this thread; create an Engine before using scene objects.");
    }
    return *t_current;
}

Engine* Engine::CurrentOrNull() {
    return t_current;
}

void Engine::MakeCurrent() {
    t_current = this;
}

void Engine::SetPlatform(std::unique_ptr<Platform> platform) {
    _platform = platform ? std::move(platform) : std::make_unique<Platform>();
}

// ----- application events

void Engine::NotifyFocus(bool hasFocus) {
    // Events arrive outside Step, so this engine must be made current for hooks that use
    // Engine::Current.
    MakeCurrent();
    // The hooks run before the save, so what they change in the settings is written too.
    ForEachLiveComponent([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
    // A phone may end an app it has sent to the background without another word.
    if (!hasFocus) {
        SaveSettings(/*now=*/true);
    }
}

void Engine::NotifyPause(bool paused) {
    MakeCurrent();
    ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
    if (paused) {
        SaveSettings(/*now=*/true);
    }
}

void Engine::Shutdown() {
    RequireOutsideFrame("Shutdown");
    MakeCurrent();
    ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
    DestroyRootsNow(/*keepSurvivors=*/false);
    SaveSettings(/*now=*/true);
    _writer->Finish();
    _writer->DeliverOutcomes();
}
} // namespace tarvelle::engine
