#include "cli/headless.h"

#include <iostream>

#include "app/desktop.h"
#include "app/saved_slot_set.h"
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

int RunDesktop(int argc, char** argv) {
    return RunDesktopApp(argc, argv);
}

bool LoadSavedSlots(const std::string& dir, SlotSet& slots, std::string& error) {
    return ReadSavedSlotSet(dir, slots, error);
}

} // namespace plova
