// How an engine is made: its data folder, assets, random seed, screen and checks.
#pragma once

#include "engine/Platform.h"

#include <cstdint>
#include <filesystem>

namespace tarvelle::engine {

struct EngineConfig {
    // The persistent data folder; empty keeps settings in memory and stores nothing.
    std::filesystem::path dataFolder;
    // The packaged assets; empty looks for them next to the program.
    std::filesystem::path assetsRoot;
    // Searched before the assets; empty for none.
    std::filesystem::path assetsOverlay;
    std::uint64_t seed = 1;
    // Files (settings, the profile, levels) are written by a thread of their own, so no frame
    // waits for the disk; otherwise each write is done inside the call that asks for it.
    bool writeFilesInBackground = false;
    // A run whose pictures nobody sees (a headless match): what only changes how the scene looks
    // (lines following their nodes, bobbing, upright labels, particles' motion and colour) skips its
    // per-frame work. The match must play the same either way.
    bool drawsNothing = false;
    Screen screen;
#ifdef NDEBUG
    bool validateEachFrame = false;
#else
    // Debug builds check the engine's bookkeeping at the end of every frame.
    bool validateEachFrame = true;
#endif
};

} // namespace tarvelle::engine
