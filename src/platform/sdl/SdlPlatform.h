// The desktop and phone platform behind SDL2: the platform's name, the system browser, the screen
// saver and the per-user data folder.
#pragma once

#include "engine/Platform.h"

#include <filesystem>

namespace tarvelle::platform {

class SdlPlatform final : public engine::Platform {
public:
    [[nodiscard]] std::string Name() const override;
    void OpenUrl(std::string_view url) override;
    void SetScreenSleep(bool allowSleep) override;

    // The folder where this user's saves and settings live; empty (and logged) when the system
    // has none to give.
    [[nodiscard]] static std::filesystem::path UserDataFolder();
};

} // namespace tarvelle::platform
