// The browser platform: its name, addresses opened in a new tab, the screen kept awake through
// the page's wake lock where the browser offers one, and the data folder on the browser's storage.
#pragma once

#include "engine/Platform.h"

#include <filesystem>

namespace tarvelle::platform {

class WebPlatform final : public engine::Platform {
public:
    [[nodiscard]] std::string Name() const override;
    void OpenUrl(std::string_view url) override;
    void SetScreenSleep(bool allowSleep) override;

    // Asks again for the wake lock the browser dropped while the page was hidden.
    void RenewScreenSleep();

    // The folder the page mounts on the browser's storage before the game starts.
    [[nodiscard]] static std::filesystem::path DataFolder();
    // Writes the engine's log to the browser's console at its own level (info, warn, error).
    static void LogToConsole();
    // Writes the data folder back to the browser's storage now, not after the frame.
    static void PersistData();
};

} // namespace tarvelle::platform
