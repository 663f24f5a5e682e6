/*
 * Builds one JSON line per event and appends it to a file that is opened on the first event. The
 * first failure to open or write sets failed_, which silences the sink for good.
 */
#include "platform/analytics/AnalyticsSink.h"

#include "engine/json/Json.h"
#include "platform/analytics/JsonLinesFile.h"

namespace platform {

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path file) : file_(std::move(file)) {}

void JsonLinesAnalyticsSink::LogEvent(const std::string& name, const EventParameters& parameters) {
    if (failed_) return;
    if (!out_.is_open() && !OpenJsonLines(file_, out_, "analytics")) {
        failed_ = true;
        return;
    }
    std::string line = "{\"event\":";
    engine::json::AppendString(line, name);
    line += ",\"parameters\":";
    AppendParametersJson(line, parameters);
    line += ",\"time\":";
    engine::json::AppendInt(line, UnixSecondsNow());
    line += '}';
    // OpenJsonLines and WriteJsonLine both report failure by returning false.
    if (!WriteJsonLine(out_, line)) failed_ = true;
}

}  // namespace platform
