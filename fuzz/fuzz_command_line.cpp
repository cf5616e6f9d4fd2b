// The headless commands' command line from arbitrary arguments (NUL separates them), with
// loaders for --saved and --example that read nothing: parsing must end in a command line or
// in a one-line error, never in a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace {

bool NoSaved(const std::string&, plova::SlotSet&, std::string&) {
    return true;
}
bool NoExample(plova::SlotSet&, std::string&) {
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plova;
    std::vector<std::string> args;
    std::string cur;
    for (std::size_t i = 0; i < size && args.size() < 256; ++i) {
        if (data[i] == 0) {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += char(data[i]);
        }
    }
    if (!cur.empty()) args.push_back(cur);

    const ParseResult r = ParseCommandLine(args, NoSaved, NoExample);
    if (!r.line) {
        if (r.error.empty()) {
            std::fprintf(stderr, "refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    const CommandLine& cl = *r.line;
    if ((cl.command == CommandLine::Command::Check || cl.command == CommandLine::Command::Render) &&
        cl.pages.empty()) {
        std::fprintf(stderr, "a command line with no page\n");
        std::abort();
    }
    for (const OutputTarget& o : cl.outputs)
        for (int page = 1; page <= int(cl.pages.size()) && page <= 3; ++page)
            (void)NumberedPath(o.path, page);
    (void)UsageText(cl.helpFor);
    return 0;
}
