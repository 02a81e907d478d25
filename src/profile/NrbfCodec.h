// Writes and reads one object in the .NET binary serialisation format (MS-NRBF): a class whose
// members are all primitives, the shape of the profile and cloud records.
#pragma once

#include "profile/DotNetDateTime.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvelle {

// The primitive types a member may have, stored as their integers.
enum class NrbfPrimitive : std::uint8_t { Int32 = 8, DateTime = 13 };

struct NrbfMember {
    std::string_view Name;
    NrbfPrimitive Type;
};

// What a stream must declare to hold the expected object: the library that declares the class,
// the class name and its members in stored order.
struct NrbfClass {
    std::string_view LibraryName;
    std::string_view ClassName;
    std::span<const NrbfMember> Members;
};

// One member value; the alternative follows the member's NrbfPrimitive.
using NrbfValue = std::variant<std::int32_t, DotNetDateTime>;

class NrbfCodec {
public:
    NrbfCodec() = delete;

    // Strings longer than this are refused before anything is read or allocated; every name the
    // records use is far shorter.
    static constexpr std::size_t MaxStringLength = 1024;

    // The stream the .NET writer produces for one such object: header, library, class with its
    // member types, member values, end. Throws std::invalid_argument when the values do not fit
    // the class (count, types, a date-time out of range) instead of writing an unreadable stream.
    [[nodiscard]] static std::vector<std::uint8_t> Encode(const NrbfClass& layout,
                                                          std::span<const NrbfValue> values);

    // The member values when the stream holds exactly such an object, else std::nullopt with a
    // one-line reason (starting with the byte offset) in problem. Bytes after the end record are
    // ignored, as the .NET reader does. Never reads outside the span.
    [[nodiscard]] static std::optional<std::vector<NrbfValue>>
    Decode(const NrbfClass& layout, std::span<const std::uint8_t> bytes, std::string& problem);
};

} // namespace tarvelle
