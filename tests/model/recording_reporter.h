#pragma once
// A reporter that keeps every message, so tests can read what the user would have seen.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/messages.h"

namespace plova::test {

using Message = std::pair<std::string, std::string>; // title, text

class RecordingReporter final : public Reporter {
public:
    void Report(std::string_view title, std::string_view text) override {
        messages.emplace_back(std::string(title), std::string(text));
    }
    std::vector<Message> messages;
};

inline Message Msg(std::string title, std::string_view text) {
    return {std::move(title), std::string(text)};
}

} // namespace plova::test
