// The stored form of the profile and cloud records: one .NET binary-serialised object each, byte
// for byte as the .NET formatter writes them, so files from earlier versions keep loading.
#pragma once

#include "profile/GameSave.h"
#include "profile/GameSaveCloud.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvelle {

// The library the records' classes belong to, as named in every stream.
inline constexpr const char* GameSaveLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Throws std::invalid_argument for a LastGPGSLogin that no date-time can hold (ticks outside
// 0..MaxTicks, a kind outside the enumeration).
[[nodiscard]] std::vector<std::uint8_t> EncodeGameSave(const GameSave& save);

// std::nullopt unless the bytes hold a GameSave; problem then says why, with the byte offset.
[[nodiscard]] std::optional<GameSave> DecodeGameSave(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::optional<GameSave> DecodeGameSave(std::span<const std::uint8_t> bytes,
                                                     std::string& problem);

[[nodiscard]] std::vector<std::uint8_t> EncodeGameSaveCloud(const GameSaveCloud& save);

[[nodiscard]] std::optional<GameSaveCloud> DecodeGameSaveCloud(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::optional<GameSaveCloud> DecodeGameSaveCloud(std::span<const std::uint8_t> bytes,
                                                               std::string& problem);

} // namespace tarvelle
