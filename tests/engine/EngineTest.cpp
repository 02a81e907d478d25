/*
 * Checks the engine around its frames: when settings reach the disk, which engine is current on a
 * thread, repeatable random numbers, and what happens when a hook throws. Most tests step an
 * engine by hand and look at the result between steps, and the settings tests read the file back
 * through a separate store. Inside an Assembly scope, Awake is put off until Close or the
 * destructor, and these two report its errors differently.
 */
#include "engine/Engine.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace tarvelle::engine {
namespace {

namespace fs = std::filesystem;

EngineConfig WithFolder(const fs::path& folder) {
    EngineConfig config;
    config.dataFolder = folder;
    return config;
}

EngineConfig WithSeed(std::uint64_t seed) {
    EngineConfig config;
    config.seed = seed;
    return config;
}

TEST(EngineTest, SettingsSetDuringAFrameAreReadBackByTheNextStart) {
    const tarvelle::testing::TempFolder temp;
    // The folder does not exist yet, so saving has to create it. The temporary folder is declared
    // before the engines and outlives them, since an engine may still save while it shuts down.
    const fs::path folder = temp.Path() / "data";
    {
        Engine engine(WithFolder(folder));
        engine.GetSettings().SetInt("PREF_COLOR", 3);
        engine.GetSettings().SetFloat("GAME_SPEED_PREF", 2.25f);
        // 61 steps of 1/60 come to just over one second, the limit for saving a change.
        for (int frame = 0; frame < 61; ++frame) {
            engine.Step(1.0f / 60);
        }
        EXPECT_TRUE(files::Exists(folder / Settings::FileName)) << "a changed store is saved within a second";
        engine.GetSettings().SetString("name", "last words");
    } // shutting down saves what the last frame did not
    Engine next(WithFolder(folder));
    EXPECT_EQ(next.GetSettings().GetInt("PREF_COLOR"), 3);
    EXPECT_EQ(next.GetSettings().GetFloat("GAME_SPEED_PREF"), 2.25f);
    EXPECT_EQ(next.GetSettings().GetString("name"), "last words");
    EXPECT_EQ(next.DataFolder(), folder);
}

// What the settings file holds now, as another start of the game would read it.
float StoredSpeed(const fs::path& folder) {
    // Reads the disk and not the engine's store in memory. A missing file and a missing key both
    // give -1, a value these tests never set.
    return files::Exists(folder / Settings::FileName)
               ? Settings(folder / Settings::FileName).GetFloat("GAME_SPEED_PREF", -1.0f)
               : -1.0f;
}

TEST(EngineTest, ABurstOfSettingChangesIsWrittenOnceAndNotWhileHeld) {
    const tarvelle::testing::TempFolder temp;
    const fs::path folder = temp.Path() / "data";
    Engine engine(WithFolder(folder));
    // A slider dragged for a second: a new value every frame.
    int writes = 0;
    // Starts at the value for a missing file, so frames before the first save do not count as
    // writes.
    float lastSeen = -1.0f;
    for (int frame = 0; frame < 60; ++frame) {
        // The value differs in each frame, from 1.0 up to about 1.983, so a further write would
        // show as a changed number on disk.
        engine.GetSettings().SetFloat("GAME_SPEED_PREF", 1.0f + static_cast<float>(frame) / 60.0f);
        engine.Step(1.0f / 60);
        const float stored = StoredSpeed(folder);
        if (stored != lastSeen) {
            ++writes;
            lastSeen = stored;
        }
    }
    EXPECT_LE(writes, 2) << "not once per frame";
    for (int frame = 0; frame < 60; ++frame) {
        engine.Step(1.0f / 60);
    }
    EXPECT_FLOAT_EQ(StoredSpeed(folder), 1.0f + 59.0f / 60.0f) << "the last value reaches the disk";

    engine.HoldSettingsWrites(true);
    engine.GetSettings().SetFloat("GAME_SPEED_PREF", 3.0f);
    // Three seconds, well past the point where a change would normally have been saved.
    for (int frame = 0; frame < 180; ++frame) {
        engine.Step(1.0f / 60);
    }
    EXPECT_FLOAT_EQ(StoredSpeed(folder), 1.0f + 59.0f / 60.0f) << "held back while the game asks";
    engine.NotifyPause(true);
    EXPECT_FLOAT_EQ(StoredSpeed(folder), 3.0f) << "an app sent to the background writes at once";

    // The hold is still on after the pause, so this change waits until the release below.
    engine.GetSettings().SetFloat("GAME_SPEED_PREF", 0.75f);
    engine.Step(1.0f / 60);
    engine.HoldSettingsWrites(false);
    engine.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(StoredSpeed(folder), 0.75f) << "released: what waited is written with the next frame";
}

TEST(EngineTest, EachThreadHasItsOwnCurrentEngine) {
    Engine outer;
    {
        // Constructing an engine makes it current, taking over from the outer one.
        Engine inner;
        EXPECT_EQ(&Engine::Current(), &inner);
        outer.Step(0.01f);
        EXPECT_EQ(&Engine::Current(), &outer) << "a frame makes its engine current";
        Engine* seenOnThread = nullptr;
        std::thread worker([&] {
            // The current engine is kept per thread: the new thread starts with none although the
            // main thread has one.
            EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
            Engine own;
            seenOnThread = &Engine::Current();
            EXPECT_EQ(seenOnThread, &own);
        });
        worker.join();
        // The worker's engine ended with the lambda, so the pointer only shows that the lambda got
        // that far and must not be followed.
        EXPECT_NE(seenOnThread, nullptr);
        // The step above left outer current. Without this call, destroying inner would hand
        // nothing over and the last check would prove nothing.
        inner.MakeCurrent();
    }
    EXPECT_EQ(&Engine::Current(), &outer) << "a destroyed engine hands over to one still alive";
}

TEST(EngineTest, TheSeedMakesTheRun) {
    Engine a(WithSeed(42));
    Engine b(WithSeed(42));
    Engine c(WithSeed(43));
    std::vector<int> da, db, dc;
    // The draws of the three engines are interleaved, so a generator shared between them would
    // break the match of a and b.
    for (int i = 0; i < 16; ++i) {
        da.push_back(a.GetRandom().Range(0, 1000));
        db.push_back(b.GetRandom().Range(0, 1000));
        dc.push_back(c.GetRandom().Range(0, 1000));
    }
    EXPECT_EQ(da, db);
    EXPECT_NE(da, dc);
}

} // namespace
} // namespace tarvelle::engine

namespace tarvelle::engine {
namespace {

class ThrowsOnUpdate final : public Component {
public:
    bool armed = true;

protected:
    void Update() override {
        if (armed) {
            throw std::runtime_error("broken hook");
        }
    }
};

// The error reaches the caller, and the frame is over: the engine steps and shuts down again.
TEST(EngineTest, AnErrorEscapingAFrameEndsTheFrame) {
    Engine engine;
    auto& broken = engine.CreateObject("Broken").AddComponent<ThrowsOnUpdate>();
    EXPECT_THROW(engine.Step(0.1f), std::runtime_error);
    // The throwing component stays in the scene, so it is disarmed to let the next step run
    // through the same hook.
    broken.armed = false;
    EXPECT_NO_THROW(engine.Step(0.1f));
    // Loading at once is refused during a frame, so this would throw if the failed step had left
    // the engine marked as inside one.
    engine.RegisterScene("Empty", [](Engine&) {});
    EXPECT_NO_THROW(engine.LoadSceneNow(0)) << "loading outside a frame is allowed again";
}

} // namespace
class ThrowsOnAwake final : public Component {
protected:
    void Awake() override { throw FileError("Writing 'level_60.json' failed: Is a directory"); }
};

TEST(EngineTest, AnErrorOfAnAssembledAwakeReachesTheCallerAndDoesNotEndTheProgram) {
    Engine engine;
    bool reached = false;
    try {
        Engine::Assembly assembly(engine);
        engine.CreateObject("a").AddComponent<ThrowsOnAwake>();
        assembly.Close();
    } catch (const FileError& e) {
        // The text is compared as well, to show that the original error arrives with its file name
        // intact.
        reached = std::string(e.what()).find("level_60.json") != std::string::npos;
    }
    EXPECT_TRUE(reached);
    // An assembly whose scope ends without Close (an error leaving it) closes in its destructor,
    // which logs the Awake's error instead of throwing it.
    const ScopedLogCapture log;
    // The runtime_error is already unwinding when the assembly closes. A second exception leaving
    // the destructor at that moment would end the program through std::terminate.
    EXPECT_THROW(
        {
            const Engine::Assembly assembly(engine);
            engine.CreateObject("b").AddComponent<ThrowsOnAwake>();
            throw std::runtime_error("the scene could not be built");
        },
        std::runtime_error);
    EXPECT_TRUE(log.Contains("level_60.json", LogLevel::Error));
    // Here no other error is under way, and the destructor still must not throw. Code that wants
    // to hear of a failed Awake has to call Close itself.
    EXPECT_NO_THROW({
        const Engine::Assembly assembly(engine);
        engine.CreateObject("c").AddComponent<ThrowsOnAwake>();
    });
}

class Marker final : public Component {};

#ifndef NDEBUG
// Compiled only without NDEBUG, so callers cannot count on the refusal in a release build.
TEST(EngineTest, ForEachEnabledRefusesVisitorsThatCreateOrDestroyComponents) {
    Engine engine;
    SceneObject& a = engine.CreateObject("a");
    a.AddComponent<Marker>();
    SceneObject& b = engine.CreateObject("b");
    Marker& onB = b.AddComponent<Marker>();
    // The visitors cover adding to an existing object, destroying a component, destroying an
    // object together with its components, and adding to a new object.
    const std::function<void(Marker&)> visitors[] = {
        [&](Marker&) { a.AddComponent<Marker>(); },
        [&](Marker&) { engine.Destroy(onB); },
        [&](Marker&) { engine.Destroy(b); },
        [&](Marker&) { (void)engine.CreateObject("c").AddComponent<Marker>(); },
    };
    for (std::size_t i = 0; i < std::size(visitors); ++i) {
        SCOPED_TRACE(i);
        // The error leaves from the middle of the walk, so the mark that a walk is running has to
        // be cleared on that path too. Otherwise the plain walk and the Destroy at the end would
        // be refused.
        EXPECT_THROW(engine.ForEachEnabled<Marker>(visitors[i]), std::logic_error);
    }
    // Nothing was changed by the refused visits, and a plain walk is still allowed.
    int visited = 0;
    engine.ForEachEnabled<Marker>([&](Marker&) { ++visited; });
    EXPECT_EQ(visited, 2);
    EXPECT_EQ(a.Components().size(), 1u);
    EXPECT_NO_THROW(engine.Destroy(b));
}
#endif

} // namespace tarvelle::engine
