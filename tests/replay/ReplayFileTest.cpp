// The replay file: what is written reads back the same, and anything damaged, cut short, hostile or
// newer is refused with a message that says why.
#include "replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <vector>

namespace tarvelle::replay {
namespace {

// Checks the replay file's round trip and its refusals, all from one small valid replay that the
// tests encode whole or spoil first. Spoiling happens at two levels: bytes of the encoded file are
// cut, flipped or overwritten, or a field is changed before encoding, so that the checksum is
// right and only the value is wrong. ErrorOf turns a refusal into its text and gives an empty
// string for an accepted file. The sample's two runs make 120 frames (100 + 20), numbered 0 to
// 119, and the limits tested below depend on that.
Replay Sample() {
    Replay r;
    r.levelJson = R"({"id":1})";
    r.random = {0x1234567890abcdefULL, 109};
    r.clocks = {0.025f, 0.0166f, 12.5, 8.25, 500};
    r.screenWidth = 720;
    r.screenHeight = 1280;
    r.unlockedMaxLevel = 7;
    r.settings = {{"GAME_SPEED_PREF", 2.0f}, {"PREF_COLOR", 3}, {"NAME", std::string("Ann")}};
    r.computers = {{1, 2, 9.5f, 0.25f, 1, true, false, false, true}};
    r.nodes = {{3, 4, 11.5, true, 12.25, false, 13.0, 2, true}, {4, -1, 0.0, false, 0.0, false, 0.0, 1, false}};
    r.tap = {true, 3, 1'767'311'999'500'000'000};
    r.startHash = 42;
    r.frames = {{1.0f / 60.0f, 1.5f, 1.5f, 100}, {1.0f / 30.0f, 0.0f, 2.0f, 20}};
    r.pointer = {{5, true, false, false, true, 1.5f, -2.0f, -10.0f, 1'767'312'000'000'000'000},
                 {6, false, true, true, false, 0, 0, 0, 1'767'312'000'016'000'000}};
    r.states = {{30, StateRequest::Pause, true}, {50, StateRequest::Resume, false}};
    r.checkpoints = {{29, 7}, {59, 8}, {119, 9}};
    r.endReason = 1;
    r.endHash = 9;
    return r;
}

// Bytes of a little-endian 32-bit number at the given offset of the file.
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // Shifting and keeping the low byte gives the same file on a machine of either byte order:
        // 0xFFFFFFF0 is stored as F0 FF FF FF.
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
}

// Writes the file's checksum anew, as a hostile writer would after changing a field.
void Reseal(std::string& bytes) {
    // The last 8 bytes hold the sum of everything before them, so they stay out of it. Call this
    // after the last change, or the decoder stops at the checksum and never reaches the check
    // under test.
    const std::uint64_t hash = ReplayFile::Checksum(std::string_view(bytes).substr(0, bytes.size() - 8));
    for (int i = 0; i < 8; ++i) {
        bytes[bytes.size() - 8 + static_cast<std::size_t>(i)] = static_cast<char>(hash >> (8 * i));
    }
}

// Only a ReplayFileError counts as a refusal. Any other exception passes through and fails the
// test, so a stray error in decoding cannot pass for a proper message.
std::string ErrorOf(const std::string& bytes) {
    try {
        (void)ReplayFile::Decode(bytes);
    } catch (const ReplayFileError& e) {
        return e.what();
    }
    return "";
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackTheSame) {
    const Replay written = Sample();
    EXPECT_EQ(ReplayFile::Decode(ReplayFile::Encode(written)), written);
}

// A format-1 file (written before the tap and the in-frame requests were kept) still plays: no tap
// waits for its pair and every request came between frames.
TEST(ReplayFileTest, AFormatOneFileReadsWithoutTheLaterFields) {
    Replay written = Sample();
    // The sample has a waiting tap and an in-frame pause, which format 1 cannot tell; both are
    // cleared so that the expected replay equals what the decoder fills in.
    written.tap = {};
    for (StateEvent& e : written.states) {
        e.inFrame = false;
    }
    std::string bytes = ReplayFile::Encode(written);
    // The tap's 13 bytes stand just before the start's hash and everything after it.
    const std::size_t after = 8 + 4 + written.frames.size() * 16 + 4 + written.pointer.size() * 25 + 4 +
                              written.states.size() * 5 + 4 + written.checkpoints.size() * 12 + 4 + 8 + 8;
    // Counted from the end, because the settings before the tap vary in length. For the sample,
    // the part after the tap is 172 bytes, so the cut starts 185 bytes before the end. The state
    // events keep their 5 bytes each in both formats.
    bytes.erase(bytes.size() - after - 13, 13);
    Put32(bytes, ReplayFile::Magic.size(), 1);
    Reseal(bytes);
    EXPECT_EQ(ReplayFile::Decode(bytes), written);
}

TEST(ReplayFileTest, EveryCutOfTheFileIsRefused) {
    const std::string bytes = ReplayFile::Encode(Sample());
    // Starts at an empty file and stops one byte short of the whole, which is valid.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(ErrorOf(bytes.substr(0, size)).empty()) << "cut to " << size << " bytes";
    }
}

TEST(ReplayFileTest, EveryDamagedByteIsRefused) {
    const std::string bytes = ReplayFile::Encode(Sample());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        // Flipping one bit changes the byte whatever it held. Nothing is resealed, and the loop
        // also reaches the magic, the version and the stored checksum itself.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        EXPECT_FALSE(ErrorOf(damaged).empty()) << "byte " << at;
    }
}

TEST(ReplayFileTest, RefusalsSayWhy) {
    const std::string good = ReplayFile::Encode(Sample());
    const std::size_t version = ReplayFile::Magic.size();
    const std::size_t levelLength = version + 4;
    // Offsets of the hostile fields: the count of frame runs follows the fixed start fields.
    const std::size_t settingsCount = levelLength + 4 + Sample().levelJson.size() + 16 + 8 + 16 + 4 + 12;

    struct Case {
        const char* name;
        std::function<void(std::string&)> change;
        const char* says;
    };
    // The first two cases leave the checksum wrong and still expect their own message, so the kind
    // of file and the version must be checked before the sum.
    const std::vector<Case> cases = {
        {"another kind of file", [](std::string& b) { b = "PNG\x89 not a replay at all"; }, "not a replay"},
        {"a newer format", [&](std::string& b) { Put32(b, version, ReplayFile::Version + 1); }, "newer version"},
        {"a damaged byte", [&](std::string& b) { b[b.size() / 2] ^= 1; }, "checksum"},
        {"a level record of 4 GiB",
         [&](std::string& b) {
             Put32(b, levelLength, 0xFFFFFFFFU);
             Reseal(b);
         },
         "at most"},
        {"four billion settings",
         [&](std::string& b) {
             // A count this large must be held against the bytes left in the file before anything
             // is reserved or read for it.
             Put32(b, settingsCount, 0xFFFFFFF0U);
             Reseal(b);
         },
         "more than the file holds"},
        {"bytes after the end",
         [&](std::string& b) {
             // Inserted before the checksum, so the two bytes count as content; appended after it,
             // they would shift the sum's place and give a checksum error instead.
             b.insert(b.size() - 8, "xx");
             Reseal(b);
         },
         "after its end"},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.change(bytes);
        const std::string error = ErrorOf(bytes);
        // An accepted file gives an empty error, in which no text is found, so it fails here too.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ReplayFileTest, ValuesNoMatchCanHoldAreRefused) {
    struct Case {
        const char* name;
        std::function<void(Replay&)> change;
    };
    // The frame numbers sit just past the limits: 120 is the first frame after the last one, 119,
    // and moving the first pointer event to 7 puts it behind the second at 6.
    const std::vector<Case> cases = {
        {"a frame that is not a number", [](Replay& r) { r.frames[0].realSeconds = std::bit_cast<float>(0x7FC00000U); }},
        {"a negative speed", [](Replay& r) { r.frames[1].timeScale = -1.0f; }},
        {"an empty run of frames", [](Replay& r) { r.frames[1].count = 0; }},
        {"more frames than four hours", [](Replay& r) { r.frames[0].count = ReplayFile::MaxFrames + 1; }},
        {"a pointer event after the last frame", [](Replay& r) { r.pointer[1].frame = 120; }},
        {"pointer events out of order", [](Replay& r) { r.pointer[0].frame = 7; }},
        {"a checkpoint after the last frame", [](Replay& r) { r.checkpoints[2].frame = 500; }},
        {"a seventh player", [](Replay& r) { r.computers[0].playerId = 6; }},
        {"an unknown end", [](Replay& r) { r.endReason = 5; }},
        {"a screen of no pixels", [](Replay& r) { r.screenWidth = 0; }},
        {"no frames", [](Replay& r) {
             // Events and checkpoints go as well, since any left over would lie after the last
             // frame and could cause the refusal in place of the missing frames.
             r.frames.clear();
             r.pointer.clear();
             r.states.clear();
             r.checkpoints.clear();
         }},
    };
    for (const Case& c : cases) {
        Replay r = Sample();
        c.change(r);
        EXPECT_FALSE(ErrorOf(ReplayFile::Encode(r)).empty()) << c.name;
    }
}

} // namespace
} // namespace tarvelle::replay
