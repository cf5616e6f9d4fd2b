#pragma once
// The commands behind main(): each returns the process's exit status.

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace plova {

int RunCheck(const CommandLine& cl);
int RunRender(const CommandLine& cl);
// The desktop program's own (cli/desktop_commands.cpp, in plova-desktop only).
int RunDesktop(int argc, char** argv);
int RunView(const CommandLine& cl, int argc, char** argv);

// Every format, numeric and comment file the pages name.
std::vector<std::string> InputFiles(const CommandLine& cl);
// The first of `paths` that is a FIFO or a device (its bytes come once), or "".
std::string StreamAmong(const std::vector<std::string>& paths);

bool LoadSavedSlots(const std::string& dir, SlotSet& slots, std::string& error);
bool LoadExampleSlots(SlotSet& slots, std::string& error);

} // namespace plova
