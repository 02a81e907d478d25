/*
 * Supplies the address-opening fallback that a platform inherits unless it overrides it.
 */
#include "engine/Platform.h"

#include "engine/Log.h"

namespace tarvelle::engine {

void Platform::OpenUrl(std::string_view url) {
    Log::Info("Opening address: " + std::string(url));
}

} // namespace tarvelle::engine
