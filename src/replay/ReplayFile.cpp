/*
 * Turns a Replay into bytes and back. Encode appends the fields through a Writer and closes with a
 * checksum over all that came before. Decode first checks the magic, the size, the format number
 * and the checksum, then reads the fields through a Reader in the order Encode wrote them,
 * checking ranges and frame order as it goes. Nothing in the file names its fields, so the two
 * methods must change together, and a change of layout needs a new Version that Decode branches
 * on.
 */
#include "replay/ReplayFile.h"

#include "engine/BitCopy.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace tarvelle::replay {

namespace {

// Builds the file in memory. Numbers are split by shifts, lowest byte first, so the bytes come out
// the same on a machine of either byte order.
class Writer {
public:
    void U8(std::uint8_t v) { _out.push_back(static_cast<char>(v)); }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
    void F32(float v) { U32(engine::BitCopy<std::uint32_t>(v)); }
    void F64(double v) { U64(engine::BitCopy<std::uint64_t>(v)); }
    // The length goes first and no terminator follows: "abc" takes 4 + 3 = 7 bytes, and a text may
    // hold zero bytes.
    void Text(std::string_view text) {
        U32(static_cast<std::uint32_t>(text.size()));
        _out.append(text);
    }
    void Raw(std::string_view bytes) { _out.append(bytes); }
    // A reference, so that Encode can run the checksum over the buffer and then move it out
    // without a copy.
    [[nodiscard]] std::string& Out() { return _out; }

private:
    std::string _out;
};

// Walks over bytes it does not own, so they must outlive it. A read checks the bytes left before
// it moves _at, and throws ReplayFileError when there are too few.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}

    std::uint8_t U8() {
        Need(1, "a byte");
        return static_cast<std::uint8_t>(_bytes[_at++]);
    }
    std::uint32_t U32() {
        Need(4, "a number");
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            // The cast to unsigned char comes first: where char is signed, a byte of 0xFF would
            // widen to a negative number and set all the higher bits. The bytes 2C 01 00 00 give
            // 0x2C + (0x01 << 8) = 300.
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(_bytes[_at++])) << (8 * i);
        }
        return v;
    }
    std::uint64_t U64() {
        Need(8, "a number");
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) {
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(_bytes[_at++])) << (8 * i);
        }
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
    // NaN is refused here because Decode's range checks would let it through: both NaN < 0 and NaN
    // > 10 are false. what names the field in the message.
    float F32(const char* what) {
        const float v = engine::BitCopy<float>(U32());
        if (!std::isfinite(v)) {
            throw ReplayFileError(std::string("The replay holds a number that is not finite (") + what + ").");
        }
        return v;
    }
    double F64(const char* what) {
        const double v = engine::BitCopy<double>(U64());
        if (!std::isfinite(v)) {
            throw ReplayFileError(std::string("The replay holds a number that is not finite (") + what + ").");
        }
        return v;
    }
    // The stated length is held against maxBytes and then against the bytes left, both before the
    // string is allocated.
    std::string Text(std::uint32_t maxBytes, const char* what) {
        const std::uint32_t size = U32();
        if (size > maxBytes) {
            throw ReplayFileError(std::string("The replay's ") + what + " is " + std::to_string(size) +
                                  " bytes long; at most " + std::to_string(maxBytes) + " are allowed.");
        }
        Need(size, what);
        std::string text(_bytes.substr(_at, size));
        _at += size;
        return text;
    }
    // A count of records of at least recordBytes each: never more than the bytes left can hold,
    // so no length field makes the reader allocate more than the file's own size.
    std::uint32_t Count(std::uint32_t max, std::size_t recordBytes, const char* what) {
        const std::uint32_t count = U32();
        // The product is taken in 64 bits so that a huge count cannot wrap to a small one. With
        // 3000 bytes left, 100 nodes of 37 bytes need 3700 and are refused.
        if (count > max || static_cast<std::uint64_t>(count) * recordBytes > Left()) {
            throw ReplayFileError(std::string("The replay's count of ") + what + " (" + std::to_string(count) +
                                  ") is more than the file holds or a match can have.");
        }
        return count;
    }
    // Need keeps _at from passing the end, so this subtraction does not wrap.
    [[nodiscard]] std::size_t Left() const { return _bytes.size() - _at; }

private:
    void Need(std::size_t n, const char* what) const {
        if (Left() < n) {
            throw ReplayFileError(std::string("The replay is cut short: ") + what + " is missing.");
        }
    }

    std::string_view _bytes;
    std::size_t _at = 0;
};

// These numbers stand in the file, so an existing one must keep its meaning; a new kind takes a
// new number and a case in both functions below.
enum class ValueKind : std::uint8_t { Int = 1, Float = 2, Text = 3 };

void WriteSettings(Writer& w, const engine::Settings::ValueMap& settings) {
    w.U32(static_cast<std::uint32_t>(settings.size()));
    for (const auto& [key, value] : settings) {
        w.Text(key);
        if (const auto* i = std::get_if<int>(&value)) {
            w.U8(static_cast<std::uint8_t>(ValueKind::Int));
            w.I32(*i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            w.U8(static_cast<std::uint8_t>(ValueKind::Float));
            w.F32(*f);
        } else {
            // Whatever is neither int nor float is taken for a string; std::get throws if the
            // variant holds something else.
            w.U8(static_cast<std::uint8_t>(ValueKind::Text));
            w.Text(std::get<std::string>(value));
        }
    }
}

engine::Settings::ValueMap ReadSettings(Reader& r) {
    engine::Settings::ValueMap settings;
    // The smallest setting takes 9 bytes: 4 for the length of an empty name, 1 for the kind and 4
    // for a number or the length of an empty text.
    const std::uint32_t count = r.Count(ReplayFile::MaxSettings, 9, "settings");
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string key = r.Text(1024, "setting name");
        switch (static_cast<ValueKind>(r.U8())) {
        case ValueKind::Int:
            // A name that comes twice keeps its last value, since the assignment replaces the
            // earlier one.
            settings[std::move(key)] = static_cast<int>(r.I32());
            break;
        case ValueKind::Float:
            settings[std::move(key)] = r.F32("a setting");
            break;
        case ValueKind::Text:
            settings[std::move(key)] = r.Text(64U * 1024U, "setting text");
            break;
        default:
            throw ReplayFileError("The replay holds a setting of an unknown kind.");
        }
    }
    return settings;
}

// Bits of a pointer event's flag byte. Together they make 15, the highest value Decode accepts, so
// a new bit must raise that limit too.
constexpr std::uint8_t PointerDown = 1;
constexpr std::uint8_t PointerUp = 2;
constexpr std::uint8_t PointerOnUi = 4;
constexpr std::uint8_t PointerHasPoint = 8;
// Format 2 on: a state request made inside its frame.
constexpr std::uint8_t StateInFrame = 0x80;

} // namespace

// Bytes go in through unsigned char, so the result does not depend on whether char is signed. The
// body includes the magic and the format number.
std::uint64_t ReplayFile::Checksum(std::string_view body) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : body) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Writes the newest format only. It checks nothing: a replay with values out of Decode's ranges is
// written all the same and refused when read.
std::string ReplayFile::Encode(const Replay& replay) {
    Writer w;
    w.Raw(Magic);
    w.U32(Version);
    w.Text(replay.levelJson);
    w.U64(replay.random.state);
    w.U64(replay.random.increment);
    w.F32(replay.clocks.deltaTime);
    w.F32(replay.clocks.unscaledDeltaTime);
    w.F64(replay.clocks.time);
    w.F64(replay.clocks.realtime);
    w.I32(replay.clocks.frameCount);
    w.I32(replay.screenWidth);
    w.I32(replay.screenHeight);
    w.I32(replay.unlockedMaxLevel);
    WriteSettings(w, replay.settings);
    w.U32(static_cast<std::uint32_t>(replay.computers.size()));
    for (const ComputerStart& c : replay.computers) {
        w.I32(c.playerId);
        w.I32(c.difficulty);
        w.F32(c.nextActionDelay);
        w.F32(c.nextActionCurrent);
        w.I32(c.actionSkippedCounter);
        // One bit per flag, as Decode takes them apart: a first move by a disabled player gives 2
        // | 8 = 10.
        w.U8(static_cast<std::uint8_t>((c.actionTriggered ? 1 : 0) | (c.firstMove ? 2 : 0) | (c.blocked ? 4 : 0) |
                                       (c.disabled ? 8 : 0)));
    }
    w.U32(static_cast<std::uint32_t>(replay.nodes.size()));
    for (const NodeStart& n : replay.nodes) {
        w.I32(n.node);
        w.I32(n.target);
        w.F64(n.generateShieldTime);
        w.F64(n.spawnUnitTime);
        w.F64(n.sendUnitTime);
        w.I32(n.slowedSpawnMultiplyer);
        w.U8(static_cast<std::uint8_t>((n.spawnUnit ? 1 : 0) | (n.sendUnit ? 2 : 0) | (n.blocked ? 4 : 0)));
    }
    w.U8(replay.tap.pending ? 1 : 0);
    w.I32(replay.tap.node);
    w.I64(replay.tap.wallNanoseconds);
    w.U64(replay.startHash);
    w.U32(static_cast<std::uint32_t>(replay.frames.size()));
    for (const FrameRun& run : replay.frames) {
        w.F32(run.realSeconds);
        w.F32(run.timeScale);
        w.F32(run.gameSpeed);
        w.U32(run.count);
    }
    w.U32(static_cast<std::uint32_t>(replay.pointer.size()));
    for (const PointerEvent& e : replay.pointer) {
        w.U32(e.frame);
        w.U8(static_cast<std::uint8_t>((e.down ? PointerDown : 0) | (e.up ? PointerUp : 0) |
                                       (e.onUi ? PointerOnUi : 0) | (e.hasPoint ? PointerHasPoint : 0)));
        w.F32(e.x);
        w.F32(e.y);
        w.F32(e.z);
        w.I64(e.wallNanoseconds);
    }
    w.U32(static_cast<std::uint32_t>(replay.states.size()));
    for (const StateEvent& e : replay.states) {
        w.U32(e.frame);
        w.U8(static_cast<std::uint8_t>(static_cast<std::uint8_t>(e.request) | (e.inFrame ? StateInFrame : 0)));
    }
    w.U32(static_cast<std::uint32_t>(replay.checkpoints.size()));
    for (const Checkpoint& c : replay.checkpoints) {
        w.U32(c.frame);
        w.U64(c.hash);
    }
    w.I32(replay.endReason);
    w.U64(replay.endHash);
    // The argument is worked out before U64 appends to the buffer, so the checksum does not cover
    // its own eight bytes.
    w.U64(Checksum(w.Out()));
    // Out gives a reference to a member, which a plain return would copy. The writer is empty of
    // use after this.
    return std::move(w.Out());
}

Replay ReplayFile::Decode(std::string_view bytes) {
    // The size is checked with the magic so that the format number's four bytes are there to read.
    if (bytes.size() < Magic.size() + 4 || bytes.substr(0, Magic.size()) != Magic) {
        throw ReplayFileError("This is not a replay file (it does not begin with \"TARVRPLY\").");
    }
    if (bytes.size() > MaxFileBytes) {
        throw ReplayFileError("The replay is larger than any recorded match can be.");
    }
    Reader r(bytes.substr(Magic.size()));
    const std::uint32_t version = r.U32();
    // Tested before the checksum, so that a newer file is reported as newer even if its checksum
    // is laid out or computed differently.
    if (version > Version) {
        throw ReplayFileError("The replay was written by a newer version of the game (format " +
                              std::to_string(version) + "); this one plays format " + std::to_string(Version) +
                              ". Update the game to watch it.");
    }
    if (version == 0) {
        throw ReplayFileError("The replay names format 0, which no game writes.");
    }
    // Magic, format and checksum take 8 + 4 + 8 = 20 bytes. In a shorter file the body would end
    // inside the header, and the substr that skips the header below could throw std::out_of_range
    // instead of a ReplayFileError.
    if (bytes.size() < Magic.size() + 12) {
        throw ReplayFileError("The replay is cut short: its checksum is missing.");
    }
    const std::string_view body = bytes.substr(0, bytes.size() - 8);
    Reader tail(bytes.substr(bytes.size() - 8));
    if (tail.U64() != Checksum(body)) {
        throw ReplayFileError("The replay is damaged or cut short (its checksum does not match).");
    }
    // Starts past the magic and the format number, and ends before the checksum, so the final
    // Left() counts only bytes of the record.
    Reader in(body.substr(Magic.size() + 4));
    Replay replay;
    replay.levelJson = in.Text(MaxTextBytes, "level record");
    replay.random.state = in.U64();
    replay.random.increment = in.U64();
    if ((replay.random.increment & 1U) == 0) {
        throw ReplayFileError("The replay's random stream is not one the game makes.");
    }
    replay.clocks.deltaTime = in.F32("the clocks");
    replay.clocks.unscaledDeltaTime = in.F32("the clocks");
    replay.clocks.time = in.F64("the clocks");
    replay.clocks.realtime = in.F64("the clocks");
    replay.clocks.frameCount = in.I32();
    replay.screenWidth = in.I32();
    replay.screenHeight = in.I32();
    if (replay.screenWidth < 1 || replay.screenHeight < 1 || replay.screenWidth > 16384 ||
        replay.screenHeight > 16384) {
        throw ReplayFileError("The replay's screen size is not one a device has.");
    }
    replay.unlockedMaxLevel = in.I32();
    replay.settings = ReadSettings(in);
    // 21 bytes a record: five four-byte fields and one byte of flags.
    const std::uint32_t computers = in.Count(MaxComputers, 21, "computer players");
    for (std::uint32_t i = 0; i < computers; ++i) {
        ComputerStart c;
        c.playerId = in.I32();
        c.difficulty = in.I32();
        c.nextActionDelay = in.F32("a computer player's plan");
        c.nextActionCurrent = in.F32("a computer player's plan");
        c.actionSkippedCounter = in.I32();
        const std::uint8_t flags = in.U8();
        c.actionTriggered = (flags & 1U) != 0;
        c.firstMove = (flags & 2U) != 0;
        c.blocked = (flags & 4U) != 0;
        c.disabled = (flags & 8U) != 0;
        // Flags above 15 have a bit set that none of the four flags uses.
        if (c.playerId < 1 || c.playerId > 5 || c.difficulty < 0 || c.difficulty > 4 || flags > 15) {
            throw ReplayFileError("The replay names a computer player or difficulty the game does not have.");
        }
        replay.computers.push_back(c);
    }
    // 37 bytes a record: three four-byte numbers, three eight-byte clocks and one byte of flags.
    // Nodes share the limit of the settings, 4096.
    const std::uint32_t nodes = in.Count(MaxSettings, 37, "nodes");
    replay.nodes.reserve(nodes);
    for (std::uint32_t i = 0; i < nodes; ++i) {
        NodeStart n;
        n.node = in.I32();
        n.target = in.I32();
        n.generateShieldTime = in.F64("a node's clock");
        n.spawnUnitTime = in.F64("a node's clock");
        n.sendUnitTime = in.F64("a node's clock");
        n.slowedSpawnMultiplyer = in.I32();
        const std::uint8_t flags = in.U8();
        if (flags > 7) {
            throw ReplayFileError("The replay holds a node in a state the game does not know.");
        }
        n.spawnUnit = (flags & 1U) != 0;
        n.sendUnit = (flags & 2U) != 0;
        n.blocked = (flags & 4U) != 0;
        replay.nodes.push_back(n);
    }
    // Format 1 has no tap bytes. Its tap keeps the defaults, not pending and node -1, and the next
    // eight bytes are already the start hash.
    if (version >= 2) {
        const std::uint8_t pending = in.U8();
        if (pending > 1) {
            throw ReplayFileError("The replay holds a tap in a state the game does not know.");
        }
        replay.tap.pending = pending == 1;
        replay.tap.node = in.I32();
        replay.tap.wallNanoseconds = in.I64();
    }
    replay.startHash = in.U64();
    const std::uint32_t runs = in.Count(MaxFrames, 16, "frame runs");
    replay.frames.reserve(runs);
    // Summed in 64 bits and checked after each run, so it cannot wrap. With the limit of 864000
    // frames, runs of 800000 and 70000 fail at the second one.
    std::uint64_t frames = 0;
    for (std::uint32_t i = 0; i < runs; ++i) {
        FrameRun run;
        run.realSeconds = in.F32("a frame's length");
        run.timeScale = in.F32("a frame's speed");
        run.gameSpeed = in.F32("a frame's speed");
        run.count = in.U32();
        frames += run.count;
        // A run of no frames is refused because ReplayPlayer leaves a run only after playing a
        // frame of it, so an empty one would still play once.
        if (run.realSeconds < 0.0f || run.realSeconds > 10.0f || run.timeScale < 0.0f || run.timeScale > 100.0f || run.gameSpeed < 0.0f || run.gameSpeed > 100.0f ||
            run.count == 0 || frames > MaxFrames) {
            throw ReplayFileError("The replay's frames are longer, faster or more than a match can have.");
        }
        replay.frames.push_back(run);
    }
    // Fits, since the loop held the sum to MaxFrames. The events below are checked against this
    // total.
    const auto total = static_cast<std::uint32_t>(frames);
    // 25 bytes a record: the frame, one byte of flags, three coordinates and the eight-byte wall
    // clock.
    const std::uint32_t pointer = in.Count(MaxFrames * 4U, 25, "pointer events");
    replay.pointer.reserve(pointer);
    for (std::uint32_t i = 0; i < pointer; ++i) {
        PointerEvent e;
        e.frame = in.U32();
        const std::uint8_t flags = in.U8();
        e.down = (flags & PointerDown) != 0;
        e.up = (flags & PointerUp) != 0;
        e.onUi = (flags & PointerOnUi) != 0;
        e.hasPoint = (flags & PointerHasPoint) != 0;
        e.x = in.F32("a pointer position");
        e.y = in.F32("a pointer position");
        e.z = in.F32("a pointer position");
        e.wallNanoseconds = in.I64();
        // Equal frames are allowed, as one frame may hold several events, but going back is not:
        // ReplayPlayer walks the list once with an index that only moves forward. Testing i > 0
        // first keeps back() off an empty list.
        if (e.frame >= total || (i > 0 && e.frame < replay.pointer.back().frame) || flags > 15) {
            throw ReplayFileError("The replay's pointer events are out of order or beyond its last frame.");
        }
        replay.pointer.push_back(e);
    }
    const std::uint32_t states = in.Count(MaxFrames, 5, "pauses and resumes");
    replay.states.reserve(states);
    for (std::uint32_t i = 0; i < states; ++i) {
        StateEvent e;
        e.frame = in.U32();
        std::uint8_t request = in.U8();
        // In format 2 the byte 0x82 is a pause made inside its frame: the high bit is taken off
        // and 2 remains. In format 1 the bit has no meaning, so the same byte stays 130 and is
        // refused below.
        if (version >= 2 && (request & StateInFrame) != 0) {
            e.inFrame = true;
            request = static_cast<std::uint8_t>(request & ~StateInFrame);
        }
        // The range is checked on the plain number, before the cast, so that a StateEvent holds
        // only the three known requests.
        if (request < 1 || request > 3 || e.frame >= total || (i > 0 && e.frame < replay.states.back().frame)) {
            throw ReplayFileError("The replay's pauses and resumes are unknown, out of order or beyond its end.");
        }
        e.request = static_cast<StateRequest>(request);
        replay.states.push_back(e);
    }
    const std::uint32_t checkpoints = in.Count(MaxFrames, 12, "checkpoints");
    replay.checkpoints.reserve(checkpoints);
    for (std::uint32_t i = 0; i < checkpoints; ++i) {
        Checkpoint c;
        c.frame = in.U32();
        c.hash = in.U64();
        // Stricter than for the events above: a frame has at most one checkpoint, so an equal
        // frame is refused as well.
        if (c.frame >= total || (i > 0 && c.frame <= replay.checkpoints.back().frame)) {
            throw ReplayFileError("The replay's checkpoints are out of order or beyond its end.");
        }
        replay.checkpoints.push_back(c);
    }
    replay.endReason = in.I32();
    if (replay.endReason != 0 && replay.endReason != 1 && replay.endReason != Replay::Unfinished) {
        throw ReplayFileError("The replay's match ends in a way the game does not know.");
    }
    replay.endHash = in.U64();
    // The checksum has already matched, so bytes left here mean that the fields and the layout
    // disagree, not that the file was damaged on its way.
    if (in.Left() != 0) {
        throw ReplayFileError("The replay holds bytes after its end.");
    }
    // ReplayPlayer reads the first run without asking whether there is one, so an empty replay
    // must not leave this method.
    if (total == 0) {
        throw ReplayFileError("The replay holds no frames.");
    }
    return replay;
}

} // namespace tarvelle::replay
