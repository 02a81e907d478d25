// The account half of the network game service: the account screen that Options opens, with the
// player's name and recovery code, and the keypad that takes another device's code over.
#include "engine/Log.h"
#include "engine/Text.h"
#include "services/GpgsAuthenticator.h"
#include "services/network/NetworkGameService.h"
#include "services/network/ServerRecords.h"

#include <cctype>
#include <utility>

namespace tarvelle {

using Json = nlohmann::json;

// ----- the account screen and the recovery code

std::string NetworkGameService::GroupedCode(std::string_view code) {
    std::string grouped;
    for (std::size_t i = 0; i < code.size(); ++i) {
        // The dash goes in front of a character, so none trails: five characters show as "ABCDE",
        // a sixth makes "ABCDE-F", and a full code of 20 has dashes before indexes 5, 10 and 15,
        // which is 23 characters.
        if (i > 0 && i % 5 == 0) {
            grouped += '-';
        }
        grouped += code[i];
    }
    return grouped;
}

void NetworkGameService::FillAccountText() {
    std::string text;
    if (Account().Exists()) {
        text = "Signed in as " + Account().Name + "\n\nRecovery code\n" + Account().RecoveryCode +
               "\n\nEnter this code on another device to move your progress there.";
    } else {
        text = "No account on this device yet.\n\nSign in, or enter the recovery code of your other device.";
    }
    if (AccountScreens.accountText != nullptr) {
        AccountScreens.accountText->text = text;
    }
}

void NetworkGameService::ShowAccountUI() {
    // The text is built before the screen appears, from the account as it is at that moment.
    FillAccountText();
    SetShowing(Screen::Account, true);
}

void NetworkGameService::CloseAccount() {
    SetShowing(Screen::Account, false);
}

void NetworkGameService::SetCodeMessage(std::string text) {
    // The message is kept here as well as in the widget, so CodeMessage() answers the same when
    // the scene has no such text.
    _codeMessage = std::move(text);
    if (AccountScreens.codeMessage != nullptr) {
        AccountScreens.codeMessage->text = _codeMessage;
    }
}

void NetworkGameService::ShowCodeEntry() {
    // Each opening starts from an empty code. _enteredCode holds bare characters; the dashes exist
    // only in what GroupedCode returns.
    _enteredCode.clear();
    if (AccountScreens.codeText != nullptr) {
        AccountScreens.codeText->text = "";
    }
    SetCodeMessage("Enter the recovery code of your other device.");
    SetShowing(Screen::Account, false);
    SetShowing(Screen::CodeEntry, true);
}

void NetworkGameService::TypeCodeCharacter(char c) {
    // toupper is undefined for negative values, which a plain char can have, hence the cast.
    // Raising the case first lets 'k' pass as 'K', while 'o' becomes 'O' and is ignored, as is a
    // typed '-'.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // While a code is being checked the keypad is dead, so the code on screen stays the one that
    // was sent.
    if (_recovering || _enteredCode.size() >= RecoveryCodeLength ||
        CodeAlphabet.find(upper) == std::string_view::npos) {
        return;
    }
    _enteredCode += upper;
    if (AccountScreens.codeText != nullptr) {
        AccountScreens.codeText->text = GroupedCode(_enteredCode);
    }
}

void NetworkGameService::EraseCodeCharacter() {
    if (_recovering || _enteredCode.empty()) {
        return;
    }
    // Regrouping after the removal also takes the dash away: "ABCDE-F" becomes "ABCDE".
    _enteredCode.pop_back();
    if (AccountScreens.codeText != nullptr) {
        AccountScreens.codeText->text = GroupedCode(_enteredCode);
    }
}

void NetworkGameService::CancelCodeEntry() {
    // A running check cannot be cancelled; its answer either closes the entry or leaves a message
    // on it.
    if (!_recovering) {
        SetShowing(Screen::CodeEntry, false);
    }
}

void NetworkGameService::ConfirmCode() {
    if (_recovering || !IsCodeEntryShowing()) {
        return;
    }
    if (_enteredCode.size() != RecoveryCodeLength) {
        SetCodeMessage("A recovery code has " + std::to_string(RecoveryCodeLength) + " letters and digits.");
        return;
    }
    // Set before the request goes out, so a second press of confirm is refused. The answer clears
    // it first, on success and failure alike, which makes the keypad usable for another try.
    _recovering = true;
    SetCodeMessage("Checking the code...");
    const std::string body = Json{{"recoveryCode", GroupedCode(_enteredCode)}}.dump();
    Ask({"POST", "/api/v1/recover", body, {}}, [this](const HttpResponse& response) {
        _recovering = false;
        std::optional<NetworkAccount> account;
        if (response.outcome == HttpOutcome::Answered && response.status == 200) {
            account = server_records::Account(server_records::Parse(response.body));
        }
        if (!account) {
            // The outcome is tested before the status, since a status says something only when the
            // server answered. A 200 whose body gives no account ends at the last message.
            SetCodeMessage(response.outcome != HttpOutcome::Answered ? "The game service cannot be reached."
                           : response.status == 404                  ? "That code is not known."
                           : response.status == 429 ? "Too many tries. Wait a minute and try again."
                                                    : "The code could not be used. Try again later.");
            return;
        }
        // The account is replaced before the log line and the sign-in below, because both work
        // with the account now in use.
        _connection->ReplaceAccount(std::move(*account));
        engine::Log::Info("The game service account of another device is now used here: " + Account().Name +
                          ".");
        SetShowing(Screen::CodeEntry, false);
        // As after any sign-in: the cloud progress is read back and the question asked when it is higher.
        if (GpgsAuthenticator* authenticator = GpgsAuthenticator::Instance()) {
            authenticator->SignIn(
                SignInInteractivity::CanPromptAlways, [] {}, nullptr);
        }
    });
}

} // namespace tarvelle
