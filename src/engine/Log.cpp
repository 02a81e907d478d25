/*
 * Log::Write drops messages below the minimum level and passes the rest to the sink, or to stderr
 * when none is set. Sink and minimum belong to the calling thread, so setting them leaves other
 * threads alone. ScopedLogCapture swaps in its own sink and puts the previous one back at its end,
 * so nested captures must end in reverse order.
 */
#include "engine/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace tarvelle::engine {

namespace {

thread_local Log::Sink t_sink;
thread_local LogLevel t_minimum = LogLevel::Info;

// One mutex for all threads, built on first use.
std::mutex& StderrMutex() {
    static std::mutex m;
    return m;
}

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void WriteToStderr(LogLevel level, std::string_view text) {
    std::lock_guard lock(StderrMutex());
    // The length is passed along because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (static_cast<int>(level) < static_cast<int>(t_minimum)) {
        return;
    }
    if (t_sink) {
        t_sink(level, text);
    } else {
        WriteToStderr(level, text);
    }
}

void Log::SetSink(Sink sink) {
    t_sink = std::move(sink);
}

void Log::SetMinimumLevel(LogLevel level) {
    t_minimum = level;
}

ScopedLogCapture::ScopedLogCapture(bool echo) : _echo(echo) {
    auto previous = std::make_shared<Log::Sink>(t_sink);
    // Holds this, so the capture must stay at its address while installed. Echo goes to stderr,
    // not to the previous sink.
    t_sink = [this, previous](LogLevel level, std::string_view text) {
        _lines.push_back({level, std::string(text)});
        if (_echo) {
            WriteToStderr(level, text);
        }
    };
    _restore = [previous] { t_sink = *previous; };
}

ScopedLogCapture::~ScopedLogCapture() {
    _restore();
}

bool ScopedLogCapture::Contains(std::string_view fragment, LogLevel level) const {
    for (const auto& line : _lines) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool ScopedLogCapture::Contains(std::string_view fragment) const {
    for (const auto& line : _lines) {
        if (line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace tarvelle::engine
