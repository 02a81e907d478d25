// When the stored settings are written: after a burst of changes, never while held, at once on
// pause, focus loss and shutdown.
#include "engine/Engine.h"

#include "engine/Files.h"
#include "engine/Log.h"

namespace tarvelle::engine {

void Engine::HoldSettingsWrites(bool hold) {
    // What waited while held is written at the end of the next frame.
    _settingsWriteDue = _settingsWriteDue || (_settingsWritesHeld && !hold);
    _settingsWritesHeld = hold;
}

void Engine::SaveSettings(bool now) {
    if (!_settings->IsDirty()) {
        _settingsDirtySince.reset();
        _settingsWriteDue = false;
        return;
    }
    if (!now && !_settingsWriteDue) {
        // Changes made in a burst (a slider dragged across) are written together, and none while
        // the game holds writes back: each write costs the disk its syncs, even off the frame.
        const double realtime = _time.RealtimeSinceStartup();
        if (!_settingsDirtySince) {
            _settingsDirtySince = realtime;
        }
        if (_settingsWritesHeld || realtime - *_settingsDirtySince < SettingsWriteDelaySeconds) {
            return;
        }
    }
    _settingsDirtySince.reset();
    _settingsWriteDue = false;
    if (_settings->FilePath().empty()) {
        _settings->Save(); // kept in memory only
        return;
    }
    // The text is taken now; the writer puts it on the disk after the writes before it.
    _writer->WriteFile(_settings->FilePath(), _settings->TakeTextToWrite(), files::FileAccess::Everyone,
                       [this](const std::optional<std::string>& failure) { SettingsWritten(failure); });
}

void Engine::SettingsWritten(const std::optional<std::string>& failure) {
    if (!failure) {
        _settingsSaveFailed = false;
        return;
    }
    // Reported once per failure streak; the values stay in memory and are tried again.
    _settings->MarkDirty();
    if (!_settingsSaveFailed) {
        Log::Error("Saving the settings failed: " + *failure);
        _settingsSaveFailed = true;
    }
}

} // namespace tarvelle::engine
