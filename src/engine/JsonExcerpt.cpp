#include "engine/JsonExcerpt.h"

#include <vector>

namespace tarvelle::engine {

namespace {

using nlohmann::json;

// A string's quoted text, from no more of it than the quotation can show.
std::string QuotedStart(const std::string& text, std::size_t limit) {
    return json(text.substr(0, limit)).dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

std::string JsonExcerpt(const json& value, std::size_t maxLength) {
    // One character past the length is enough to know that the text was cut.
    const std::size_t limit = maxLength + 1;
    struct Open {
        const json* container;
        json::const_iterator next;
    };
    std::vector<Open> open;
    std::string text;
    const auto begin = [&](const json& item) {
        if (item.is_structured()) {
            text += item.is_array() ? '[' : '{';
            open.push_back({&item, item.cbegin()});
        } else if (item.is_string()) {
            text += QuotedStart(item.get_ref<const std::string&>(), limit);
        } else {
            text += item.dump(-1, ' ', false, json::error_handler_t::replace);
        }
    };
    begin(value);
    while (!open.empty() && text.size() < limit) {
        Open& innermost = open.back();
        if (innermost.next == innermost.container->cend()) {
            text += innermost.container->is_array() ? ']' : '}';
            open.pop_back();
            continue;
        }
        if (innermost.next != innermost.container->cbegin()) {
            text += ',';
        }
        if (innermost.container->is_object()) {
            text += QuotedStart(innermost.next.key(), limit) + ':';
        }
        // Moved on before the child is entered, which may grow the list of open values.
        const json& child = *innermost.next++;
        begin(child);
    }
    return Excerpt(text, maxLength);
}

} // namespace tarvelle::engine
