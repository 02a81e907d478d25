// Feeds arbitrary text to the stored-settings reader: anything may be refused with a reason,
// nothing may crash, and whatever is accepted must write and read back to the same text.
#include "engine/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tarvelle::engine::Settings;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Settings::ValueMap values;
    const std::optional<std::string> damage = Settings::Decode(text, values);
    if (damage) {
        if (damage->empty() || !values.empty()) {
            std::abort();
        }
        return 0;
    }
    const std::string written = Settings::Encode(values);
    Settings::ValueMap back;
    if (Settings::Decode(written, back) || Settings::Encode(back) != written ||
        back.size() != values.size()) {
        std::abort();
    }
    return 0;
}
