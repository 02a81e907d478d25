/*
 * Carries out the engine's platform requests through SDL2. Failures to open an address or find the
 * data folder are logged here, not thrown.
 */
#include "platform/sdl/SdlPlatform.h"

#include "engine/Log.h"

#include <SDL.h>

namespace tarvelle::platform {

std::string SdlPlatform::Name() const {
    return SDL_GetPlatform();
}

void SdlPlatform::OpenUrl(std::string_view url) {
    // A string_view need not end in a null character, which SDL's C string requires.
    const std::string address(url);
    if (SDL_OpenURL(address.c_str()) != 0) {
        engine::Log::Warning("Opening the address " + address + " failed: " + SDL_GetError());
        return;
    }
    engine::Log::Info("Opening address: " + address);
}

void SdlPlatform::SetScreenSleep(bool allowSleep) {
    Platform::SetScreenSleep(allowSleep);
    if (allowSleep) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

std::filesystem::path SdlPlatform::UserDataFolder() {
    char* path = SDL_GetPrefPath("Tarvelle", "Tarvelle");
    if (path == nullptr) {
        engine::Log::Error(std::string("The system gives no folder for saved data (") + SDL_GetError() +
                           "); nothing is saved. Start the game with --data-dir FOLDER to choose one.");
        return {};
    }
    // SDL's buffer belongs to the caller, so it is copied before it is freed.
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

} // namespace tarvelle::platform
