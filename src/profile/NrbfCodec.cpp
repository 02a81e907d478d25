/*
 * Translates between a list of member values and the byte stream of a single .NET object, with the
 * expected class layout steering both directions. Encode runs CheckFits before StreamWriter emits
 * the first byte; ReadObject walks the same record order through StreamReader and compares the
 * declared names and types with the layout. A mismatch throws DecodeFailure with its offset, which
 * Decode catches and turns into the problem text. A change to the order of records or fields on
 * one side must be made on the other too.
 */
#include "profile/NrbfCodec.h"

#include <stdexcept>
#include <utility>

namespace tarvelle {

namespace {

// These numbers go into the stream as one byte each, so renumbering them would make stored files
// unreadable.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithMembersAndTypes = 5,
    MessageEnd = 11,
    BinaryLibrary = 12,
};

constexpr std::uint8_t BinaryTypePrimitive = 0;

// Encode writes this id twice, in the header as the root and in the class record as the object,
// and the reader insists that the two agree.
constexpr std::int32_t RootObjectId = 1;
constexpr std::int32_t LibraryId = 2;
// The .NET writer marks a stream without call headers this way.
constexpr std::int32_t NoHeaderId = -1;
constexpr std::int32_t MajorVersion = 1;
constexpr std::int32_t MinorVersion = 0;

// A date-time is one 64-bit number: the kind in the top two bits, the ticks in the lower 62. Kind
// 1 therefore adds 2^62 to the ticks, and the mask is 2^62 - 1.
constexpr unsigned KindShift = 62;
constexpr std::uint64_t TicksMask = (std::uint64_t{1} << KindShift) - 1;
// The .NET clock sets both kind bits for a local time in the repeated hour when clocks go back;
// it still is a local time.
constexpr std::uint64_t LocalAmbiguousKind = 3;

class StreamWriter {
public:
    void Byte(std::uint8_t value) { _bytes.push_back(value); }
    void Record(RecordType type) { Byte(static_cast<std::uint8_t>(type)); }
    void Int32(std::int32_t value) { Unsigned(static_cast<std::uint32_t>(value), 4); }
    void UInt64(std::uint64_t value) { Unsigned(value, 8); }

    // Length in bytes, seven bits at a time with the high bit saying "more follows".
    void String(std::string_view text) {
        // CheckFits has already limited names to 1024 bytes, so narrowing to 32 bits loses
        // nothing. A length of 300 goes out as 0xAC 0x02: the low seven bits, 44, with the high
        // bit set, then 300 >> 7 = 2.
        std::uint32_t length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            Byte(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        Byte(static_cast<std::uint8_t>(length));
        _bytes.insert(_bytes.end(), text.begin(), text.end());
    }

    [[nodiscard]] std::vector<std::uint8_t> Take() { return std::move(_bytes); }

private:
    // Lowest byte first, whatever the byte order of the machine: a member count of 2 becomes 02 00
    // 00 00 and the header id -1 becomes FF FF FF FF.
    void Unsigned(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) {
            Byte(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }

    std::vector<std::uint8_t> _bytes;
};

// Not derived from std::exception, so a handler for that type would not catch it; Decode catches
// it by its own type.
struct DecodeFailure {
    std::size_t offset;
    std::string problem;
};

// Shows a name found in the stream without letting control bytes or a long text into a log line.
std::string Printable(std::string_view text) {
    constexpr std::size_t MaxShown = 64;
    std::string shown;
    for (const char c : text.substr(0, MaxShown)) {
        shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    if (text.size() > MaxShown) {
        shown += "...";
    }
    return shown;
}

// Reads front to back without stepping back, and each read passes Need before it touches a byte or
// moves the offset. The caller's label goes into the failure text, so a cut stream names the field
// it ended in.
class StreamReader {
public:
    explicit StreamReader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

    [[nodiscard]] std::size_t Offset() const { return _offset; }

    [[noreturn]] void Fail(std::size_t at, std::string problem) const {
        throw DecodeFailure{at, std::move(problem)};
    }

    std::uint8_t Byte(std::string_view what) {
        Need(1, what);
        return _bytes[_offset++];
    }

    std::int32_t Int32(std::string_view what) { return static_cast<std::int32_t>(Unsigned(4, what)); }
    std::uint64_t UInt64(std::string_view what) { return Unsigned(8, what); }

    void ExpectRecord(RecordType expected, std::string_view what) {
        // Taken before reading, so that the failure points at the start of the field and not past
        // it.
        const std::size_t at = _offset;
        const std::uint8_t type = Byte(what);
        if (type != static_cast<std::uint8_t>(expected)) {
            Fail(at, "expected " + std::string(what) + " (record type " +
                         std::to_string(static_cast<int>(expected)) + "), found record type " +
                         std::to_string(static_cast<int>(type)));
        }
    }

    void ExpectInt32(std::int32_t expected, std::string_view what) {
        const std::size_t at = _offset;
        const std::int32_t value = Int32(what);
        if (value != expected) {
            Fail(at, std::string(what) + " is " + std::to_string(value) + ", expected " +
                         std::to_string(expected));
        }
    }

    void ExpectString(std::string_view expected, std::string_view what) {
        const std::size_t at = _offset;
        const std::string value = String(what);
        if (value != expected) {
            Fail(at, std::string(what) + " is '" + Printable(value) + "', expected '" +
                         std::string(expected) + "'");
        }
    }

    std::string String(std::string_view what) {
        const std::size_t at = _offset;
        std::uint32_t length = 0;
        // At most five bytes; the fifth may add only the top three bits of a 31-bit length.
        for (int i = 0;; ++i) {
            const std::uint8_t part = Byte(what);
            // Testing 0xf8 covers the continuation bit as well, so the loop ends at the fifth byte
            // at the latest. That byte is shifted by 28, and three bits more make 31.
            if (i == 4 && (part & 0xf8) != 0) {
                Fail(at, "the length of " + std::string(what) + " does not fit in 31 bits");
            }
            length |= static_cast<std::uint32_t>(part & 0x7f) << (7 * i);
            if ((part & 0x80) == 0) {
                break;
            }
        }
        // Checked before Need and before the string is built, so a claimed length of two billion
        // costs no memory.
        if (length > NrbfCodec::MaxStringLength) {
            Fail(at, std::string(what) + " claims " + std::to_string(length) + " bytes, more than the " +
                         std::to_string(NrbfCodec::MaxStringLength) + " allowed");
        }
        Need(length, what);
        const auto* start = reinterpret_cast<const char*>(_bytes.data() + _offset);
        _offset += length;
        return std::string(start, length);
    }

private:
    void Need(std::size_t count, std::string_view what) const {
        // The offset never passes the size, so this subtraction cannot wrap, while adding count to
        // the offset could.
        if (_bytes.size() - _offset < count) {
            Fail(_offset, "the stream ends inside " + std::string(what));
        }
    }

    std::uint64_t Unsigned(std::size_t size, std::string_view what) {
        Need(size, what);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            value |= static_cast<std::uint64_t>(_bytes[_offset + i]) << (8 * i);
        }
        _offset += size;
        return value;
    }

    std::span<const std::uint8_t> _bytes;
    std::size_t _offset = 0;
};

std::string MemberText(const NrbfMember& member) {
    return "member '" + std::string(member.Name) + "'";
}

void CheckFits(const NrbfClass& layout, std::span<const NrbfValue> values) {
    // A name the reader would refuse must not be written either.
    auto checkName = [&layout](std::string_view name) {
        if (name.size() > NrbfCodec::MaxStringLength) {
            throw std::invalid_argument("Encoding class '" + Printable(layout.ClassName) + "': a name of " +
                                        std::to_string(name.size()) + " bytes is longer than the " +
                                        std::to_string(NrbfCodec::MaxStringLength) + " a reader accepts");
        }
    };
    checkName(layout.LibraryName);
    checkName(layout.ClassName);
    for (const NrbfMember& member : layout.Members) {
        checkName(member.Name);
    }
    // Must come before the loop, which uses one index for both lists.
    if (values.size() != layout.Members.size()) {
        throw std::invalid_argument("Encoding class '" + std::string(layout.ClassName) + "' needs " +
                                    std::to_string(layout.Members.size()) + " member values, got " +
                                    std::to_string(values.size()));
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const NrbfMember& member = layout.Members[i];
        const bool isDateTime = std::holds_alternative<DotNetDateTime>(values[i]);
        // NrbfValue has two alternatives, so one comparison catches both mix-ups: a date-time for
        // an integer member and an integer for a date-time member.
        if (isDateTime != (member.Type == NrbfPrimitive::DateTime)) {
            throw std::invalid_argument("Encoding class '" + std::string(layout.ClassName) +
                                        "': the value of " + MemberText(member) + " has the wrong type");
        }
        if (isDateTime && !std::get<DotNetDateTime>(values[i]).IsValid()) {
            const DotNetDateTime& dateTime = std::get<DotNetDateTime>(values[i]);
            throw std::invalid_argument(
                "Encoding class '" + std::string(layout.ClassName) + "': " + MemberText(member) +
                " holds ticks " + std::to_string(dateTime.Ticks) + " and kind " +
                std::to_string(static_cast<int>(dateTime.Kind)) + "; ticks must lie in 0.." +
                std::to_string(DotNetDateTime::MaxTicks) + " and the kind in 0..2");
        }
    }
}

// Whatever is not Int32 is taken as a date-time, so a new NrbfPrimitive needs its own branch here
// as well as in CheckFits and Encode.
NrbfValue ReadValue(StreamReader& reader, const NrbfMember& member) {
    const std::string what = "the value of " + MemberText(member);
    if (member.Type == NrbfPrimitive::Int32) {
        return reader.Int32(what);
    }
    const std::size_t at = reader.Offset();
    const std::uint64_t raw = reader.UInt64(what);
    DotNetDateTime dateTime;
    // With the two kind bits masked off the number cannot be negative, so only the upper bound
    // needs a test.
    dateTime.Ticks = static_cast<std::int64_t>(raw & TicksMask);
    if (dateTime.Ticks > DotNetDateTime::MaxTicks) {
        reader.Fail(at,
                    what + " has " + std::to_string(dateTime.Ticks) + " ticks, beyond the last date-time");
    }
    const std::uint64_t kind = raw >> KindShift;
    // Kinds 0 to 2 convert directly; 3 is folded into Local and the difference is not kept, so
    // encoding the value again does not restore it.
    dateTime.Kind = kind == LocalAmbiguousKind ? DateTimeKind::Local : static_cast<DateTimeKind>(kind);
    return dateTime;
}

std::vector<NrbfValue> ReadObject(const NrbfClass& layout, StreamReader& reader) {
    reader.ExpectRecord(RecordType::SerializedStreamHeader, "the stream header");
    const std::int32_t rootId = reader.Int32("the root id");
    (void)reader.Int32("the header id");
    reader.ExpectInt32(MajorVersion, "the major version");
    reader.ExpectInt32(MinorVersion, "the minor version");

    reader.ExpectRecord(RecordType::BinaryLibrary, "the library record");
    const std::int32_t libraryId = reader.Int32("the library id");
    reader.ExpectString(layout.LibraryName, "the library name");

    reader.ExpectRecord(RecordType::ClassWithMembersAndTypes, "the class record");
    const std::size_t objectAt = reader.Offset();
    const std::int32_t objectId = reader.Int32("the object id");
    // Tested before the comparison with the root id, since a stream with both set to 0 would pass
    // that one.
    if (objectId == 0) {
        reader.Fail(objectAt, "the object id is 0, which no object may have");
    }
    if (objectId != rootId) {
        reader.Fail(objectAt, "the object id " + std::to_string(objectId) + " is not the root id " +
                                  std::to_string(rootId));
    }
    reader.ExpectString(layout.ClassName, "the class name");
    // The loops below read as many entries as the layout has, so a differing count has to stop
    // here or everything after the names would be read from the wrong place.
    reader.ExpectInt32(static_cast<std::int32_t>(layout.Members.size()), "the member count");
    for (const NrbfMember& member : layout.Members) {
        reader.ExpectString(member.Name, "a member name");
    }
    // The types come in two runs, first a tag for each member and then a primitive type for each.
    // An Int32 member followed by a DateTime member is stored as 0 0 8 13.
    for (const NrbfMember& member : layout.Members) {
        const std::size_t at = reader.Offset();
        if (reader.Byte("the member types") != BinaryTypePrimitive) {
            reader.Fail(at, MemberText(member) + " is not stored as a primitive");
        }
    }
    for (const NrbfMember& member : layout.Members) {
        const std::size_t at = reader.Offset();
        const std::uint8_t type = reader.Byte("the member types");
        if (type != static_cast<std::uint8_t>(member.Type)) {
            reader.Fail(at, MemberText(member) + " has primitive type " + std::to_string(type) +
                                ", expected " + std::to_string(static_cast<int>(member.Type)));
        }
    }
    const std::size_t libraryRefAt = reader.Offset();
    const std::int32_t classLibraryId = reader.Int32("the class's library id");
    if (classLibraryId != libraryId) {
        reader.Fail(libraryRefAt, "the class names library " + std::to_string(classLibraryId) +
                                      ", but the stream declares library " + std::to_string(libraryId));
    }

    std::vector<NrbfValue> values;
    values.reserve(layout.Members.size());
    // Values have no tags of their own; the checked member list alone says whether the next value
    // takes four or eight bytes.
    for (const NrbfMember& member : layout.Members) {
        values.push_back(ReadValue(reader, member));
    }
    // Without this check a stream cut right after the last value would be accepted.
    reader.ExpectRecord(RecordType::MessageEnd, "the end record");
    return values;
}

} // namespace

std::vector<std::uint8_t> NrbfCodec::Encode(const NrbfClass& layout, std::span<const NrbfValue> values) {
    CheckFits(layout, values);
    StreamWriter writer;
    writer.Record(RecordType::SerializedStreamHeader);
    writer.Int32(RootObjectId);
    writer.Int32(NoHeaderId);
    writer.Int32(MajorVersion);
    writer.Int32(MinorVersion);

    writer.Record(RecordType::BinaryLibrary);
    writer.Int32(LibraryId);
    writer.String(layout.LibraryName);

    writer.Record(RecordType::ClassWithMembersAndTypes);
    writer.Int32(RootObjectId);
    writer.String(layout.ClassName);
    writer.Int32(static_cast<std::int32_t>(layout.Members.size()));
    for (const NrbfMember& member : layout.Members) {
        writer.String(member.Name);
    }
    for (std::size_t i = 0; i < layout.Members.size(); ++i) {
        writer.Byte(BinaryTypePrimitive);
    }
    for (const NrbfMember& member : layout.Members) {
        writer.Byte(static_cast<std::uint8_t>(member.Type));
    }
    writer.Int32(LibraryId);

    for (const NrbfValue& value : values) {
        if (const auto* dateTime = std::get_if<DotNetDateTime>(&value)) {
            // CheckFits has limited the ticks to the range of .NET date-times, which ends near
            // 3.16e18 and so below 2^62, about 4.61e18; the kind can be ORed in without touching
            // them.
            writer.UInt64(static_cast<std::uint64_t>(dateTime->Ticks) |
                          (static_cast<std::uint64_t>(dateTime->Kind) << KindShift));
        } else {
            writer.Int32(std::get<std::int32_t>(value));
        }
    }
    writer.Record(RecordType::MessageEnd);
    return writer.Take();
}

std::optional<std::vector<NrbfValue>>
NrbfCodec::Decode(const NrbfClass& layout, std::span<const std::uint8_t> bytes, std::string& problem) {
    StreamReader reader(bytes);
    try {
        std::vector<NrbfValue> values = ReadObject(layout, reader);
        problem.clear();
        return values;
    } catch (const DecodeFailure& failure) {
        // An empty span gives "byte 0: the stream ends inside the stream header". A wrong library
        // record type is reported at byte 17, after the header's type byte and four integers of
        // four bytes.
        problem = "byte " + std::to_string(failure.offset) + ": " + failure.problem;
        return std::nullopt;
    }
}

} // namespace tarvelle
