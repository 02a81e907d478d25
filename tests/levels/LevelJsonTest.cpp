/*
 * Pins down the JSON form of a level record: the exact text written, the values read back, and the
 * error for input that is refused. One small record serves as the expected value for writing, for
 * the round trip and for reading shuffled input, so a change to it must be carried into both
 * literal texts. Floats are held to their exact bits, and refused input must raise LevelFileError
 * naming the source and the path to the faulty member.
 */
#include "levels/LevelJson.h"

#include "LevelTestData.h"
#include "levels/LevelFileError.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace tarvelle {
namespace {

using testing::ExpectSameLevel;
using testing::MakeNode;
using testing::MakeTriangleLevel;
using testing::SameBits;

// The values are picked to show up in the text: a fraction, a tiny number that needs an exponent,
// a negative zero and enum values other than zero. The second node sets Disabled, Bonus and a
// start count, which the first leaves at their defaults.
LevelData MakeSmallRecord() {
    LevelData level;
    level.Id = 51;
    NodeData first = MakeNode(0, {0.1f, -2.5f}, {1}, 1);
    NodeData second = MakeNode(1, {3.0f, 1e-7f}, {0}, 0, 4);
    second.Disabled = true;
    second.Bonus = NodeBonusType::Shields;
    level.Nodes = {first, second};
    level.CameraPosition = {-0.0f, 0.0f, -10.0f};
    level.CameraSize = 7.5f;
    level.AiDifficulty = AIDifficulty::Hard;
    level.AdditionalStartNodes = {{1, 2}};
    return level;
}

TEST(LevelJsonWriteTest, WritesCompactTextWithMembersInFieldOrder) {
    EXPECT_EQ(
        LevelJson::Serialize(MakeSmallRecord()),
        R"({"Id":51,"Nodes":[{"Id":0,"Position":{"x":0.1,"y":-2.5},"Neighbours":[1],"StartUnitsCount":0,)"
        R"("Player":1,"Disabled":false,"Bonus":0},{"Id":1,"Position":{"x":3,"y":1e-07},"Neighbours":[0],)"
        R"("StartUnitsCount":4,"Player":0,"Disabled":true,"Bonus":3}],"CameraPosition":{"x":-0.0,"y":0,)"
        R"("z":-10},"CameraSize":7.5,"AiDifficulty":3,"AdditionalStartNodes":[{"NodeId":1,"Player":2}]})");
}

TEST(LevelJsonWriteTest, WritesEveryMemberOfAnEmptyRecord) {
    EXPECT_EQ(LevelJson::Serialize(LevelData{}),
              R"({"Id":0,"Nodes":[],"CameraPosition":{"x":0,"y":0,"z":0},"CameraSize":0,"AiDifficulty":0,)"
              R"("AdditionalStartNodes":[]})");
}

// JSON has no notation for NaN or infinity, so the writer must throw instead of producing text
// that no reader accepts. The message gives the full path to the value, and the optional second
// argument comes back as the error's source.
TEST(LevelJsonWriteTest, RefusesFloatsJsonCannotHold) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (const float value : bad) {
        LevelData level = MakeTriangleLevel();
        level.Nodes[2].Position.y = value;
        try {
            (void)LevelJson::Serialize(level, "out.json");
            // Unlike FAIL, this records the failure without leaving the test, so the remaining
            // values are still tried.
            ADD_FAILURE() << "wrote " << value;
        } catch (const LevelFileError& e) {
            EXPECT_EQ(e.Source(), "out.json");
            EXPECT_EQ(e.Problem(),
                      "Nodes[2].Position.y is not a finite number, which a level file cannot hold");
        }
        // A fresh level makes CameraSize the only bad value; the old one would throw for its node
        // position anyway.
        level = MakeTriangleLevel();
        level.CameraSize = value;
        EXPECT_THROW((void)LevelJson::Serialize(level), LevelFileError);
    }
}

TEST(LevelJsonRoundTripTest, SmallRecordReadsBackFieldByField) {
    const LevelData level = MakeSmallRecord();
    ExpectSameLevel(LevelJson::Parse(LevelJson::Serialize(level), "t"), level);
}

// These are values that careless number printing loses: both zeros, the ends of the normal and
// denormal ranges, the direct neighbours of 1, and numbers such as 1/3 that need many digits.
// Above 16777216, which is 2^24, floats lie 2 apart, so 16777218 is the next one. Each value also
// goes in negated, and through node and camera members alike.
TEST(LevelJsonRoundTripTest, AwkwardFloatsReadBackBitForBit) {
    const float values[] = {0.1f,
                            1e-7f,
                            3.4e38f,
                            -0.0f,
                            0.0f,
                            0.45f,
                            7.5f,
                            14.3f,
                            -10.0f,
                            16777216.0f,
                            16777218.0f,
                            123456792.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::denorm_min(),
                            std::bit_cast<float>(0x007fffffu), // the largest denormal
                            std::bit_cast<float>(0x00400001u),
                            1.0f / 3.0f,
                            3.14159265f,
                            1e10f,
                            1e-38f,
                            9.999999e-5f,
                            std::nextafter(1.0f, 2.0f),
                            std::nextafter(1.0f, 0.0f)};
    for (const float value : values) {
        LevelData level = MakeTriangleLevel();
        level.Nodes[0].Position = {value, -value};
        level.CameraPosition = {value, value, value};
        level.CameraSize = value;
        const std::string text = LevelJson::Serialize(level);
        SCOPED_TRACE(text);
        ExpectSameLevel(LevelJson::Parse(text, "t"), level);
    }
}

// Random bits spread the samples over all exponents, where random values from a plain range would
// mostly be of similar size. The seed is fixed and the standard defines the generator's sequence,
// so a failure can be repeated. The 5000 nodes carry 10000 floats through a single write and read.
TEST(LevelJsonRoundTripTest, RandomFloatBitPatternsReadBackExactly) {
    std::mt19937 generator(20240611u);
    auto nextFinite = [&generator] {
        while (true) {
            // The generator's result type may be wider than 32 bits, and bit_cast needs equal
            // sizes, hence the cast. NaN and infinity are drawn again because the writer refuses
            // them.
            const float value = std::bit_cast<float>(static_cast<std::uint32_t>(generator()));
            if (std::isfinite(value)) {
                return value;
            }
        }
    };
    LevelData level;
    for (int i = 0; i < 5000; ++i) {
        level.Nodes.push_back(MakeNode(i, {nextFinite(), nextFinite()}, {}));
    }
    const LevelData back = LevelJson::Parse(LevelJson::Serialize(level), "t");
    // The loop indexes both lists, so a difference in size has to stop the test here.
    ASSERT_EQ(back.Nodes.size(), level.Nodes.size());
    for (std::size_t i = 0; i < level.Nodes.size(); ++i) {
        ASSERT_TRUE(SameBits(back.Nodes[i].Position.x, level.Nodes[i].Position.x)) << i;
        ASSERT_TRUE(SameBits(back.Nodes[i].Position.y, level.Nodes[i].Position.y)) << i;
    }
}

// The limits themselves must pass, as the refusals start one step beyond them. The neighbours name
// nodes that do not exist and the start count is negative, yet the record reads back: parsing
// checks type and range, not whether a level makes sense.
TEST(LevelJsonRoundTripTest, IntegersAtTheEndsOfTheRangeReadBack) {
    LevelData level = MakeTriangleLevel();
    level.Id = std::numeric_limits<std::int32_t>::max();
    level.Nodes[0].StartUnitsCount = std::numeric_limits<std::int32_t>::min();
    level.Nodes[0].Neighbours = {std::numeric_limits<std::int32_t>::min(), -1, 0,
                                 std::numeric_limits<std::int32_t>::max()};
    ExpectSameLevel(LevelJson::Parse(LevelJson::Serialize(level), "t"), level);
}

// Unknown members appear at the root, in a node, in a start node and in a position, and one of
// them nests an object and an array, so skipping has to work at every depth.
TEST(LevelJsonReadTest, AcceptsMembersInAnyOrderAndIgnoresUnknownOnes) {
    const char* text = R"(
    {
        "AdditionalStartNodes": [ { "Player": 2, "Comment": "extra", "NodeId": 1 } ],
        "Version": { "major": 3, "list": [1, "two", null, true] },
        "AiDifficulty": 3,
        "CameraSize": 7.5,
        "CameraPosition": { "z": -10, "w": 5, "y": 0, "x": -0.0 },
        "Nodes": [
            { "Bonus": 0, "Disabled": false, "Player": 1, "StartUnitsCount": 0, "Neighbours": [1],
              "Position": { "y": -2.5, "x": 0.1 }, "Id": 0, "Colour": "red" },
            { "Bonus": 3, "Disabled": true, "Player": 0, "StartUnitsCount": 4, "Neighbours": [0],
              "Position": { "y": 1E-7, "x": 3 }, "Id": 1 }
        ],
        "Id": 51,
        "Name": "caf\u00e9 \u00fc"
    })";
    ExpectSameLevel(LevelJson::Parse(text, "t"), MakeSmallRecord());
}

// An absent member is not an error at any depth: the second node has a position with y alone, and
// its x becomes 0. An explicit null is different and is refused.
TEST(LevelJsonReadTest, MissingMembersGetTheirZeroValues) {
    ExpectSameLevel(LevelJson::Parse("{}", "t"), LevelData{});

    const LevelData level = LevelJson::Parse(R"({"Id":52,"Nodes":[{},{"Position":{"y":2}}]})", "t");
    LevelData expected;
    expected.Id = 52;
    expected.Nodes = {NodeData{}, NodeData{}};
    expected.Nodes[1].Position = {0.0f, 2.0f};
    ExpectSameLevel(level, expected);
}

// 16777217 is halfway between the floats 16777216 and 16777218, and the tie goes to the even one.
// 4294967295 rounds up to 2^32; it also exceeds the 32-bit integer limit, which therefore must not
// apply to float members.
TEST(LevelJsonReadTest, ReadsIntegersIntoFloatMembers) {
    const LevelData level =
        LevelJson::Parse(R"({"CameraSize":16777217,"CameraPosition":{"x":-4,"y":4294967295}})", "t");
    EXPECT_TRUE(SameBits(level.CameraSize, 16777216.0f)); // the nearest float
    EXPECT_TRUE(SameBits(level.CameraPosition.x, -4.0f));
    EXPECT_TRUE(SameBits(level.CameraPosition.y, 4294967296.0f));
}

struct BadInput {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* text;
    const char* problem; // the whole problem text, or its start when it ends in "..."
};

class LevelJsonBadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(LevelJsonBadInputTest, IsRefusedWithFileAndProblem) {
    const BadInput& c = GetParam();
    try {
        (void)LevelJson::Parse(c.text, "levels/bad.json");
        FAIL() << "accepted " << c.text;
    } catch (const LevelFileError& e) {
        EXPECT_EQ(e.Source(), "levels/bad.json");
        EXPECT_EQ(std::string(e.what()), "levels/bad.json: " + e.Problem());
        const std::string expected = c.problem;
        // An expected text of "not JSON: ..." is cut to "not JSON: " and compared as a prefix. One
        // that is nothing but dots is compared whole, since its empty prefix would match any
        // problem.
        if (expected.size() > 3 && expected.ends_with("...")) {
            EXPECT_TRUE(e.Problem().starts_with(expected.substr(0, expected.size() - 3))) << e.Problem();
        } else {
            EXPECT_EQ(e.Problem(), expected);
        }
    }
}

// Syntax errors are checked by prefix, as the rest of the message is left open. Integers are
// judged by how they are written as well as by value: 1e3 is whole but is refused as 1000.0.
// 2147483648 is one above the limit and gets the range message, while a number beyond 64 bits gets
// the message used for fractions. 1e39 is valid JSON but exceeds the largest float, about 3.4e38.
// Paths count from 0, so Nodes[1] is the second node.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelJsonBadInputTest,
    ::testing::Values(
        BadInput{"Empty", "", "not JSON: ..."},
        BadInput{"Truncated", R"({"Id":1,"Nodes":[)", "not JSON: ..."},
        BadInput{"TrailingComma", R"({"Id":1,})", "not JSON: ..."},
        BadInput{"TrailingText", R"({"Id":1} x)", "not JSON: ..."},
        BadInput{"NotJsonAtAll", "Id = 1", "not JSON: ..."},
        BadInput{"NaNLiteral", R"({"CameraSize":NaN})", "not JSON: ..."},
        BadInput{"InvalidUtf8", "{\"Name\":\"\xff\xfe\"}", "not JSON: ..."},
        BadInput{"FloatOverflow", R"({"CameraSize":1e39})",
                 "a number is outside the single-precision range: ..."},
        BadInput{"RootArray", "[]", "the level: expected an object, found an array"},
        BadInput{"RootNull", "null", "the level: expected an object, found null"},
        BadInput{"IdString", R"({"Id":"1"})", "Id: expected an integer, found a string"},
        BadInput{"IdFraction", R"({"Id":1.5})", "Id: expected a 32-bit integer, found 1.5"},
        BadInput{"IdExponent", R"({"Id":1e3})", "Id: expected a 32-bit integer, found 1000.0"},
        BadInput{"IdAbove32Bits", R"({"Id":2147483648})",
                 "Id: 2147483648 is outside the 32-bit integer range"},
        BadInput{"IdBelow32Bits", R"({"Id":-2147483649})",
                 "Id: -2147483649 is outside the 32-bit integer range"},
        BadInput{"IdAbove64Bits", R"({"Id":99999999999999999999})",
                 "Id: expected a 32-bit integer, found ..."},
        BadInput{"NodesObject", R"({"Nodes":{}})", "Nodes: expected an array, found an object"},
        BadInput{"NodeNumber", R"({"Nodes":[{},7]})", "Nodes[1]: expected an object, found a number"},
        BadInput{"NeighbourString", R"({"Nodes":[{"Neighbours":[1,"2"]}]})",
                 "Nodes[0].Neighbours[1]: expected an integer, found a string"},
        BadInput{"NeighbourOutOfRange", R"({"Nodes":[{"Neighbours":[4294967296]}]})",
                 "Nodes[0].Neighbours[0]: 4294967296 is outside the 32-bit integer range"},
        BadInput{"DisabledNumber", R"({"Nodes":[{"Disabled":1}]})",
                 "Nodes[0].Disabled: expected true or false, found a number"},
        BadInput{"PlayerNull", R"({"Nodes":[{"Player":null}]})",
                 "Nodes[0].Player: expected an integer, found null"},
        BadInput{"BonusBoolean", R"({"Nodes":[{"Bonus":true}]})",
                 "Nodes[0].Bonus: expected an integer, found true or false"},
        BadInput{"PositionArray", R"({"Nodes":[{"Position":[1,2]}]})",
                 "Nodes[0].Position: expected an object, found an array"},
        BadInput{"PositionString", R"({"Nodes":[{"Position":{"x":"1"}}]})",
                 "Nodes[0].Position.x: expected a number, found a string"},
        BadInput{"CameraSizeNull", R"({"CameraSize":null})", "CameraSize: expected a number, found null"},
        BadInput{"CameraPositionZ", R"({"CameraPosition":{"z":[]}})",
                 "CameraPosition.z: expected a number, found an array"},
        BadInput{"AiDifficultyString", R"({"AiDifficulty":"Hard"})",
                 "AiDifficulty: expected an integer, found a string"},
        BadInput{"StartNodesObject", R"({"AdditionalStartNodes":{"NodeId":1}})",
                 "AdditionalStartNodes: expected an array, found an object"},
        BadInput{"StartNodePlayer", R"({"AdditionalStartNodes":[{"NodeId":1,"Player":false}]})",
                 "AdditionalStartNodes[0].Player: expected an integer, found true or false"}),
    [](const ::testing::TestParamInfo<BadInput>& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace tarvelle
