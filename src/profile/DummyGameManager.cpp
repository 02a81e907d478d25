#include "profile/DummyGameManager.h"

#include "engine/Log.h"

#include <charconv>
#include <string>

namespace tarvelle {

void DummyGameManager::MuteSounds() {
    engine::Log::Info("Sounds muted");
}

void DummyGameManager::UnmuteSounds() {
    engine::Log::Info("Sounds unmuted");
}

void DummyGameManager::SetGameSpeed(float newSpeed) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, newSpeed);
    engine::Log::Info("SetGameSpeed: " + std::string(text, result.ptr));
}

} // namespace tarvelle
