// plova: the headless commands check and render, or the desktop program (or its canvas window
// straight away: view), which plova starts as plova-desktop, the same main with the windows.

#include <QHashSeed>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/desktop_program.h"
#include "cli/headless.h"

int main(int argc, char** argv) {
    // The same order of hashed things on every run, so that the outputs' bytes are the same
    // (Qt's PDF writer puts its fonts in hash order).
    QHashSeed::setDeterministicGlobalSeed();
    // Past a file-size limit a write must fail and be reported (the old file kept), not kill the
    // program half-way and leave its temporary file behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    plova::ParseResult parsed =
        plova::ParseCommandLine(args, plova::LoadSavedSlots, plova::LoadExampleSlots);
    if (!parsed.line) {
        const bool command =
            !args.empty() && (args[0] == "check" || args[0] == "render" || args[0] == "view");
        std::cerr << "plova: " << parsed.error << " (see plova " << (command ? args[0] + " " : "")
                  << "--help)\n";
        return 2;
    }
    const plova::CommandLine& cl = *parsed.line;
    switch (cl.command) {
    case plova::CommandLine::Command::Help:
        std::cout << plova::UsageText(cl.helpFor);
        return 0;
    case plova::CommandLine::Command::Version:
        std::cout << "plova 1.04\n";
        return 0;
    case plova::CommandLine::Command::Check:
        return plova::RunCheck(cl);
    case plova::CommandLine::Command::Render:
        return plova::RunRender(cl);
#ifdef PLOVA_DESKTOP_PROGRAM
    case plova::CommandLine::Command::View:
        return plova::RunView(cl, argc, argv);
    case plova::CommandLine::Command::Desktop:
        return plova::RunDesktop(argc, argv);
#else
    case plova::CommandLine::Command::View:
    case plova::CommandLine::Command::Desktop:
        return plova::ExecDesktopProgram(argv);
#endif
    }
    return 2;
}
