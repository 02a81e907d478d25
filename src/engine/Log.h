// The platform log: information, warning and error lines with fixed texts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelle::engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // The sink is per thread, so parallel simulations keep their logs apart.
    // An empty sink restores the default, which writes to standard error.
    static void SetSink(Sink sink);
    static void SetMinimumLevel(LogLevel level);
};

// Collects log lines while alive (tests read them back); restores the previous sink on exit.
class ScopedLogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    explicit ScopedLogCapture(bool echo = false);
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    [[nodiscard]] const std::vector<Line>& Lines() const { return _lines; }
    [[nodiscard]] bool Contains(std::string_view fragment, LogLevel level) const;
    [[nodiscard]] bool Contains(std::string_view fragment) const;

private:
    std::vector<Line> _lines;
    bool _echo;
    std::function<void()> _restore;
};

} // namespace tarvelle::engine
