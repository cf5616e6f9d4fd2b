#pragma once
// The desktop program's reporter: a modal message box with the exclamation icon and one OK
// button, returning when the user has acknowledged it. Its title is the message's own, blanks
// included, and empty for slots E and F.

#include <QMessageBox>
#include <functional>

#include "model/messages.h"

namespace plova {

class MessageBoxReporter final : public Reporter {
public:
    void Report(std::string_view title, std::string_view text) override;
    // Tests look at the box while it is up (and close it) instead of a person.
    std::function<void(QMessageBox& box)> onShown;
};

} // namespace plova
