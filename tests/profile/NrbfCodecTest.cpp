/*
 * Tests the stream format itself by changing single bytes of a stored profile and decoding the
 * result. Named offsets say which field an Edit hits, Edited applies the changes to a copy, and
 * the tables state either the problem text expected or that the profile comes back unchanged. The
 * later tests call NrbfCodec directly with a class of another shape, to show that encoding and
 * decoding follow the class description they are given. Decode returns an empty optional and a
 * text on bad input, while Encode throws std::invalid_argument.
 */
#include "profile/NrbfCodec.h"

#include "NrbfTestData.h"
#include "profile/GameSaveCodec.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

using testing::ReadNrbfFixture;

// Offsets of the fields in tests/data/nrbf/gamesave_137_3_local.mrvs.
constexpr std::size_t HeaderRootId = 0x01;
// Ids and counts take four bytes, lowest byte first, so a one-byte edit at the offset is enough to
// set a small number.
constexpr std::size_t HeaderId = 0x05;
constexpr std::size_t MajorVersion = 0x09;
constexpr std::size_t MinorVersion = 0x0d;
constexpr std::size_t LibraryRecord = 0x11;
constexpr std::size_t LibraryId = 0x12;
// The length 70 (0x46) is stored here in one byte. The name follows at 0x17 and ends just before
// ClassRecord: 0x17 + 0x46 = 0x5d.
constexpr std::size_t LibraryNameLength = 0x16;
constexpr std::size_t ClassRecord = 0x5d;
constexpr std::size_t ObjectId = 0x5e;
// First letter of the name. Its length byte lies one before, at 98, and that is the position the
// problem texts give.
constexpr std::size_t ClassName = 0x63;
constexpr std::size_t MemberCount = 0x6b;
constexpr std::size_t SecondMemberName = 0x81;
// One byte per member in member order, as in PrimitiveTypes, so + 1 addresses the second member
// and + 2 the third.
constexpr std::size_t BinaryTypes = 0xa8;
constexpr std::size_t PrimitiveTypes = 0xab;
constexpr std::size_t ClassLibraryId = 0xae;
// The date-time fills the eight bytes from 186, lowest first, so this last one holds the top bits
// of the ticks and, above them, the two kind bits.
constexpr std::size_t DateTimeTopByte = 0xc1;
constexpr std::size_t MessageEnd = 0xc2;

// Replaces count bytes at offset with the given ones (fewer or more bytes shift the rest).
struct Edit {
    // Counted in the unedited stream, even when another edit of the same list changes the length.
    std::size_t offset;
    // Zero inserts without removing anything.
    std::size_t count;
    std::vector<std::uint8_t> bytes;
};

// The edits must be listed by ascending offset and must not overlap. Taking the stream by value
// leaves the caller's bytes as they were.
std::vector<std::uint8_t> Edited(std::vector<std::uint8_t> stream, const std::vector<Edit>& edits) {
    // Applied from the back so earlier offsets stay valid.
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        const auto at = stream.begin() + static_cast<std::ptrdiff_t>(edit->offset);
        stream.erase(at, at + static_cast<std::ptrdiff_t>(edit->count));
        // The position is computed again because erase has invalidated the iterator used above.
        stream.insert(stream.begin() + static_cast<std::ptrdiff_t>(edit->offset), edit->bytes.begin(),
                      edit->bytes.end());
    }
    return stream;
}

std::vector<std::uint8_t> StoredProfile() {
    return ReadNrbfFixture("gamesave_137_3_local.mrvs");
}

TEST(NrbfCodecTest, RefusesStreamsThatDoNotHoldTheExpectedObject) {
    struct Case {
        const char* what;
        std::vector<Edit> edits;
        // The start of the expected text; the rest may be left out, as where a length of 71 makes
        // the name swallow the unprintable type byte of the class record.
        std::string problem;
    };
    // Cases follow the stream from front to back, and decoding stops at the first problem, so an
    // edit that shifts later bytes still reports its own field. For lengths, ff ff ff ff 07 is
    // 2147483647, which fits in 31 bits but exceeds the limit, while a last byte of 0f needs 32
    // bits. The object id zero case also changes the root id, since otherwise the mismatch between
    // the two would be reported. A top byte of 3f clears the kind bits and fills the upper tick
    // bits, which gives the huge number in the text.
    const Case cases[] = {
        {"not a stream header",
         {{0, 1, {0x01}}},
         "byte 0: expected the stream header (record type 0), found record type 1"},
        {"a later format version", {{MajorVersion, 1, {0x02}}}, "byte 9: the major version is 2, expected 1"},
        {"a minor format version",
         {{MinorVersion, 1, {0x01}}},
         "byte 13: the minor version is 1, expected 0"},
        {"no library record",
         {{LibraryRecord, 1, {0x05}}},
         "byte 17: expected the library record (record type 12), found record type 5"},
        {"another library",
         {{LibraryNameLength + 1, 1, {'a'}}},
         "byte 22: the library name is 'assembly-CSharp, Version=0.0.0.0, Culture=neutral, "
         "PublicKeyToke...', "
         "expected 'Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null'"},
        {"a library name one byte too long",
         {{LibraryNameLength, 1, {0x47}}},
         "byte 22: the library name is"},
        {"a length beyond the limit",
         {{LibraryNameLength, 1, {0xff, 0xff, 0xff, 0xff, 0x07}}},
         "byte 22: the library name claims 2147483647 bytes, more than the 1024 allowed"},
        {"a length wider than 31 bits",
         {{LibraryNameLength, 1, {0xff, 0xff, 0xff, 0xff, 0x0f}}},
         "byte 22: the length of the library name does not fit in 31 bits"},
        {"a length of six bytes",
         {{LibraryNameLength, 1, {0x80, 0x80, 0x80, 0x80, 0x80, 0x00}}},
         "byte 22: the length of the library name does not fit in 31 bits"},
        {"a class without member types",
         {{ClassRecord, 1, {0x03}}},
         "byte 93: expected the class record (record type 5)"},
        {"a root that is another object",
         {{ObjectId, 1, {0x03}}},
         "byte 94: the object id 3 is not the root id 1"},
        {"object id zero",
         {{HeaderRootId, 1, {0x00}}, {ObjectId, 1, {0x00}}},
         "byte 94: the object id is 0, which no object may have"},
        {"another class",
         {{ClassName, 1, {'g'}}},
         "byte 98: the class name is 'gameSave', expected 'GameSave'"},
        {"a member less", {{MemberCount, 1, {0x02}}}, "byte 107: the member count is 2, expected 3"},
        {"a renamed member",
         {{SecondMemberName, 1, {'X'}}},
         "byte 128: a member name is 'XarvelleMasterPintsToSync', expected 'TarvelleMasterPintsToSync'"},
        {"a string member",
         {{BinaryTypes + 1, 1, {0x01}}},
         "byte 169: member 'TarvelleMasterPintsToSync' is not stored as a primitive"},
        {"a 64-bit member",
         {{PrimitiveTypes, 1, {0x09}}},
         "byte 171: member 'UnlockedMaxLevel' has primitive type 9, expected 8"},
        {"a date-time stored as an integer",
         {{PrimitiveTypes + 2, 1, {0x08}}},
         "byte 173: member 'LastGPGSLogin' has primitive type 8, expected 13"},
        {"a class in an undeclared library",
         {{ClassLibraryId, 1, {0x03}}},
         "byte 174: the class names library 3, but the stream declares library 2"},
        {"ticks past the year 9999",
         {{DateTimeTopByte, 1, {0x3f}}},
         "byte 186: the value of member 'LastGPGSLogin' has 4601880017764937714 ticks, beyond the last "
         "date-time"},
        {"a null record instead of the end",
         {{MessageEnd, 1, {0x0a}}},
         "byte 194: expected the end record (record type 11), found record type 10"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(DecodeGameSave(Edited(StoredProfile(), c.edits), problem).has_value()) << c.what;
        EXPECT_TRUE(problem.starts_with(c.problem)) << c.what << "\n  got: " << problem;
    }
}

TEST(NrbfCodecTest, AcceptsWhatTheDotNetReaderAccepts) {
    // Relies on the unedited fixture decoding; each case below must give this same profile.
    const GameSave expected = *DecodeGameSave(StoredProfile());
    struct Case {
        const char* what;
        std::vector<Edit> edits;
    };
    // Ids are compared with each other and not with fixed numbers, so they are changed in pairs:
    // root and object to 7, library and class library to 9. The length c6 80 00 still means 70,
    // because the added groups are zero. The last case turns the top byte from 88 into c8, which
    // sets both kind bits and must still read as Local.
    const Case cases[] = {
        {"bytes after the end record", {{MessageEnd + 1, 0, {0xde, 0xad, 0x0b}}}},
        {"a longer length encoding than needed", {{LibraryNameLength, 1, {0xc6, 0x80, 0x00}}}},
        {"other ids",
         {{HeaderRootId, 1, {0x07}},
          {LibraryId, 1, {0x09}},
          {ObjectId, 1, {0x07}},
          {ClassLibraryId, 1, {0x09}}}},
        {"header id zero", {{HeaderId, 4, {0, 0, 0, 0}}}},
        // A local time in the hour that is repeated when clocks go back sets both kind bits.
        {"a local time in the repeated hour", {{DateTimeTopByte, 1, {0xc8}}}},
    };
    for (const Case& c : cases) {
        std::string problem;
        const auto save = DecodeGameSave(Edited(StoredProfile(), c.edits), problem);
        ASSERT_TRUE(save.has_value()) << c.what << ": " << problem;
        EXPECT_EQ(*save, expected) << c.what;
    }
}

TEST(NrbfCodecTest, EveryTruncationIsRefused) {
    // Both files go through both decoders. A cut long enough to hold the class name is refused by
    // the wrong decoder for that name, a shorter one for its missing bytes.
    for (const char* file : {"gamesave_137_3_local.mrvs", "gamesavecloud_42_0.bin"}) {
        const std::vector<std::uint8_t> whole = ReadNrbfFixture(file);
        for (std::size_t length = 0; length < whole.size(); ++length) {
            // A copy of exactly this length, so the sanitizer sees any read past its end.
            const std::vector<std::uint8_t> cut(whole.begin(),
                                                whole.begin() + static_cast<std::ptrdiff_t>(length));
            // Declared anew in each round, so a text found below was set by this decode.
            std::string problem;
            EXPECT_FALSE(DecodeGameSave(cut, problem).has_value()) << file << " cut to " << length;
            EXPECT_FALSE(DecodeGameSaveCloud(cut).has_value()) << file << " cut to " << length;
            EXPECT_NE(problem, "") << file << " cut to " << length;
        }
    }
}

TEST(NrbfCodecTest, FoundNamesAreShownShortAndPrintable) {
    const std::string name(300, '\x01');
    // The length 300 in seven-bit groups: 300 = 2 * 128 + 44, so 0x2c with the "more" bit set
    // gives 0xac, followed by 0x02.
    std::vector<std::uint8_t> nameBytes = {0xac, 0x02};
    nameBytes.insert(nameBytes.end(), name.begin(), name.end());
    std::string problem;
    // Replaces nine bytes, the old length byte and the eight letters of GameSave.
    EXPECT_FALSE(
        DecodeGameSave(Edited(StoredProfile(), {{ClassName - 1, 9, nameBytes}}), problem).has_value());
    // At most 64 characters of a found name are shown, followed by dots, and unprintable ones
    // become question marks. This keeps a damaged file from flooding or garbling the log.
    EXPECT_EQ(problem, "byte 98: the class name is '" + std::string(64, '?') + "...', expected 'GameSave'");
}

// A class of another shape than the records: names longer than one length byte holds, members
// of both types interleaved.
constexpr std::array<NrbfMember, 3> ProbeMembers = {{
    {"First", NrbfPrimitive::DateTime},
    {"Second", NrbfPrimitive::Int32},
    {"Third", NrbfPrimitive::DateTime},
}};

TEST(NrbfCodecTest, ClassesOfOtherShapesRoundTrip) {
    const std::string library(200, 'L');
    const NrbfClass probe{library, "Probe", ProbeMembers};
    const std::array<NrbfValue, 3> values = {DotNetDateTime{DotNetDateTime::MaxTicks, DateTimeKind::Utc},
                                             std::int32_t{-7}, DotNetDateTime{12345, DateTimeKind::Local}};
    const std::vector<std::uint8_t> bytes = NrbfCodec::Encode(probe, values);
    // 200 in seven-bit groups: 0x48 with the "more" bit, then 0x01.
    ASSERT_GT(bytes.size(), 24u);
    // The header takes 17 bytes and the library record's type and id take 5 more, so the length
    // starts at 22 and the name at 24.
    EXPECT_EQ(bytes[22], 0xc8);
    EXPECT_EQ(bytes[23], 0x01);
    EXPECT_EQ(bytes[24], 'L');
    std::string problem;
    const auto back = NrbfCodec::Decode(probe, bytes, problem);
    ASSERT_TRUE(back.has_value()) << problem;
    EXPECT_EQ(*back, std::vector<NrbfValue>(values.begin(), values.end()));
}

TEST(NrbfCodecTest, RefusesToEncodeValuesThatDoNotFitTheClass) {
    const NrbfClass probe{"Lib", "Probe", ProbeMembers};
    const DotNetDateTime when{1, DateTimeKind::Utc};
    // In order: a value too few, one too many, a date-time where an Int32 belongs, the reverse,
    // and a date-time of the right type whose ticks are negative.
    const std::vector<std::vector<NrbfValue>> cases = {
        {when, std::int32_t{1}},
        {when, std::int32_t{1}, when, std::int32_t{2}},
        {when, when, when},
        {std::int32_t{1}, std::int32_t{1}, when},
        {when, std::int32_t{1}, DotNetDateTime{-5, DateTimeKind::Utc}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_THROW((void)NrbfCodec::Encode(probe, cases[i]), std::invalid_argument) << "case " << i;
    }
    // One byte over the limit. It is tried as a member name and then as the library name as well,
    // since a decoder with the same limit could not read either back.
    const std::string longName(NrbfCodec::MaxStringLength + 1, 'n');
    const NrbfMember longMember[] = {{longName, NrbfPrimitive::Int32}};
    const std::array<NrbfValue, 1> one = {std::int32_t{1}};
    EXPECT_THROW((void)NrbfCodec::Encode(NrbfClass{"Lib", "Probe", longMember}, one), std::invalid_argument);
    EXPECT_THROW((void)NrbfCodec::Encode(NrbfClass{longName, "Probe", longMember}, one),
                 std::invalid_argument);
    // The limit itself is allowed, and a name of exactly that length must also pass the decoder.
    const std::string longestName(NrbfCodec::MaxStringLength, 'n');
    const NrbfMember fits[] = {{longestName, NrbfPrimitive::Int32}};
    std::string problem;
    EXPECT_TRUE(NrbfCodec::Decode(NrbfClass{"Lib", "Probe", fits},
                                  NrbfCodec::Encode(NrbfClass{"Lib", "Probe", fits}, one), problem))
        << problem;
}

} // namespace
} // namespace tarvelle
