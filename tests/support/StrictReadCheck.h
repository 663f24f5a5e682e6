#pragma once
// A request record read both ways the server has had: the document (ParseStrict, then FromValue)
// and straight from the text (ReadStrict). Each outcome is one line, the record as written back or
// the refusal the server sends, so that a test can require the two to be the same.
#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "engine/json/StrictReader.h"

namespace testing_support {

inline constexpr const char* kNotOneValue = "the body is not exactly one JSON value";

template <engine::json::Record T>
std::string ReadThroughDocument(std::string_view text) {
    auto parsed = engine::json::ParseStrict(text);
    if (!parsed) return kNotOneValue;
    auto read = engine::json::FromValue<T>(*parsed);
    if (!read) return "bad request record: " + read.error();
    return "read " + engine::json::ToJson(*read);
}

template <engine::json::Record T>
std::string ReadFromText(std::string_view text) {
    T record = T();
    std::string error;
    switch (engine::json::ReadStrict(text, record, error)) {
        case engine::json::StrictRead::Read:
            return "read " + engine::json::ToJson(record);
        case engine::json::StrictRead::NotOneValue:
            return kNotOneValue;
        case engine::json::StrictRead::BadRecord:
            return "bad request record: " + error;
    }
    return "no outcome";
}

}  // namespace testing_support
