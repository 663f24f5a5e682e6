/*
 * Sends each log line to standard error and then to the registered sinks, with both settings and
 * sinks held in one process-wide state. LogCapture registers itself as such a sink and stores
 * lines for later searching.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 0;
    bool stderrEnabled = true;
    LogChannel stderrMinimum = LogChannel::Info;
};
LogState& State() {
    // Built on first use, so logging from another file's static initializer works.
    static LogState state;
    return state;
}
}  // namespace

const char* LogChannelName(LogChannel channel) {
    switch (channel) {
        case LogChannel::Info:
            return "info";
        case LogChannel::Warning:
            return "warning";
        case LogChannel::Error:
            return "error";
        case LogChannel::Exception:
            return "exception";
    }
    return "info";
}

void Log::Write(LogChannel channel, const std::string& line) {
    LogState& s = State();
    // Relies on the enum's order: with a minimum of Warning, Info is dropped and Error printed.
    // Sinks get the line regardless.
    if (s.stderrEnabled && channel >= s.stderrMinimum)
        std::fprintf(stderr, "[%s] %s\n", LogChannelName(channel), line.c_str());
    if (s.sinks.empty()) return;
    // A sink removed during this loop still receives the current line; one added starts with the
    // next.
    auto sinks = s.sinks;  // a sink may remove itself
    for (auto& e : sinks) e.sink(channel, line);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    // Ids start at 1 and are not reused after removal.
    s.sinks.push_back({++s.nextId, std::move(sink)});
    return s.nextId;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetStderrEnabled(bool enabled) {
    State().stderrEnabled = enabled;
}
void Log::SetMinimumStderrChannel(LogChannel channel) {
    State().stderrMinimum = channel;
}

// The sink keeps `this`, so the destructor must unregister it.
LogCapture::LogCapture()
    : id_(Log::AddSink([this](LogChannel c, const std::string& t) {
          lines_.push_back({c, t});
      })) {}

LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
}

bool LogCapture::Contains(const std::string& fragment) const {
    return Count(fragment) > 0;
}

bool LogCapture::Contains(LogChannel channel, const std::string& text) const {
    for (auto& l : lines_)
        if (l.channel == channel && l.text == text) return true;
    return false;
}

int LogCapture::Count(const std::string& fragment) const {
    int n = 0;
    // Counts matching lines, not occurrences: "a a" adds one for "a".
    for (auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
