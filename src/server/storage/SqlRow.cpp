/*
 * Converts a row's cells, held as optional strings, to the requested type at each read, after one
 * shared check that throws on NULL.
 */
#include "server/storage/SqlDatabase.h"

#include <charconv>

namespace tarvelle::server {

namespace {

const std::string& CellText(const std::optional<std::string>& cell) {
    if (!cell) {
        throw DatabaseError("A column read as a value is NULL.");
    }
    return *cell;
}

} // namespace

std::int64_t SqlRow::Int(std::size_t column) const {
    const std::string& text = CellText(_cells.at(column));
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that doesn't fit, so "12.5" yields 12 with end at the
    // dot and is rejected; empty or overflowing text sets error.
    if (error != std::errc{} || end != text.data() + text.size()) {
        throw DatabaseError("A column read as an integer holds \"" + text.substr(0, 40) + "\".");
    }
    return value;
}

double SqlRow::Real(std::size_t column) const {
    return std::stod(CellText(_cells.at(column)));
}

// The reference points into this row's cell, so it must not outlive the row.
const std::string& SqlRow::Text(std::size_t column) const {
    return CellText(_cells.at(column));
}

Bytes SqlRow::Blob(std::size_t column) const {
    const std::string& text = CellText(_cells.at(column));
    return Bytes(text.begin(), text.end());
}

} // namespace tarvelle::server
