#pragma once
// The headless commands' command line: which slots, which outputs, which resolutions.

#include <optional>
#include <string>
#include <vector>

#include "layout/page.h"
#include "render/driver.h"

namespace plova {

struct CommandLine {
    enum class Command { Desktop, Check, Render, Help, Version } command = Command::Desktop;
    SlotSet slotSet;
    std::vector<std::string> outputs;
    double screenDpi = 96;
    double printerDpi = 600;
    std::optional<std::pair<PointMm, PointMm>> select;
    bool lint = false; // check: add the page lint's warnings after the screen's messages
};

struct ParseResult {
    std::optional<CommandLine> line;
    std::string error; // one line, when line is empty
};

// Reads the slot lists of a folder (--saved) into slots; defined with the saved lists.
using SavedLoader = bool (*)(const std::string& dir, SlotSet& slots, std::string& error);
// Fills the slots with the bundled example page; returns false with error when it cannot.
using ExampleLoader = bool (*)(SlotSet& slots, std::string& error);

ParseResult ParseCommandLine(const std::vector<std::string>& args, SavedLoader saved,
                             ExampleLoader example);

std::string UsageText();

} // namespace plova
