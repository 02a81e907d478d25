/*
 * Builds two modal cards on one canvas: the account card and the code entry card with its
 * on-screen keypad. The code here only lays things out; each button forwards its press to the
 * network service. In return the service receives pointers to the card roots and to the texts that
 * change, which it needs to reach them later. The buttons hold the service by reference, so it
 * must outlive them.
 */
#include "scenes/AccountScreens.h"

#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "scenes/PanelKit.h"
#include "services/network/NetworkGameService.h"

#include <string>

namespace tarvelle {

namespace {

using engine::SceneObject;
using engine::Vector2;
using panels::AddButton;
using panels::AddLabel;
using panels::ButtonLook;
using panels::Pinned;
using ui::Palette;

// With the service's other screens, above every panel of the game.
constexpr int ScreensSortingOrder = 1001;
constexpr Vector2 ButtonSize{250.0f, 96.0f};
// The keypad: eight keys a row, as large as a card that fits every screen allows.
constexpr int KeyColumns = 8;
// Eight keys span 7 * 70 + 64 = 554 units of the 600 wide card, with 6 units between neighbours.
constexpr float KeyPitch = 70.0f;
constexpr Vector2 KeySize{64.0f, 64.0f};

void BuildAccountCard(engine::Engine& engine, SceneObject& canvas, NetworkGameService& service) {
    const panels::ModalPanel modal =
        panels::AddModalPanel(engine, canvas, "Account Screen", {600.0f, 540.0f});
    SceneObject& card = modal.card;
    AddLabel(engine, card, "Title", Pinned({0.5f, 1.0f}, {0.0f, -50.0f}, {540.0f, 60.0f}), "Account", 38);
    // Starts empty; the service gets the pointer so that it can fill in the text.
    service.AccountScreens.accountText =
        &AddLabel(engine, card, "AccountText", Pinned({0.5f, 0.5f}, {0.0f, 20.0f}, {540.0f, 300.0f}), "", 28);
    AddButton(engine, card, "EnterCodeButton", Pinned({0.5f, 0.0f}, {-140.0f, 70.0f}, ButtonSize),
              "Use a code", [&service] { service.ShowCodeEntry(); });
    AddButton(
        engine, card, "AccountCloseButton", Pinned({0.5f, 0.0f}, {140.0f, 70.0f}, ButtonSize), "Close",
        [&service] { service.CloseAccount(); }, ButtonLook::Primary);
    service.AccountScreens.account = &modal.root;
}

// Title, code, message and keys are placed down from the card's top edge, while Cancel and Use
// code are placed up from its bottom edge. A change to the card's height or the number of key rows
// therefore moves the two groups closer together or further apart.
void BuildCodeEntry(engine::Engine& engine, SceneObject& canvas, NetworkGameService& service) {
    const panels::ModalPanel modal =
        // The options card's size: cards of one size share their picture in the texture atlas.
        panels::AddModalPanel(engine, canvas, "Code Entry Screen", {600.0f, panels::ShortSideUnits});
    SceneObject& card = modal.card;
    AddLabel(engine, card, "Title", Pinned({0.5f, 1.0f}, {0.0f, -40.0f}, {540.0f, 50.0f}), "Recovery code",
             34);
    service.AccountScreens.codeText =
        &AddLabel(engine, card, "Code", Pinned({0.5f, 1.0f}, {0.0f, -92.0f}, {540.0f, 50.0f}), "", 32);
    engine::Text& message =
        AddLabel(engine, card, "Message", Pinned({0.5f, 1.0f}, {0.0f, -134.0f}, {540.0f, 36.0f}), "", 22);
    message.color = Palette::MutedText;
    service.AccountScreens.codeMessage = &message;

    // The alphabet's length should be a multiple of KeyColumns. With 32 characters, for instance,
    // the keys fill rows 0 to 3 and Erase lands alone in row 4; a partly filled last row would
    // share its row with Erase.
    const std::string_view keys = NetworkGameService::CodeAlphabet;
    // Centres the row: -70 * 7 / 2 = -245, so the columns run from -245 to 245. Key 10 falls in
    // column 2 of row 1, at x -105 and y -266.
    const float left = -KeyPitch * (KeyColumns - 1) / 2.0f;
    auto rowY = [](std::size_t row) { return -196.0f - KeyPitch * static_cast<float>(row); };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto column = static_cast<float>(i % KeyColumns);
        const panels::Placement at =
            Pinned({0.5f, 1.0f}, {left + KeyPitch * column, rowY(i / KeyColumns)}, KeySize);
        const char key = keys[i];
        // The character is captured by value, since the loop's variable is gone by the time the
        // key is pressed.
        AddButton(engine, card, std::string("CodeKey") + key, at, std::string(1, key),
                  [&service, key] { service.TypeCodeCharacter(key); });
    }
    // Under the keys, three keys wide: takes back the last character.
    AddButton(
        engine, card, "CodeEraseButton",
        Pinned({0.5f, 1.0f}, {0.0f, rowY(keys.size() / KeyColumns)},
               {2.0f * KeyPitch + KeySize.x, KeySize.y}),
        "Erase", [&service] { service.EraseCodeCharacter(); }, ButtonLook::Danger);
    AddButton(engine, card, "CodeCancelButton", Pinned({0.5f, 0.0f}, {-140.0f, 64.0f}, ButtonSize), "Cancel",
              [&service] { service.CancelCodeEntry(); });
    AddButton(
        engine, card, "CodeConfirmButton", Pinned({0.5f, 0.0f}, {140.0f, 64.0f}, ButtonSize), "Use code",
        [&service] { service.ConfirmCode(); }, ButtonLook::Primary);
    service.AccountScreens.codeEntry = &modal.root;
}

} // namespace

// Meant to run once for a service: a second call would build another pair of cards and redirect
// the service's pointers to them, leaving the first pair out of its reach.
void BuildAccountScreens(engine::Engine& engine, SceneObject& owner, NetworkGameService& service) {
    SceneObject& canvas = panels::AddCanvas(engine, "Account Screens", &owner, ScreensSortingOrder);
    BuildAccountCard(engine, canvas, service);
    BuildCodeEntry(engine, canvas, service);
}

} // namespace tarvelle
