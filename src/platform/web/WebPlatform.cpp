/*
 * Carries platform calls across to the page's JavaScript. The EM_JS functions have JavaScript
 * bodies and receive strings as addresses in the program's memory, which they decode themselves;
 * the methods below prepare the arguments. Storage and wake lock calls go through
 * Module.tarvelleStorage, so the page must have set that object up first.
 */
#include "platform/web/WebPlatform.h"

#include "engine/Log.h"

#include <emscripten.h>
#include <string>

namespace tarvelle::platform {

namespace {

// clang-format off
EM_JS(void, tarvelle_open_url, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

EM_JS(void, tarvelle_keep_screen_awake, (int awake), {
    Module.tarvelleStorage.keepScreenAwake(awake !== 0);
});

EM_JS(void, tarvelle_persist_data, (), {
    Module.tarvelleStorage.persist();
});

// The length is passed along because a string_view need not end in a zero byte.
EM_JS(void, tarvelle_console, (int level, const char* text, int length), {
    const line = UTF8ToString(text, length);
    if (level >= 2) {
        console.error(line);
    } else if (level == 1) {
        console.warn(line);
    } else {
        console.info(line);
    }
});

EM_JS(void, tarvelle_storage_folder, (char* out, int size), {
    stringToUTF8(Module.tarvelleStorage.folder, out, size);
});
// clang-format on

} // namespace

std::string WebPlatform::Name() const {
    return "WebGL";
}

void WebPlatform::OpenUrl(std::string_view url) {
    // The copy supplies the closing zero that UTF8ToString looks for when it gets no length.
    const std::string address(url);
    // With "noopener" the browser tells nothing back, not even a blocked popup (which it shows
    // in its own bar).
    tarvelle_open_url(address.c_str());
    engine::Log::Info("Opening address: " + address);
}

void WebPlatform::SetScreenSleep(bool allowSleep) {
    Platform::SetScreenSleep(allowSleep);
    // The sense flips here: allowing sleep means not keeping the screen awake.
    tarvelle_keep_screen_awake(allowSleep ? 0 : 1);
}

void WebPlatform::RenewScreenSleep() {
    if (!ScreenSleepAllowed()) {
        tarvelle_keep_screen_awake(1);
    }
}

void WebPlatform::LogToConsole() {
    engine::Log::SetSink([](engine::LogLevel level, std::string_view text) {
        tarvelle_console(static_cast<int>(level), text.data(), static_cast<int>(text.size()));
    });
}

void WebPlatform::PersistData() {
    tarvelle_persist_data();
}

std::filesystem::path WebPlatform::DataFolder() {
    // stringToUTF8 counts the closing zero in the size, so up to 255 bytes of path fit.
    char folder[256] = {};
    tarvelle_storage_folder(folder, sizeof folder);
    return folder;
}

} // namespace tarvelle::platform
