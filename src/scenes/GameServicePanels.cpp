#include "scenes/GameServicePanels.h"

#include "engine/SceneObject.h"
#include "services/GpgsPanel.h"
#include "services/ServicePanels.h"

namespace tarvelle {

namespace {

// Above the game menu, below the game service's own screens.
constexpr int PanelsSortingOrder = 50;

} // namespace

GpgsPanel& BuildGameServicePanels(engine::Engine& engine) {
    using panels::AddButton;
    using panels::AddLabel;
    using panels::AddPanel;
    using panels::Centred;

    engine::SceneObject& canvas =
        panels::AddCanvas(engine, "Game Service Panels", nullptr, PanelsSortingOrder);
    auto& panel = canvas.AddComponent<GpgsPanel>();

    engine::SceneObject& question =
        AddPanel(engine, canvas, "Progress Load Question Panel", Centred({0.5f, 0.5f}, {760.0f, 420.0f}));
    AddLabel(engine, question, "Question", Centred({0.5f, 0.78f}, {700.0f, 140.0f}),
             "Your online progress is further than on this device.\nContinue from there?");
    AddButton(engine, question, "Load", Centred({0.28f, 0.42f}, {300.0f, 64.0f}), "Load progress",
              [&panel] { panel.LoadCloudProfile(); });
    AddButton(engine, question, "Keep", Centred({0.72f, 0.42f}, {300.0f, 64.0f}), "Keep this device's",
              [&panel] { panel.DiscardCloudProfile(); });
    AddButton(engine, question, "Never Ask", Centred({0.28f, 0.16f}, {300.0f, 64.0f}), "Don't ask again",
              [&panel] { panel.DisableQuestionPanelToShow(); });
    AddButton(engine, question, "Close", Centred({0.72f, 0.16f}, {300.0f, 64.0f}), "Close",
              [&panel] { panel.CloseQuestionPanel(); });

    engine::SceneObject& offer =
        AddPanel(engine, canvas, "Sign In Offer Popup", Centred({0.5f, 0.5f}, {680.0f, 340.0f}));
    AddLabel(engine, offer, "Offer", Centred({0.5f, 0.72f}, {620.0f, 140.0f}),
             "Sign in to keep your progress on every device\nand compare it on the leaderboard.");
    AddButton(engine, offer, "Sign In", Centred({0.3f, 0.22f}, {260.0f, 64.0f}), "Sign in", [&panel, &offer] {
        panel.SignIn();
        panel.Close(&offer);
    });
    AddButton(engine, offer, "Later", Centred({0.7f, 0.22f}, {260.0f, 64.0f}), "Later",
              [&panel, &offer] { panel.Close(&offer); });

    panel._progressLoadQuestionPanel = &question;
    panel._offerPopup = &offer;
    return panel;
}

} // namespace tarvelle
