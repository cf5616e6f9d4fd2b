#pragma once
// The commands behind main(): each returns the process's exit status.

#include <string>

#include "cli/command_line.h"

namespace plova {

int RunCheck(const CommandLine& cl);
int RunRender(const CommandLine& cl);
int RunDesktop(int argc, char** argv);
int RunView(const CommandLine& cl, int argc, char** argv);

bool LoadSavedSlots(const std::string& dir, SlotSet& slots, std::string& error);
bool LoadExampleSlots(SlotSet& slots, std::string& error);

} // namespace plova
