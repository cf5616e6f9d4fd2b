#pragma once
// The headless commands' options, in one table for the parser and the usage texts.

namespace plova {

// Slots: every command (check, render, view); Both: check and render; Check, Render: that one.
enum class OptionScope { Slots, Both, Check, Render };

struct OptionRow {
    const char* shortName; // or nullptr
    const char* name;
    const char* valueName; // nullptr for a switch
    OptionScope scope;
    const char* description;
};

// One table for the parser and the usage texts.
inline constexpr OptionRow kOptions[] = {
    {nullptr, "slot", "A=FORMAT[,NUMERIC[,COMMENT]]", OptionScope::Slots,
     "the files of slot A..F (empty parts allowed)"},
    {nullptr, "fmt", "A=PATH", OptionScope::Slots, "the format data file of slot A..F"},
    {nullptr, "num", "A=PATH", OptionScope::Slots, "the numeric data file of slot A..F"},
    {nullptr, "cmt", "A=PATH", OptionScope::Slots, "the comment data file of slot A..F"},
    {nullptr, "saved", nullptr, OptionScope::Slots,
     "the slot lists the desktop program saved (in DIR)"},
    {nullptr, "example", nullptr, OptionScope::Slots, "the bundled example page"},
    {nullptr, "page", nullptr, OptionScope::Slots, "the slots after it are the next page's"},
    {nullptr, "screen-dpi", "N", OptionScope::Both,
     "the screen picture's resolution (96; 10 to 1200)"},
    {nullptr, "messages", "STYLE", OptionScope::Both,
     "lines (TITLE<TAB>TEXT), gnu (FILE:LINE: ...) or json"},
    {nullptr, "lint", nullptr, OptionScope::Check, "add warnings about the drawn page"},
    {"o", "output", "OUT", OptionScope::Render,
     "write OUT, of the kind its ending names (- is stdout)"},
    {nullptr, "format", "KIND", OptionScope::Render, "the kind of an OUT whose ending names none"},
    {nullptr, "printer-dpi", "N", OptionScope::Render,
     "the printer drawing's resolution (600; 10 to 4800)"},
    {nullptr, "raster-dpi", "N", OptionScope::Render,
     "PNG of the printer drawing at N dpi (to 2^28 pixels)"},
    {nullptr, "select", "X1,Y1,X2,Y2", OptionScope::Render,
     "crop every output to this page mm area"},
    {nullptr, "tight", nullptr, OptionScope::Render, "crop every output to the ink plus 2 mm"},
    {nullptr, "keep-going", nullptr, OptionScope::Render,
     "write the outputs even when a slot ended"},
    {nullptr, "watch", nullptr, OptionScope::Render,
     "write the outputs again after each settled change of an input (until Ctrl-C)"},
    {"h", "help", nullptr, OptionScope::Slots, "this usage"},
    {"V", "version", nullptr, OptionScope::Slots, "the version"},
};

// `--saved=DIR`: the parser's switches take no value, so this spelling comes in as its own option.
inline constexpr char kSavedDir[] = "saved-dir";

} // namespace plova
