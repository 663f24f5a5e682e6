#pragma once
// An analytics service that takes named events with parameters (the engine's analytics and the
// mobile analytics service are both reached through this).
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/analytics/EventParameters.h"

namespace platform {

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void LogEvent(const std::string& name, const EventParameters& parameters) = 0;
};

// The local stand-in for a hosted analytics service: every event becomes one JSON line
// {"event":NAME,"parameters":{...},"time":SECONDS_SINCE_1970} appended to a file.
class JsonLinesAnalyticsSink : public AnalyticsSink {
public:
    explicit JsonLinesAnalyticsSink(std::filesystem::path file);
    void LogEvent(const std::string& name, const EventParameters& parameters) override;
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::ofstream out_;
    bool failed_ = false;  // reported once; later events are dropped quietly
};

}  // namespace platform
