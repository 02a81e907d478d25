/*
 * Turns the local profile and the cloud record into bytes and back through NrbfCodec. Each record
 * has a class description that lists its members' names and types; encoding passes the values in
 * that same order, and decoding picks them out by index. A member added or moved therefore has to
 * change in the description, the encoder and the decoder together.
 */
#include "profile/GameSaveCodec.h"

#include "profile/NrbfCodec.h"

#include <array>

namespace tarvelle {

namespace {

constexpr std::array<NrbfMember, 3> GameSaveMembers = {{
    {"UnlockedMaxLevel", NrbfPrimitive::Int32},
    {"TarvelleMasterPintsToSync", NrbfPrimitive::Int32},
    {"LastGPGSLogin", NrbfPrimitive::DateTime},
}};
constexpr NrbfClass GameSaveClass{GameSaveLibraryName, "GameSave", GameSaveMembers};

constexpr std::array<NrbfMember, 2> GameSaveCloudMembers = {{
    {"ProgressHexagon", NrbfPrimitive::Int32},
    {"ProgressClassic", NrbfPrimitive::Int32},
}};
constexpr NrbfClass GameSaveCloudClass{GameSaveLibraryName, "GameSaveCloud", GameSaveCloudMembers};

} // namespace

std::vector<std::uint8_t> EncodeGameSave(const GameSave& save) {
    const std::array<NrbfValue, 3> values = {save.UnlockedMaxLevel, save.TarvelleMasterPintsToSync,
                                             save.LastGPGSLogin};
    return NrbfCodec::Encode(GameSaveClass, values);
}

std::optional<GameSave> DecodeGameSave(std::span<const std::uint8_t> bytes, std::string& problem) {
    const auto values = NrbfCodec::Decode(GameSaveClass, bytes, problem);
    // Leaves before any value is read, so a failed decode never yields a half-filled save.
    if (!values) {
        return std::nullopt;
    }
    GameSave save;
    // std::get throws when the value holds another type, so the types named here must match
    // GameSaveMembers. The level is not range-checked; GameManager::LoadGame clamps it.
    save.UnlockedMaxLevel = std::get<std::int32_t>((*values)[0]);
    save.TarvelleMasterPintsToSync = std::get<std::int32_t>((*values)[1]);
    save.LastGPGSLogin = std::get<DotNetDateTime>((*values)[2]);
    return save;
}

// For callers that only need to know whether decoding worked; the problem text is dropped.
std::optional<GameSave> DecodeGameSave(std::span<const std::uint8_t> bytes) {
    std::string ignored;
    return DecodeGameSave(bytes, ignored);
}

std::vector<std::uint8_t> EncodeGameSaveCloud(const GameSaveCloud& save) {
    const std::array<NrbfValue, 2> values = {save.ProgressHexagon, save.ProgressClassic};
    return NrbfCodec::Encode(GameSaveCloudClass, values);
}

std::optional<GameSaveCloud> DecodeGameSaveCloud(std::span<const std::uint8_t> bytes, std::string& problem) {
    const auto values = NrbfCodec::Decode(GameSaveCloudClass, bytes, problem);
    if (!values) {
        return std::nullopt;
    }
    GameSaveCloud save;
    save.ProgressHexagon = std::get<std::int32_t>((*values)[0]);
    save.ProgressClassic = std::get<std::int32_t>((*values)[1]);
    return save;
}

std::optional<GameSaveCloud> DecodeGameSaveCloud(std::span<const std::uint8_t> bytes) {
    std::string ignored;
    return DecodeGameSaveCloud(bytes, ignored);
}

} // namespace tarvelle
