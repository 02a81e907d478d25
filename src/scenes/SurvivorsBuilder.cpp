#include "analytics/AnalyticsService.h"
#include "analytics/JsonLinesAnalyticsSink.h"
#include "engine/AudioMixer.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "profile/GameManager.h"
#include "scenes/AccountScreens.h"
#include "scenes/GameServiceScreens.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SkipAndRatePanels.h"
#include "services/GpgsAuthenticator.h"
#include "services/GpgsPanelIos.h"
#include "services/PlayGamesScript.h"
#include "services/local/LocalGameService.h"
#include "services/network/NetworkGameService.h"

namespace tarvelle {

namespace {

std::shared_ptr<engine::AudioMixer> MakeMixer() {
    auto mixer = std::make_shared<engine::AudioMixer>();
    mixer->ExposeParameter("MasterVolume");
    mixer->ExposeParameter("BackgroundVolume");
    mixer->AddGroup("Master", {}, "MasterVolume");
    mixer->AddGroup("Background", "Master", "BackgroundVolume");
    mixer->AddGroup("Effects", "Master");
    return mixer;
}

// The server of this run, else the stored one; empty: the local stand-in.
std::string ServiceUrl(engine::Engine& engine, const GameSceneOptions& options) {
    if (!options.transport) {
        return {};
    }
    return options.serviceUrl.empty() ? engine.GetSettings().GetString(NetworkGameService::ServerUrlPref)
                                      : options.serviceUrl;
}

void AddGameService(engine::Engine& engine, engine::SceneObject& services, const GameSceneOptions& options) {
    const std::string url = ServiceUrl(engine, options);
    if (url.empty()) {
        auto& local = services.AddComponent<LocalGameService>();
        BuildGameServiceScreens(engine, services, local);
        return;
    }
    auto& network = services.AddComponent<NetworkGameService>();
    network.ServerUrl = url;
    network.MakeTransport = options.transport;
    BuildGameServiceScreens(engine, services, network);
    BuildAccountScreens(engine, services, network);
}

} // namespace

void BuildSurvivors(engine::Engine& engine, SceneReferences& refs, const GameSceneOptions& options) {
    // A manager kept from an earlier scene goes on with this scene; the one made below removes
    // itself when it wakes. The mixer is the app's, so the kept manager's volumes stay in force.
    if (GameManager* survivor = GameManager::Instance()) {
        refs.survivingManager.Set(*survivor);
    }
    GameManager* const survivor = refs.survivingManager.GetIfAny();
    refs.mixer = survivor != nullptr && survivor->audioMixer ? survivor->audioMixer : MakeMixer();

    engine::SceneObject& services = engine.CreateObject("Game Services");
    // The service first: the authenticator configures it once before its first frame.
    AddGameService(engine, services, options);
    services.AddComponent<GpgsAuthenticator>();
    refs.playGames.Set(services.AddComponent<PlayGamesScript>());
    services.AddComponent<GpgsPanelIos>();

    engine::SceneObject& managerObject = engine.CreateObject("Game Manager");
    refs.gameManager.Set(managerObject.AddComponent<GameManager>());
    auto& analytics = managerObject.AddComponent<AnalyticsService>();
    if (!engine.DataFolder().empty()) {
        analytics.Sink =
            std::make_unique<JsonLinesAnalyticsSink>(engine.DataFolder() / JsonLinesAnalyticsSink::FileName,
                                                     [&engine] { return engine.GetTime().WallNow(); });
    }
    BuildAdService(engine);
}

} // namespace tarvelle
