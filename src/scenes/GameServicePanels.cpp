/*
 * Builds one canvas that holds a GpgsPanel and two modal panels, one asking about cloud progress
 * and one offering sign-in. The component is added before the modals because the button handlers
 * capture a reference to it. Control then runs from a button click straight into a GpgsPanel
 * method. The two modal roots are stored in the component last, and the caller gets the component
 * back.
 */
#include "scenes/GameServicePanels.h"

#include "engine/SceneObject.h"
#include "scenes/PanelKit.h"
#include "services/GpgsPanel.h"

namespace tarvelle {

namespace {

// Above the game menu, below the game service's own screens.
constexpr int PanelsSortingOrder = 50;

} // namespace

GpgsPanel& BuildGameServicePanels(engine::Engine& engine) {
    using engine::Vector2;
    using panels::AddButton;
    using panels::AddLabel;
    using panels::ButtonLook;
    using panels::Pinned;
    // Two buttons side by side are centred 280 apart, which leaves 20 between them; the question's
    // two rows are 114 apart, which leaves 18.
    constexpr Vector2 ButtonSize{260.0f, 96.0f};

    engine::SceneObject& canvas =
        panels::AddCanvas(engine, "Game Service Panels", nullptr, PanelsSortingOrder);
    auto& panel = canvas.AddComponent<GpgsPanel>();

    const panels::ModalPanel questionModal =
        panels::AddModalPanel(engine, canvas, "Progress Load Question Panel", {600.0f, 520.0f});
    engine::SceneObject& question = questionModal.card;
    AddLabel(engine, question, "Question", Pinned({0.5f, 1.0f}, {0.0f, -110.0f}, {540.0f, 170.0f}),
             "Your online progress is further than on this device. Continue from there?", 30);
    AddButton(
        engine, question, "LoadProgressButton", Pinned({0.5f, 0.0f}, {-140.0f, 194.0f}, ButtonSize),
        "Load progress", [&panel] { panel.LoadCloudProfile(); }, ButtonLook::Primary);
    AddButton(engine, question, "KeepProgressButton", Pinned({0.5f, 0.0f}, {140.0f, 194.0f}, ButtonSize),
              "Keep this one", [&panel] { panel.DiscardCloudProfile(); });
    AddButton(engine, question, "NeverAskButton", Pinned({0.5f, 0.0f}, {-140.0f, 80.0f}, ButtonSize),
              "Don't ask again", [&panel] { panel.DisableQuestionPanelToShow(); });
    AddButton(engine, question, "ProgressQuestionCloseButton",
              Pinned({0.5f, 0.0f}, {140.0f, 80.0f}, ButtonSize), "Close",
              [&panel] { panel.CloseQuestionPanel(); });

    const panels::ModalPanel offerModal =
        panels::AddModalPanel(engine, canvas, "Sign In Offer Popup", {600.0f, 380.0f});
    engine::SceneObject& offer = offerModal.card;
    // The handlers outlive this function while offerModal does not, so they copy the root's
    // address instead of capturing the local struct.
    engine::SceneObject* const offerRoot = &offerModal.root;
    AddLabel(engine, offer, "Offer", Pinned({0.5f, 1.0f}, {0.0f, -110.0f}, {540.0f, 170.0f}),
             "Sign in to keep your progress on every device and compare it on the leaderboard.", 30);
    AddButton(
        engine, offer, "SignInOfferButton", Pinned({0.5f, 0.0f}, {-140.0f, 80.0f}, ButtonSize), "Sign in",
        [&panel, offerRoot] {
            // The popup closes whatever comes of the sign-in, as no result is looked at.
            panel.SignIn();
            panel.Close(offerRoot);
        },
        ButtonLook::Primary);
    AddButton(engine, offer, "SignInOfferLaterButton", Pinned({0.5f, 0.0f}, {140.0f, 80.0f}, ButtonSize),
              "Later", [&panel, offerRoot] { panel.Close(offerRoot); });

    // The component gets the roots, the same objects the offer's handlers close, not the cards
    // that carry the content.
    panel._progressLoadQuestionPanel = &questionModal.root;
    panel._offerPopup = offerRoot;
    return panel;
}

} // namespace tarvelle
