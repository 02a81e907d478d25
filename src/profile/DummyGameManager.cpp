/*
 * Writes the sound and speed calls to the log only; SoundMuted and the clock keep their values.
 */
#include "profile/DummyGameManager.h"

#include "engine/FloatText.h"
#include "engine/Log.h"

#include <string>

namespace tarvelle {

void DummyGameManager::MuteSounds() {
    engine::Log::Info("Sounds muted");
}

void DummyGameManager::UnmuteSounds() {
    engine::Log::Info("Sounds unmuted");
}

void DummyGameManager::SetGameSpeed(float newSpeed) {
    char text[engine::FloatTextCapacity];
    // The returned length bounds the string, so the buffer needs no terminator.
    engine::Log::Info("SetGameSpeed: " + std::string(text, engine::WriteFloatText(text, newSpeed)));
}

} // namespace tarvelle
