#pragma once
// plova starts the desktop program (and `plova view`) as plova-desktop, in its own place: the
// program that only checks and renders then loads no widget, print or window-system library.
// plova-desktop stands beside plova in the build folder, and in ../libexec/plova/ of plova's
// folder where it is installed.

#include <string>

namespace plova {

// Where plova-desktop is for the running plova, or "" when it is in neither place.
std::string DesktopProgramPath();
// Replaces this process by plova-desktop with the same arguments; returns only when it cannot
// (with a one-line message on standard error): the exit status then.
int ExecDesktopProgram(char** argv);

} // namespace plova
