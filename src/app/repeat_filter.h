#pragma once
// The messages of a drawing started by a change of the files: a message already shown for the
// same state of its file is not shown again, so that a file left broken does not put a box up
// on every write. A drawing the user asks for shows every message.

#include <functional>
#include <set>
#include <string>

#include "model/messages.h"

namespace plova {

class RepeatFilter final : public Reporter {
public:
    // `stateOf(file)` tells the state of a file as text (for an empty name, of all the files).
    using StateOf = std::function<std::string(const std::string& file)>;
    RepeatFilter(Reporter& shown, StateOf stateOf) : shown_(shown), stateOf_(std::move(stateOf)) {}

    // Forgets what was shown: the next drawing shows all (a drawing the user asked for).
    void Forget() { seen_.clear(); }
    // Whether repeated messages are held back (drawings started by a file change) or shown.
    void HoldRepeats(bool hold) { hold_ = hold; }

    void Report(std::string_view title, std::string_view text) override;
    void ReportAt(const Message& m) override;

private:
    Reporter& shown_;
    StateOf stateOf_;
    std::set<std::string> seen_;
    bool hold_ = false;
};

} // namespace plova
