#pragma once
// plova starts the desktop program (and `plova view`) as plova-desktop, in its own place: the
// program that only checks and renders then loads no widget or print library. plova-desktop
// stands beside plova (the build folder, an installed bin folder, a portable folder), so the
// desktop program's folder is plova's: its help text, portable mark and saved lists are found
// where they always were.

#include <string>

namespace plova {

// Where plova-desktop is for the running plova, or "" when it is not beside it.
std::string DesktopProgramPath();
// Replaces this process by plova-desktop with the same arguments; returns only when it cannot
// (with a one-line message on standard error): the exit status then.
int ExecDesktopProgram(char** argv);

} // namespace plova
