/*
 * Turns status values into text for the log and finds the game service that belongs to an engine.
 * Nothing is cached: each lookup reads the engine's slot again, so the answer can change between
 * calls.
 */
#include "services/GameService.h"

#include "engine/Engine.h"

namespace tarvelle {

// The names are literals, so the returned view stays valid for the whole run.
std::string_view NameOf(SignInStatus status) {
    switch (status) {
    case SignInStatus::Success:
        return "Success";
    case SignInStatus::Canceled:
        return "Canceled";
    case SignInStatus::NotAuthenticated:
        return "NotAuthenticated";
    case SignInStatus::NetworkError:
        return "NetworkError";
    case SignInStatus::InternalError:
        return "InternalError";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. With no
    // default case, compilers can warn when a new enumerator is missing above.
    return "Unknown";
}

std::string_view NameOf(SavedGameRequestStatus status) {
    switch (status) {
    case SavedGameRequestStatus::Success:
        return "Success";
    case SavedGameRequestStatus::TimeoutError:
        return "TimeoutError";
    case SavedGameRequestStatus::AuthenticationError:
        return "AuthenticationError";
    case SavedGameRequestStatus::BadInputError:
        return "BadInputError";
    case SavedGameRequestStatus::InternalError:
        return "InternalError";
    }
    return "Unknown";
}

std::string_view NameOf(SelectUIStatus status) {
    switch (status) {
    case SelectUIStatus::SavedGameSelected:
        return "SavedGameSelected";
    case SelectUIStatus::UserClosedUI:
        return "UserClosedUI";
    case SelectUIStatus::TimeoutError:
        return "TimeoutError";
    case SelectUIStatus::AuthenticationError:
        return "AuthenticationError";
    case SelectUIStatus::BadInputError:
        return "BadInputError";
    case SelectUIStatus::InternalError:
        return "InternalError";
    }
    return "Unknown";
}

GameService* GameService::Current() {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    return engine != nullptr ? Of(*engine) : nullptr;
}

// Gives the first registered service, or null for an empty slot, so a missing service is an
// ordinary result to test for.
GameService* GameService::Of(engine::Engine& engine) {
    auto& slot = engine.Instances<GameService>();
    return slot.empty() ? nullptr : slot.front();
}

} // namespace tarvelle
