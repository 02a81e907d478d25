/*
 * Writes each analytics event as one line of JSON at the end of a file. CustomEvent builds the
 * object with name, parameters and UTC time, and Append creates the folder, rotates a full file
 * and writes the line. Append opens and closes the file for every event and returns failures as
 * text, of which CustomEvent logs only the first.
 */
#include "analytics/JsonLinesAnalyticsSink.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvelle {

namespace {

std::string UtcText(std::chrono::system_clock::time_point when) {
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    // Division truncates towards zero, so times before 1970 need a step down: -1500 ms becomes
    // second -2 with fraction 500, not second -1 with a negative fraction.
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000 - (millis % 1000 < 0 ? 1 : 0));
    const long long fraction = ((millis % 1000) + 1000) % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, fraction);
    return text;
}

} // namespace

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path file, Clock clock)
    : _file(std::move(file)), _clock(std::move(clock)) {}

void JsonLinesAnalyticsSink::CustomEvent(std::string_view eventName,
                                         const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json line;
    line["name"] = eventName;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& p : parameters) {
        std::visit([&](const auto& v) { values[p.Name] = v; }, p.Value);
    }
    line["parameters"] = std::move(values);
    line["time"] = UtcText(_clock ? _clock() : std::chrono::system_clock::now());

    std::string error;
    // Invalid UTF-8 in a name or value is replaced; the default handler would throw out of the
    // game's call.
    if (!Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n', error) &&
        !_failureLogged) {
        // Analytics must never stop the game; say it once and go on.
        _failureLogged = true;
        engine::Log::Error("Analytics events cannot be written to " + _file.string() + " (" + error +
                           "); they are dropped.");
    }
}

bool JsonLinesAnalyticsSink::Append(const std::string& line, std::string& error) const {
    std::error_code ec;
    // The error code only keeps this from throwing; a folder that could not be made shows up when
    // the file is opened.
    if (_file.has_parent_path()) {
        std::filesystem::create_directories(_file.parent_path(), ec);
    }
    // Only ever a regular file: opening a pipe for writing would wait for a reader, and a link
    // would send the events elsewhere.
    struct stat info {};
    if (::lstat(_file.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            error = "it is not a regular file";
            return false;
        }
        // The new line counts towards the limit, and a file that ends exactly at it is not
        // rotated. Renaming replaces an earlier rotated file, so at most one is kept.
        if (static_cast<std::uintmax_t>(info.st_size) + line.size() > MaxFileSize) {
            std::filesystem::path rotated = _file;
            rotated += ".1";
            if (::rename(_file.c_str(), rotated.c_str()) != 0) {
                error = std::string("rotating it failed: ") + std::strerror(errno);
                return false;
            }
        }
    }
    // The path may change after the check above: a link then makes the open fail, and a pipe
    // without a reader fails at once instead of waiting.
    const int fd =
        ::open(_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        // A write may take only part of the line, so the loop continues from where it stopped.
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // The text is taken before close can change errno. A write of zero bytes sets no
            // errno, so it is reported as an I/O error.
            error = std::strerror(n < 0 ? errno : EIO);
            ::close(fd);
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only on close, so this too counts as a lost event.
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace tarvelle
