#pragma once
// Debug log channels. Lines go to standard error by default; tests add a sink to read them.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogChannel { Info, Warning, Error, Exception };

const char* LogChannelName(LogChannel channel);

class Log {
public:
    using Sink = std::function<void(LogChannel, const std::string&)>;

    static void Info(const std::string& line) { Write(LogChannel::Info, line); }
    static void Warning(const std::string& line) { Write(LogChannel::Warning, line); }
    static void Error(const std::string& line) { Write(LogChannel::Error, line); }
    static void Exception(const std::string& line) { Write(LogChannel::Exception, line); }
    static void Write(LogChannel channel, const std::string& line);

    // Returns an id for RemoveSink. The standard-error sink can be muted (tests, the bot).
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetStderrEnabled(bool enabled);
    static void SetMinimumStderrChannel(LogChannel channel);
};

// Collects every line written while it lives; the tests' way of reading the log.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogChannel channel;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(const std::string& fragment) const;
    bool Contains(LogChannel channel, const std::string& text) const;
    int Count(const std::string& fragment) const;
    void Clear() { lines_.clear(); }

private:
    int id_;
    std::vector<Line> lines_;
};

}  // namespace engine
