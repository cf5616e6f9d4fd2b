// The usage texts of the headless commands (--help), from the option and output-kind tables.
#include "cli/command_line.h"
#include "cli/options.h"

#include <string_view>

namespace plova {

namespace {

// Lists the options one command accepts. Rows of scope Slots pass the three scope tests for every
// command, and Both is left out only for view.
std::string OptionLines(CommandLine::Command command) {
    std::string out;
    for (const OptionRow& row : kOptions) {
        if (row.scope == OptionScope::Render && command != CommandLine::Command::Render) continue;
        if (row.scope == OptionScope::Check && command != CommandLine::Command::Check) continue;
        if (row.scope == OptionScope::Both && command == CommandLine::Command::View) continue;
        // The view shows one page.
        if (command == CommandLine::Command::View && std::string_view(row.name) == "page") continue;
        // Four spaces take the place of "-o, ", so the long names line up whether or not a row has
        // a short one.
        std::string names = row.shortName ? std::string("-") + row.shortName + ", " : "    ";
        names += std::string("--") + row.name;
        if (row.valueName) names += std::string(" ") + row.valueName;
        // The table lists saved as a switch, so its optional directory is added here. The
        // comparison covers the whole text with its four leading spaces: giving that row a short
        // name or a value name would make the addition disappear.
        if (names == "    --saved") names += " [DIR]";
        // Descriptions start in one column. The slot row's name part is 39 characters long and
        // gets three spaces; one of 42 or more gets two spaces instead, so it never runs into its
        // description.
        if (names.size() < 42)
            names.resize(42, ' ');
        else
            names += "  ";
        out += "  " + names + row.description + "\n";
    }
    return out;
}

std::string KindLines() {
    std::string out = "OUT by its ending, or --format KIND:\n";
    for (const OutputKindRow& row : kOutputKinds) {
        std::string name = "  ." + std::string(row.name);
        // The resize pads but also cuts: "  .png" gains two spaces, while a name of five letters
        // would touch its description and a longer one would lose its end.
        name.resize(8, ' ');
        out += name + std::string(row.description) + "\n";
    }
    return out;
}

} // namespace

// Check, view and render have texts of their own; any other command falls through to the general
// text at the end. The adjacent literals are joined first, and the std::string from OptionLines or
// KindLines then makes the + a string concatenation.
std::string UsageText(CommandLine::Command command) {
    const std::string status =
        "exit status: 0 drawn, 1 a slot was ended or an input could not be read, 2 a wrong\n"
        "command line, 3 an output could not be written\n";
    if (command == CommandLine::Command::Check)
        return "usage: plova check SLOTS [--page SLOTS ...] [--screen-dpi N]\n"
               "Prints every message the screen drawing shows, one a line: TITLE<TAB>TEXT.\n"
               "A slot file - is standard input; a FIFO or <(...) is read once.\n\n" +
               OptionLines(command) + "\n" + status;
    // The only one of the four texts that ends without the exit statuses.
    if (command == CommandLine::Command::View)
        return "usage: plova view SLOTS\n"
               "Opens the canvas window \"PLV Canvas\" on the page of the slots, with all its\n"
               "commands; \"戻る\" carries on in the main window with the slots filled. The page\n"
               "is drawn again when its files change (\"追従\", Alt+F turns it off); F5 draws\n"
               "it again at once.\n\n" +
               OptionLines(command);
    if (command == CommandLine::Command::Render)
        return "usage: plova render SLOTS [--page SLOTS ...] -o OUT [-o OUT ...] [options]\n"
               "Draws the page(s) and writes each OUT. Several pages: one file of a kind that\n"
               "holds pages, else NAME-1.png, NAME-2.png, ... Nothing is written when a slot\n"
               "was ended, unless --keep-going; a page past 279 mm gives no PDF. With --watch\n"
               "it keeps running and writes them again after every settled change of an input\n"
               "file, one line a render on stderr, until SIGINT or SIGTERM (status 0).\n\n" +
               KindLines() + "\n" + OptionLines(command) + "\n" + status;
    // The endings come from KindList rather than being spelled out here.
    return "usage: plova                                   the desktop program\n"
           "       plova check SLOTS [--page SLOTS ...]    print the messages of the screen "
           "drawing\n"
           "       plova render SLOTS -o OUT [-o OUT ...]  write " +
           KindList(".") +
           " files\n"
           "       plova view SLOTS                        the canvas window for the slots\n"
           "       plova -V | --version\n"
           "SLOTS: --slot A=FORMAT[,NUMERIC[,COMMENT]] (A to F), --fmt/--num/--cmt A=PATH,\n"
           "       --saved [DIR], --example\n"
           "plova check --help, plova render --help and plova view --help tell the options.\n" +
           status;
}

} // namespace plova
