#include "cli/headless.h"

#include <iostream>

#include "model/messages.h"
#include "render/driver.h"
#include "render/recording_surface.h"

namespace plova {

namespace {
// Prints each message as one line TITLE<TAB>TEXT and counts them.
class LineReporter final : public Reporter {
public:
    explicit LineReporter(std::ostream& out) : out_(out) {}
    void Report(std::string_view title, std::string_view text) override {
        out_ << title << '\t' << text << '\n';
        out_.flush();
    }

private:
    std::ostream& out_;
};
} // namespace

int RunCheck(const CommandLine& cl) {
    PlovaState st;
    RecordingSurface surface;
    LineReporter reporter(std::cout);
    PassResult r = RunPass(st, surface, cl.slots, Mode::Reporting, reporter);
    return r.slotsEnded > 0 ? 1 : 0;
}

int RunRender(const CommandLine&) {
    std::cerr << "plova: render is not available yet\n";
    return 1;
}

int RunDesktop(int, char**) {
    std::cerr << "plova: the desktop program is not available yet\n" << UsageText();
    return 2;
}

bool LoadSavedSlots(const std::string&, SlotSet&, std::string& error) {
    error = "--saved is not available yet";
    return false;
}

} // namespace plova
