// The level editor program: a window with the editor scene, or, with --export, one load or
// generation checked and written without a window.
#include "EditorKeys.h"
#include "EditorOptions.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "levels/LevelGeneratorParams.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlFrameLoop.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlWindow.h"
#include "tarvelle/InputScript.h"
#include "tarvelle/ScriptedWindowInput.h"
#include "tools/level_editor/LevelEditor.h"
#include "tools/level_editor/LevelEditorPanel.h"
#include "tools/level_editor/LevelEditorScene.h"
#include "tools/level_editor/LevelExport.h"
#include "tools/level_editor/NodeEdScript.h"

#include <SDL.h>
#include <chrono>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace tarvelle;
using editor::EditorOptions;
using editor::StartAction;

// The folder Load reads and Export writes: the one named, else the source tree's levels, else
// the packaged ones beside the program.
std::filesystem::path LevelsFolder(const EditorOptions& options) {
    // A folder named on the command line is returned unchecked, so a mistyped one does not quietly
    // fall back to another set of levels.
    if (!options.assets.empty()) {
        return options.assets;
    }
    // With an error_code, is_directory answers false for an absent or unreadable path instead of
    // throwing, so the search just moves on to the next folder.
    std::error_code ec;
    const std::filesystem::path source = TARVELLE_SOURCE_LEVELS_DIR;
    if (std::filesystem::is_directory(source, ec)) {
        return source;
    }
    const std::filesystem::path packaged = engine::Resources::FindPackagedRoot();
    if (!packaged.empty() && std::filesystem::is_directory(packaged / "levels", ec)) {
        return packaged / "levels";
    }
    return {};
}

// A given seed is used as it is, 0 included. Without one the clock's tick count stands in, so two
// runs differ unless a seed is named.
std::uint64_t SeedOf(const EditorOptions& options) {
    return options.window.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

// Both modes open the scene here and so start from the same parameters. The parameters belong to
// the built scene, so they can only be filled in afterwards, and callers must load or generate
// after this returns.
LevelEditorScene OpenScene(engine::Engine& engine, const EditorOptions& options) {
    LevelEditorSceneOptions sceneOptions;
    sceneOptions.levelsFolder = LevelsFolder(options);
    sceneOptions.levelId = options.level;
    LevelEditorScene scene = BuildLevelEditorScene(engine, sceneOptions);
    scene.params->PlayerCount = options.players;
    scene.params->LevelLayout = options.layout;
    scene.params->AIDifficulty = options.difficulty;
    scene.params->LevelSize = options.size;
    return scene;
}

// Gives the exit status: 0 when the record was written, 1 when LevelExport refused it, with its
// reasons on stderr. Exceptions pass through to main.
int RunExport(const EditorOptions& options) {
    engine::EngineConfig config;
    config.seed = SeedOf(options);
    // No window opens here, so the engine gets its screen size from the options; RunWindow takes
    // it from the real window instead.
    config.screen.width = options.window.windowWidth;
    config.screen.height = options.window.windowHeight;
    engine::Engine engine(config);
    const LevelEditorScene scene = OpenScene(engine, options);
    // Every action other than Load generates here, while RunWindow loads unless the action is
    // Generate.
    if (options.action == StartAction::Load) {
        scene.editor->LoadLevel();
    } else {
        scene.editor->GenerateLevel();
    }
    const LevelData level = scene.editor->GetLevelData();
    const ExportOutcome outcome = LevelExport::Write(level, options.exportFile);
    if (!outcome.Written()) {
        std::cerr << "Level " << level.Id << " was not written to " << options.exportFile.string() << ":\n";
        for (const std::string& error : outcome.Errors) {
            std::cerr << "  " << error << "\n";
        }
        return 1;
    }
    std::cout << "Wrote level " << level.Id << " (" << level.Nodes.size() << " nodes) to "
              << options.exportFile.string() << "\n";
    return 0;
}

// A scripted position on the editor's screen: nodes are the editor's markers.
engine::Vector2 ScriptedScreenPoint(engine::Engine& engine, const LevelEditorScene& scene,
                                    const app::ScriptPosition& position) {
    if (position.kind != app::ScriptPosition::Kind::Node) {
        return app::ScreenPointOf(engine, position);
    }
    const NodeEdScript* node = scene.editor->FindNode(position.node);
    const engine::Camera* camera = engine::Camera::Main(engine);
    // The error type matters: the beforeEvents hook in RunWindow catches InputScriptError and adds
    // the frame number.
    if (node == nullptr || camera == nullptr) {
        throw app::InputScriptError("The editor shows no node " + std::to_string(position.node) + ".");
    }
    // The scripted point is an offset in world units, added before the projection. For a node at
    // (2, 1) the point (0.5, 0) aims at (2.5, 1), whatever the camera's zoom; z stays the node's
    // own.
    const engine::Vector3 world =
        node->Object().Position() + engine::Vector3{position.point.x, position.point.y, 0.0f};
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

// The order of the locals matters, because they are destroyed in reverse: the renderer goes before
// the engine, and the key watcher before the window.
int RunWindow(const EditorOptions& options) {
    const app::InputScript script =
        options.window.input.empty() ? app::InputScript{} : app::InputScript::Load(options.window.input);
    // Scripts and screenshots are tied to frame numbers, so they run at a fixed pace with vsync
    // off, independent of the machine's speed.
    const bool fixedFrames = !options.window.screenshot.empty() || !options.window.input.empty();
    int lastFrame = options.window.frames;
    // An explicit frame count wins. Otherwise a script sets the end: with LastFrame() at 120,
    // lastFrame becomes 121. With neither, 0 is passed on to the loop.
    if (lastFrame == 0 && !options.window.input.empty()) {
        lastFrame = script.LastFrame() + 1;
    }

    platform::WindowOptions windowOptions;
    windowOptions.title = "Tarvelle Level Editor";
    windowOptions.width = options.window.windowWidth;
    windowOptions.height = options.window.windowHeight;
    windowOptions.fullscreen = options.window.fullscreen;
    windowOptions.vsync = !fixedFrames;
    platform::SdlWindow window(windowOptions);
    editor::EditorKeys keys;

    engine::EngineConfig config;
    config.dataFolder = options.window.dataDir;
    config.seed = SeedOf(options);
    engine::Engine engine(config);
    engine.SetPlatform(std::make_unique<platform::SdlPlatform>());
    // The configuration above carries no screen size, so the engine must learn it from the window
    // before the scene is built.
    window.UpdateScreen(engine);
    platform::GlRenderer renderer(platform::RenderAssets::DefaultFontFile(engine.GetResources().Root()));
    engine.SetRenderer(&renderer);

    const LevelEditorScene scene = OpenScene(engine, options);
    if (options.action == StartAction::Generate) {
        scene.panel->OnGenerate();
    } else {
        scene.panel->OnLoad();
    }

    platform::FrameLoopOptions loopOptions;
    loopOptions.pacing = fixedFrames ? platform::FramePacing::Fixed : platform::FramePacing::RealTime;
    loopOptions.lastFrame = lastFrame;
    loopOptions.screenshot = options.window.screenshot;
    platform::FrameLoopHooks hooks;
    // Scripted input is posted ahead of the frame's events. A script error is logged and answered
    // with false instead of being thrown through the loop; other exceptions still reach main.
    hooks.beforeEvents = [&](int frame) {
        try {
            app::PostScripted(script, frame, window, [&engine, &scene](const app::ScriptPosition& position) {
                return ScriptedScreenPoint(engine, scene, position);
            });
            return true;
        } catch (const app::InputScriptError& e) {
            engine::Log::Error(std::string(e.what()) + " (frame " + std::to_string(frame) + ")");
            return false;
        }
    };
    hooks.beforeStep = [&] { keys.Apply(scene); };
    const int status = platform::SdlFrameLoop::Run(window, engine, renderer, loopOptions, hooks).status;
    // Shut down explicitly while the renderer, which the engine points to, and the window still
    // exist.
    engine.Shutdown();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // The views point into argv, which lives as long as the program, so no text is copied.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = editor::ParseEditorOptions(args);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << *error << "\n" << editor::EditorUsage();
        return 2;
    }
    const auto& options = std::get<EditorOptions>(parsed);
    if (options.help) {
        std::cout << editor::EditorUsage() << editor::EditorKeys::Help();
        return 0;
    }
    // The status stays 1 if either mode throws, since the assignment is then not reached.
    int status = 1;
    try {
        status = options.exportFile.empty() ? RunWindow(options) : RunExport(options);
    } catch (const std::exception& e) {
        std::cerr << "tarvelle-level-editor: " << e.what() << "\n";
    }
    // By now RunWindow has returned or thrown, so its window and key watcher are already destroyed
    // when SDL closes.
    if (options.exportFile.empty()) {
        SDL_Quit();
    }
    return status;
}
