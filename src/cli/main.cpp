// plova: the desktop program, or the headless commands check and render.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/headless.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    plova::ParseResult parsed =
        plova::ParseCommandLine(args, plova::LoadSavedSlots, plova::LoadExampleSlots);
    if (!parsed.line) {
        std::cerr << "plova: " << parsed.error << " (see plova --help)\n";
        return 2;
    }
    const plova::CommandLine& cl = *parsed.line;
    switch (cl.command) {
    case plova::CommandLine::Command::Help:
        std::cout << plova::UsageText();
        return 0;
    case plova::CommandLine::Command::Version:
        std::cout << "plova 1.04\n";
        return 0;
    case plova::CommandLine::Command::Check:
        return plova::RunCheck(cl);
    case plova::CommandLine::Command::Render:
        return plova::RunRender(cl);
    case plova::CommandLine::Command::Desktop:
        return plova::RunDesktop(argc, argv);
    }
    return 2;
}
