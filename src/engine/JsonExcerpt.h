// Short quotations of a JSON value for error messages, written out without recursion and only as
// far as the quotation goes, so neither a deeply nested nor a huge value can exhaust the stack.
#pragma once

#include "engine/TextExcerpt.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace tarvelle::engine {

// The value's compact JSON text when it is short, else its beginning followed by "...".
[[nodiscard]] std::string JsonExcerpt(const nlohmann::json& value, std::size_t maxLength = DefaultExcerptLength);

} // namespace tarvelle::engine
