// Feeds arbitrary bytes to the level file reader and the level rules: anything may be refused
// with a LevelFileError, nothing may crash, and whatever is accepted must write and read back
// to the same record.
#include "levels/LevelFileError.h"
#include "levels/LevelJson.h"
#include "levels/LevelRules.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool SameLevel(const tarvelle::LevelData& a, const tarvelle::LevelData& b) {
    if (a.Id != b.Id || a.Nodes.size() != b.Nodes.size() || a.AiDifficulty != b.AiDifficulty ||
        a.AdditionalStartNodes != b.AdditionalStartNodes || !SameBits(a.CameraSize, b.CameraSize) ||
        !SameBits(a.CameraPosition.x, b.CameraPosition.x) ||
        !SameBits(a.CameraPosition.y, b.CameraPosition.y) ||
        !SameBits(a.CameraPosition.z, b.CameraPosition.z)) {
        return false;
    }
    for (std::size_t i = 0; i < a.Nodes.size(); ++i) {
        const auto& n = a.Nodes[i];
        const auto& m = b.Nodes[i];
        if (n.Id != m.Id || !SameBits(n.Position.x, m.Position.x) || !SameBits(n.Position.y, m.Position.y) ||
            n.Neighbours != m.Neighbours || n.StartUnitsCount != m.StartUnitsCount || n.Player != m.Player ||
            n.Disabled != m.Disabled || n.Bonus != m.Bonus) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tarvelle::LevelData level;
    try {
        level = tarvelle::LevelJson::Parse(text, "fuzz-input");
    } catch (const tarvelle::LevelFileError&) {
        return 0;
    }
    const auto violations = tarvelle::LevelRules::Check(level);
    for (const auto& violation : violations) {
        if (violation.Rule.empty()) {
            std::abort();
        }
    }
    // Anything the reader accepts is finite, so it must be writable and read back unchanged.
    const std::string written = tarvelle::LevelJson::Serialize(level);
    const tarvelle::LevelData back = tarvelle::LevelJson::Parse(written, "fuzz-rewrite");
    if (!SameLevel(level, back) || tarvelle::LevelJson::Serialize(back) != written) {
        std::abort();
    }
    if (tarvelle::LevelRules::Check(back) != violations) {
        std::abort();
    }
    return 0;
}
