// The shortest text of a float that reads back as the same float, written as std::to_chars
// writes it without a format: plain or with an exponent, whichever is shorter (plain on a tie).
// Level files hold their numbers in this form, so the same level is the same file everywhere.
#pragma once

#include <cstddef>

namespace tarvelle::engine {

// Room that any float's text fits in.
inline constexpr std::size_t FloatTextCapacity = 32;

// Writes the text at first (FloatTextCapacity characters of room) and returns its end. Uses the
// standard library's conversion where it has one for floats.
char* WriteFloatText(char* first, float value);

// The same text built from printf's correctly rounded digits and strtof, for standard libraries
// without a float std::to_chars.
char* WritePortableFloatText(char* first, float value);

} // namespace tarvelle::engine
