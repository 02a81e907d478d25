/*
 * Turns a level record into one compact JSON object and back. Writing appends piece by piece to a
 * single string, while reading first parses the whole text into a document and then copies its
 * members into a fresh record, so broken JSON is reported before a wrong member. Both directions
 * hand a chain of Where links down the calls, which lets the code that meets a bad value name its
 * place. The level rules stay apart: Parse judges types and number ranges, and ParseAndCheck then
 * runs LevelRules on the finished record.
 */
#include "levels/LevelJson.h"

#include "engine/FloatText.h"
#include "levels/LevelFileError.h"
#include "levels/LevelRules.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tarvelle {

namespace {

// Floats are parsed straight to single precision: going through double first could round a
// shortest decimal twice and land on the neighbouring float.
using Json =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// A member's place in the record, for messages ("Nodes[2].Position.x"); built on the stack and
// only turned into text when something is wrong.
struct Where {
    // Null marks the root. Otherwise it points at the caller's object, which has to stay alive as
    // long as this one is used.
    const Where* parent = nullptr;
    const char* member = nullptr; // null for an array element
    // Read only when member is null.
    std::size_t index = 0;

    // The result keeps the address of this object and of the name, so neither is copied. That
    // works because a Where is passed down the call stack and not stored past the call that made
    // it.
    [[nodiscard]] Where Member(const char* name) const { return {this, name, 0}; }
    [[nodiscard]] Where Element(std::size_t i) const { return {this, nullptr, i}; }

    // Climbs to the root by recursion and adds its own step on the way back. The chain root,
    // Nodes, element 2, Position, x therefore grows as "Nodes", "Nodes[2]", "Nodes[2].Position",
    // "Nodes[2].Position.x".
    [[nodiscard]] std::string ToString() const {
        if (parent == nullptr) {
            return "the level";
        }
        // The root adds nothing to a longer path; its own name would otherwise stand in front of
        // every member.
        std::string text = parent->parent == nullptr ? std::string() : parent->ToString();
        if (member == nullptr) {
            text += "[" + std::to_string(index) + "]";
        } else {
            // A dot is needed only after earlier text, so a member directly under the root reads
            // "Id" and not ".Id".
            if (!text.empty()) {
                text += '.';
            }
            text += member;
        }
        return text;
    }
};

// ---------------------------------------------------------------- writing

class Writer {
public:
    explicit Writer(std::string source) : _source(std::move(source)) {}

    // Grows as the methods append to it. Each method writes just its own value, and the caller
    // puts the commas between values.
    std::string text;

    // The name goes out without escaping, so it must not hold quotes, backslashes or control
    // characters. The callers pass plain literals.
    void Key(const char* name) {
        text += '"';
        text += name;
        text += "\":";
    }
    void Int(std::int32_t value) {
        // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion cannot run
        // out of room and its error code is not looked at. No terminator is written, hence the end
        // pointer in the append.
        char buffer[16];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        text.append(buffer, result.ptr);
    }
    void Float(float value, const Where& where) {
        // By now the key is already in the text. The throw leaves it half written, which does no
        // harm because Serialize drops the Writer along with it.
        if (!std::isfinite(value)) {
            throw LevelFileError(_source, where.ToString() +
                                              " is not a finite number, which a level file cannot hold");
        }
        // digits is a view into this buffer, so it has to be appended before the method returns.
        char buffer[engine::FloatTextCapacity];
        const std::string_view digits(
            buffer, static_cast<std::size_t>(engine::WriteFloatText(buffer, value) - buffer));
        // "-0" would read back as the integer 0 and lose its sign.
        text += digits == "-0" ? std::string_view("-0.0") : digits;
    }
    void Bool(bool value) { text += value ? "true" : "false"; }

    void Vector2(const engine::Vector2& v, const Where& where) {
        text += '{';
        Key("x");
        Float(v.x, where.Member("x"));
        text += ',';
        Key("y");
        Float(v.y, where.Member("y"));
        text += '}';
    }
    void Vector3(const engine::Vector3& v, const Where& where) {
        text += '{';
        Key("x");
        Float(v.x, where.Member("x"));
        text += ',';
        Key("y");
        Float(v.y, where.Member("y"));
        text += ',';
        Key("z");
        Float(v.z, where.Member("z"));
        text += '}';
    }

    void Node(const NodeData& node, const Where& where) {
        text += '{';
        Key("Id");
        Int(node.Id);
        text += ',';
        Key("Position");
        Vector2(node.Position, where.Member("Position"));
        text += ',';
        Key("Neighbours");
        text += '[';
        for (std::size_t i = 0; i < node.Neighbours.size(); ++i) {
            if (i > 0) {
                text += ',';
            }
            // The order of the list and any repeated entries are kept, so reading gives back an
            // equal record.
            Int(node.Neighbours[i]);
        }
        text += "],";
        Key("StartUnitsCount");
        Int(node.StartUnitsCount);
        text += ',';
        Key("Player");
        Int(node.Player);
        text += ',';
        Key("Disabled");
        Bool(node.Disabled);
        text += ',';
        Key("Bonus");
        // Stored as the enumerator's number, so renumbering NodeBonusType would change what
        // existing files mean. The same holds for AiDifficulty.
        Int(static_cast<std::int32_t>(node.Bonus));
        text += '}';
    }

    void Level(const LevelData& level) {
        const Where root;
        text += '{';
        Key("Id");
        Int(level.Id);
        text += ',';
        Key("Nodes");
        text += '[';
        // Has to live through the loop, because the Where of each element points at it.
        const Where nodes = root.Member("Nodes");
        for (std::size_t i = 0; i < level.Nodes.size(); ++i) {
            if (i > 0) {
                text += ',';
            }
            Node(level.Nodes[i], nodes.Element(i));
        }
        text += "],";
        Key("CameraPosition");
        Vector3(level.CameraPosition, root.Member("CameraPosition"));
        text += ',';
        Key("CameraSize");
        Float(level.CameraSize, root.Member("CameraSize"));
        text += ',';
        Key("AiDifficulty");
        Int(static_cast<std::int32_t>(level.AiDifficulty));
        text += ',';
        Key("AdditionalStartNodes");
        text += '[';
        for (std::size_t i = 0; i < level.AdditionalStartNodes.size(); ++i) {
            if (i > 0) {
                text += ',';
            }
            // Both members are integers, which cannot fail to be written, so no Where is passed
            // along here.
            text += '{';
            Key("NodeId");
            Int(level.AdditionalStartNodes[i].NodeId);
            text += ',';
            Key("Player");
            Int(level.AdditionalStartNodes[i].Player);
            text += '}';
        }
        text += "]}";
    }

private:
    std::string _source;
};

// ---------------------------------------------------------------- reading

class Reader {
public:
    // Keeps a view and not a copy, so the source text must outlive the Reader.
    explicit Reader(std::string_view source) : _source(source) {}

    // The first bad member ends the reading with an exception, so the order of these calls decides
    // which of several problems is reported. With both Id and CameraSize of the wrong type, the
    // message names Id.
    LevelData Level(const Json& value) const {
        const Where root;
        const Json::object_t& object = Object(value, root);
        LevelData level;
        Read(object, "Id", root, level.Id, &Reader::Int);
        ReadList(object, "Nodes", root, level.Nodes, &Reader::Node);
        Read(object, "CameraPosition", root, level.CameraPosition, &Reader::Vector3);
        Read(object, "CameraSize", root, level.CameraSize, &Reader::Float);
        Read(object, "AiDifficulty", root, level.AiDifficulty, &Reader::Int);
        ReadList(object, "AdditionalStartNodes", root, level.AdditionalStartNodes, &Reader::StartNode);
        return level;
    }

private:
    // Being noreturn, it lets Int and Float end in a call to it without a return statement after
    // it.
    [[noreturn]] void Fail(const Where& where, const std::string& problem) const {
        throw LevelFileError(std::string(_source), where.ToString() + ": " + problem);
    }

    // The listed types need their own wording or article, such as "an object" or plain "null".
    // Numbers take the default branch and give "found a number".
    static std::string Found(const Json& value) {
        switch (value.type()) {
        case Json::value_t::null:
            return "found null";
        case Json::value_t::object:
            return "found an object";
        case Json::value_t::array:
            return "found an array";
        case Json::value_t::string:
            return "found a string";
        case Json::value_t::boolean:
            return "found true or false";
        default:
            return "found a " + std::string(value.type_name());
        }
    }

    // Null means the member is absent. A member that is present with the JSON value null gives a
    // valid pointer, so it goes on to the type check and is refused there.
    static const Json* Find(const Json::object_t& object, const char* name) {
        const auto it = object.find(name);
        return it == object.end() ? nullptr : &it->second;
    }

    // The type is tested first because get_ref would answer a mismatch with the library's own
    // exception, which lacks the place in the record. The returned reference points into the
    // document and lives no longer than it.
    const Json::object_t& Object(const Json& value, const Where& where) const {
        if (!value.is_object()) {
            Fail(where, "expected an object, " + Found(value));
        }
        return value.get_ref<const Json::object_t&>();
    }

    const Json::array_t& Array(const Json& value, const Where& where) const {
        if (!value.is_array()) {
            Fail(where, "expected an array, " + Found(value));
        }
        return value.get_ref<const Json::array_t&>();
    }

    std::int32_t Int(const Json& value, const Where& where) const {
        constexpr auto min = std::numeric_limits<std::int32_t>::min();
        constexpr auto max = std::numeric_limits<std::int32_t>::max();
        // The parser stores non-negative integers as unsigned, and is_number_integer is true for
        // those as well, so this test must come first. Otherwise 18446744073709551615 would be
        // converted to the signed value -1 and pass the range test. Here 2147483647 is accepted
        // and 2147483648 is refused.
        if (value.is_number_unsigned()) {
            const auto n = value.get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(max)) {
                Fail(where, std::to_string(n) + " is outside the 32-bit integer range");
            }
            return static_cast<std::int32_t>(n);
        }
        // Parsed negative integers arrive here: -5 is returned, and -3000000000 falls below the
        // minimum and fails.
        if (value.is_number_integer()) {
            const auto n = value.get<std::int64_t>();
            if (n < min || n > max) {
                Fail(where, std::to_string(n) + " is outside the 32-bit integer range");
            }
            return static_cast<std::int32_t>(n);
        }
        // A number written with a fraction or exponent is a float to the parser even when it is
        // whole, so 3.0 is refused. Integers too long for 64 bits also end up here, since the
        // parser falls back to a float for them. Printing the value says more than the "found a
        // number" of the last line.
        if (value.is_number_float()) {
            Fail(where, "expected a 32-bit integer, found " + value.dump());
        }
        Fail(where, "expected an integer, " + Found(value));
    }

    float Float(const Json& value, const Where& where) const {
        if (value.is_number_float()) {
            return value.get<float>(); // the parser refuses what overflows a float
        }
        // A number without a fraction, such as 5, is parsed as an integer, so a float field has to
        // accept both integer kinds. Beyond 16777216 not every integer has an exact float, and the
        // conversion may round.
        if (value.is_number_unsigned()) {
            return static_cast<float>(value.get<std::uint64_t>());
        }
        if (value.is_number_integer()) {
            return static_cast<float>(value.get<std::int64_t>());
        }
        Fail(where, "expected a number, " + Found(value));
    }

    // The numbers 0 and 1 and the string "true" are refused; nothing is converted to a boolean.
    bool Bool(const Json& value, const Where& where) const {
        if (!value.is_boolean()) {
            Fail(where, "expected true or false, " + Found(value));
        }
        return value.get<bool>();
    }

    // A missing member keeps the field's zero value; one that is there must read as its type.
    template <typename Field, typename Value>
    void Read(const Json::object_t& object, const char* name, const Where& where, Field& field,
              Value (Reader::*read)(const Json&, const Where&) const) const {
        if (const Json* v = Find(object, name)) {
            // The cast lets Int fill enum fields, turning the stored number back into the
            // enumerator with that value. For the other fields it changes nothing. If the read
            // throws, the field is left as it was.
            field = static_cast<Field>((this->*read)(*v, where.Member(name)));
        }
    }

    // A missing list leaves the field empty, but one that is present must be an array, and a
    // single bad element fails the whole record. Elements keep the order of the file.
    template <typename Element, typename Value>
    void ReadList(const Json::object_t& object, const char* name, const Where& where,
                  std::vector<Element>& list, Value (Reader::*read)(const Json&, const Where&) const) const {
        const Json* v = Find(object, name);
        if (v == nullptr) {
            return;
        }
        // A named local, since the Where of each element points at it during the loop.
        const Where member = where.Member(name);
        const Json::array_t& elements = Array(*v, member);
        list.reserve(elements.size());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            list.push_back(static_cast<Element>((this->*read)(elements[i], member.Element(i))));
        }
    }

    // Coordinates are read separately, so {"x":3} sets x and leaves y at its default.
    engine::Vector2 Vector2(const Json& value, const Where& where) const {
        const Json::object_t& object = Object(value, where);
        engine::Vector2 v;
        Read(object, "x", where, v.x, &Reader::Float);
        Read(object, "y", where, v.y, &Reader::Float);
        return v;
    }

    engine::Vector3 Vector3(const Json& value, const Where& where) const {
        const Json::object_t& object = Object(value, where);
        engine::Vector3 v;
        Read(object, "x", where, v.x, &Reader::Float);
        Read(object, "y", where, v.y, &Reader::Float);
        Read(object, "z", where, v.z, &Reader::Float);
        return v;
    }

    // Looks at the types of the members alone. Whether ids repeat or neighbours exist takes the
    // complete list of nodes and is left to LevelRules.
    NodeData Node(const Json& value, const Where& where) const {
        const Json::object_t& object = Object(value, where);
        NodeData node;
        Read(object, "Id", where, node.Id, &Reader::Int);
        Read(object, "Position", where, node.Position, &Reader::Vector2);
        ReadList(object, "Neighbours", where, node.Neighbours, &Reader::Int);
        Read(object, "StartUnitsCount", where, node.StartUnitsCount, &Reader::Int);
        Read(object, "Player", where, node.Player, &Reader::Int);
        Read(object, "Disabled", where, node.Disabled, &Reader::Bool);
        Read(object, "Bonus", where, node.Bonus, &Reader::Int);
        return node;
    }

    AdditionalStartNode StartNode(const Json& value, const Where& where) const {
        const Json::object_t& object = Object(value, where);
        AdditionalStartNode start;
        Read(object, "NodeId", where, start.NodeId, &Reader::Int);
        Read(object, "Player", where, start.Player, &Reader::Int);
        return start;
    }

    std::string_view _source;
};

// nlohmann's messages start with an internal tag ("[json.exception.parse_error.101] ").
std::string WithoutTag(const char* message) {
    std::string_view text(message);
    if (!text.empty() && text.front() == '[') {
        // Cuts through the first "] ", two characters long, so "[tag] syntax error" becomes
        // "syntax error". A message that does not start with a bracket, or has no such end, is
        // kept whole.
        if (const auto end = text.find("] "); end != std::string_view::npos) {
            text.remove_prefix(end + 2);
        }
    }
    return std::string(text);
}

} // namespace

std::string LevelJson::Serialize(const LevelData& level, std::string_view source) {
    Writer writer(source.empty() ? "level " + std::to_string(level.Id) : std::string(source));
    writer.Level(level);
    // Without the move the text would be copied, because returning a member of a local object does
    // not move it by itself.
    return std::move(writer.text);
}

LevelData LevelJson::Parse(std::string_view text, std::string_view source) {
    Json document;
    // The parser's exceptions are translated here so that callers deal with LevelFileError alone.
    // The two specific types derive from Json::exception, so the general handler has to stay last.
    try {
        document = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        throw LevelFileError(std::string(source), "not JSON: " + WithoutTag(e.what()));
    } catch (const Json::out_of_range& e) {
        // The only range the parser checks is that of a float.
        throw LevelFileError(std::string(source),
                             "a number is outside the single-precision range: " + WithoutTag(e.what()));
    } catch (const Json::exception& e) {
        throw LevelFileError(std::string(source), "cannot be read: " + WithoutTag(e.what()));
    }
    // The record copies what it needs out of the document, so nothing in it refers to the document
    // or the text after the return.
    return Reader(source).Level(document);
}

// Text that cannot be read throws from Parse, so the rules see a completely filled record.
// LevelRulesError derives from LevelFileError, and one handler for the base type catches both
// kinds of failure.
LevelData LevelJson::ParseAndCheck(std::string_view text, std::string_view source) {
    LevelData level = Parse(text, source);
    std::vector<LevelRuleViolation> violations = LevelRules::Check(level);
    if (!violations.empty()) {
        throw LevelRulesError(std::string(source), std::move(violations));
    }
    return level;
}

} // namespace tarvelle
