#pragma once
// The desktop program's reporter: a modal message box with the exclamation icon and one OK
// button, returning when the user has acknowledged it.

#include "model/messages.h"

namespace plova {

class MessageBoxReporter final : public Reporter {
public:
    void Report(std::string_view title, std::string_view text) override;
};

} // namespace plova
