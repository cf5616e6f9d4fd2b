#pragma once
// The headless commands' command line: which pages of slots, which outputs, which resolutions.

#include <optional>
#include <string>
#include <vector>

#include "cli/message_lines.h"
#include "layout/page.h"
#include "model/slot_set.h"
#include "render/output_kind.h"

namespace plova {

struct OutputTarget {
    std::string path; // "-" is standard output
    OutputKind kind = OutputKind::Png;
};

struct CommandLine {
    enum class Command { Desktop, Check, Render, View, Help, Version } command = Command::Desktop;
    // Help: the command whose usage is asked for (Desktop for the general usage).
    Command helpFor = Command::Desktop;
    std::vector<SlotSet> pages; // each page's slots A..F; at least one page
    std::vector<OutputTarget> outputs;
    double screenDpi = 96;
    double printerDpi = 600;
    std::optional<double> rasterDpi; // PNG from the printer drawing at this resolution
    std::optional<std::pair<PointMm, PointMm>> select;
    MessageStyle messageStyle = MessageStyle::Lines;
    bool tight = false;
    bool keepGoing = false;
    bool lint = false;  // check: add the page lint's warnings after the screen's messages
    bool watch = false; // render: again after every settled change of an input file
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

// The usage of a command (Check, Render or View), or the general usage for any other.
std::string UsageText(CommandLine::Command command = CommandLine::Command::Desktop);

// The numbered file of page `page` (1-based) of a several-page output: "fig.png" -> "fig-2.png".
std::string NumberedPath(const std::string& path, int page);

} // namespace plova
