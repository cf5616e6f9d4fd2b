/*
 * Pins down how ParseCommandLine turns an argument list into either a CommandLine or a one-line
 * error. Slot options fill pages[page][slot], where the letters A to F are the indexes 0 to 5. The
 * callbacks for the saved list and the example are passed in, so the ones here write recognisable
 * names into the slots instead of reading files. A result's line is empty on failure and must be
 * checked before use.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace plova {
namespace {

// Puts the folder it was given into slot A, so a test sees both that the callback ran and with
// which folder; the other slots keep what earlier options put there.
bool NoSaved(const std::string& dir, SlotSet& slots, std::string&) {
    slots[0].format = "saved:" + dir;
    return true;
}
bool FailingExample(SlotSet&, std::string& error) {
    error = "no example";
    return false;
}
// Fills all slots alike, so a slot that differs from these names afterwards was changed by a later
// option.
bool Example(SlotSet& slots, std::string&) {
    for (auto& s : slots) s = {"ex.dat", "ex_num.dat", ""};
    return true;
}

ParseResult Parse(std::vector<std::string> args) {
    return ParseCommandLine(args, NoSaved, Example);
}

// Slot B's value has three parts, format, numeric and comment; the empty middle one clears
// ex_num.dat instead of keeping it. In --slot=F=f.dat only the first "=" ends the option name, and
// the numeric file left out is cleared too.
TEST(CommandLine, SlotsWithEmptyPartsAndLaterOptionsOverrideEarlierOnes) {
    ParseResult r = Parse({"check", "--example", "--slot", "B=g.dat,,c.txt", "--slot=F=f.dat"});
    ASSERT_TRUE(r.line) << r.error;
    EXPECT_EQ(r.line->command, CommandLine::Command::Check);
    EXPECT_EQ(r.line->pages[0][0].format, "ex.dat");
    EXPECT_EQ(r.line->pages[0][1].format, "g.dat");
    EXPECT_EQ(r.line->pages[0][1].numeric, "");
    EXPECT_EQ(r.line->pages[0][1].comment, "c.txt");
    EXPECT_EQ(r.line->pages[0][5].format, "f.dat");
    EXPECT_EQ(r.line->pages[0][5].numeric, "");
}

TEST(CommandLine, SavedTakesAnOptionalFolder) {
    ParseResult a = Parse({"check", "--saved"});
    ASSERT_TRUE(a.line);
    EXPECT_EQ(a.line->pages[0][0].format, "saved:");
    ParseResult b = Parse({"check", "--saved", "/lists", "--slot", "B=x.dat"});
    ASSERT_TRUE(b.line);
    EXPECT_EQ(b.line->pages[0][0].format, "saved:/lists");
    // A word that is itself an option is not taken as the folder, so --slot is left to be parsed
    // and the folder passed on is empty.
    ParseResult c = Parse({"check", "--saved", "--slot", "B=x.dat"});
    ASSERT_TRUE(c.line);
    EXPECT_EQ(c.line->pages[0][0].format, "saved:");
}

TEST(CommandLine, RenderOptions) {
    ParseResult r =
        Parse({"render", "--example", "-o", "a.png", "-o", "b.PDF", "-o", "c.emf", "--screen-dpi",
               "120", "--printer-dpi", "300", "--select", "150,40,30,100"});
    ASSERT_TRUE(r.line) << r.error;
    EXPECT_EQ(r.line->outputs.size(), 3u);
    EXPECT_EQ(r.line->screenDpi, 120);
    EXPECT_EQ(r.line->printerDpi, 300);
    ASSERT_TRUE(r.line->select);
    // The two points stay in the order given: 150,40 is first although its x is larger than the
    // second's 30.
    EXPECT_EQ(r.line->select->first.x, 150);
    EXPECT_EQ(r.line->select->second.y, 100);
}

TEST(CommandLine, WrongLinesGiveOneLineErrors) {
    // Some rows differ by one detail from lines accepted elsewhere: "-o -" fails here without
    // --format but passes with --format=svg, and after --saved=a the word b is not taken as a
    // folder, unlike after a bare --saved.
    const std::vector<std::vector<std::string>> bad = {
        {"draw"},
        {"check"},
        {"check", "--slot"},
        {"check", "--slot", "G=a.dat"},
        {"check", "--slot", "A"},
        {"check", "--slot", "A=a,b,c,d"},
        {"check", "--slot", "A=,b.dat"},
        {"check", "--example", "-o", "x.png"},
        {"render", "--example"},
        {"render", "--example", "-o", "x.jpg"},
        {"render", "--example", "-o", "x.png", "--screen-dpi", "abc"},
        {"render", "--example", "-o", "x.png", "--printer-dpi", "0"},
        {"render", "--example", "-o", "x.png", "--select", "1,2,3"},
        {"check", "--example", "--bogus"},
        {"check", "--example", "--page"},
        {"check", "--fmt", "A"},
        {"check", "--num", "A=n.dat"},
        {"check", "--slot", "A=-", "--page", "--num", "A=-"},
        {"render", "--example", "-o", "-"},
        {"render", "--example", "-o", "x.png", "--raster-dpi", "4000"},
        {"render", "--example", "-o", "x.png", "--format", "gif"},
        {"render", "--example", "-o", "x.png", "--saved=a", "b"},
        {"render", "--example", "-o", "x.png", "--lint"},
        {"check", "--example", "--messages=xml"},
        {"check", "--example", "--watch"},
        {"render", "--example", "-o", "-", "--format", "png", "--watch"},
        {"render", "--slot", "A=-", "-o", "x.png", "--watch"},
        {"view"},
        {"view", "--example", "--page", "--example"},
        {"view", "--example", "-o", "x.png"},
        {"view", "--example", "--screen-dpi", "100"},
        {"view", "--slot", "A=-"},
    };
    for (const auto& args : bad) {
        ParseResult r = Parse(args);
        EXPECT_FALSE(r.line) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
    // The callback's own error text must come through unchanged.
    ParseResult r = ParseCommandLine({"check", "--example"}, NoSaved, FailingExample);
    EXPECT_FALSE(r.line);
    EXPECT_EQ(r.error, "no example");
}

TEST(CommandLine, LintBelongsToCheck) {
    ParseResult r = Parse({"check", "--lint", "--example"});
    ASSERT_TRUE(r.line) << r.error;
    EXPECT_TRUE(r.line->lint);
    EXPECT_FALSE(Parse({"check", "--example"}).line->lint);
}

TEST(CommandLine, PagesSplitAtPageAndOptionsApplyInTheirOrder) {
    // "--page" as the value of -o is a file name, not a page break; --fmt after --slot replaces
    // one file of the slot, --slot after --fmt all three.
    ParseResult r = Parse({"render", "--slot", "A=a.dat,n.dat", "--fmt", "A=x,y.dat", "-o",
                           "--page", "--page", "--fmt", "B=b.dat", "--slot=B=c.dat,m.dat",
                           "--saved=/lists", "--page", "--example", "--format", "pdf"});
    // On the first page --fmt changes only the format file, so n.dat stays, and its comma is part
    // of the file name. On the second, --saved comes last, yet slot B keeps c.dat because NoSaved
    // touches slot A alone.
    ASSERT_TRUE(r.line) << r.error;
    ASSERT_EQ(r.line->pages.size(), 3u);
    EXPECT_EQ(r.line->pages[0][0].format, "x,y.dat");
    EXPECT_EQ(r.line->pages[0][0].numeric, "n.dat");
    EXPECT_EQ(r.line->pages[1][0].format, "saved:/lists");
    EXPECT_EQ(r.line->pages[1][1].format, "c.dat");
    EXPECT_EQ(r.line->pages[1][1].numeric, "m.dat");
    EXPECT_EQ(r.line->pages[2][0].format, "ex.dat");
    ASSERT_EQ(r.line->outputs.size(), 1u);
    EXPECT_EQ(r.line->outputs[0].path, "--page");
    // Outputs belong to the whole run, not to a page: -o stands before the first page break and
    // --format after the last, and the format still decides the kind.
    EXPECT_EQ(r.line->outputs[0].kind, OutputKind::Pdf);
}

TEST(CommandLine, OutputKindsComeFromTheEndingElseFromFormat) {
    // --format comes after c, d.out and "-", so their kinds can be settled only once it has been
    // read. A known ending beats it: b.wmf and e.pdf keep their own kinds, and PNG in capitals
    // counts as well.
    ParseResult r =
        Parse({"render", "--example", "-oa.PNG", "-o", "b.wmf", "-o", "c", "-o", "d.out", "-o", "-",
               "--format=svg", "-o", "e.pdf", "--tight", "--keep-going", "--raster-dpi", "300"});
    ASSERT_TRUE(r.line) << r.error;
    const std::vector<OutputKind> kinds = {OutputKind::Png, OutputKind::Wmf, OutputKind::Svg,
                                           OutputKind::Svg, OutputKind::Svg, OutputKind::Pdf};
    ASSERT_EQ(r.line->outputs.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(r.line->outputs[i].kind, kinds[i]);
    EXPECT_TRUE(r.line->tight);
    EXPECT_TRUE(r.line->keepGoing);
    EXPECT_EQ(r.line->rasterDpi, 300);
}

TEST(CommandLine, HelpOfEachCommand) {
    // A bare --help asks about the desktop program. In the check row, -h wins over the unfinished
    // --slot behind it, which would otherwise be an error.
    for (const auto& [args, helpFor] :
         std::vector<std::pair<std::vector<std::string>, CommandLine::Command>>{
             {{"--help"}, CommandLine::Command::Desktop},
             {{"help", "render"}, CommandLine::Command::Render},
             {{"render", "--help"}, CommandLine::Command::Render},
             {{"check", "-h", "--slot"}, CommandLine::Command::Check},
             {{"view", "--help"}, CommandLine::Command::View},
             {{"help", "view"}, CommandLine::Command::View},
         }) {
        ParseResult r = Parse(args);
        ASSERT_TRUE(r.line) << r.error;
        EXPECT_EQ(r.line->command, CommandLine::Command::Help);
        EXPECT_EQ(r.line->helpFor, helpFor);
    }
}

TEST(CommandLine, ViewTakesTheSlotsAndRenderWatches) {
    ParseResult v = Parse({"view", "--slot", "B=f.dat,n.dat"});
    ASSERT_TRUE(v.line) << v.error;
    EXPECT_EQ(v.line->command, CommandLine::Command::View);
    EXPECT_EQ(v.line->pages.size(), 1u);
    EXPECT_EQ(v.line->pages[0][1].numeric, "n.dat");
    ParseResult r = Parse({"render", "--example", "-o", "x.png", "--watch"});
    ASSERT_TRUE(r.line) << r.error;
    EXPECT_TRUE(r.line->watch);
    EXPECT_FALSE(Parse({"render", "--example", "-o", "x.png"}).line->watch);
}

TEST(CommandLine, NumberedPathsOfSeveralPages) {
    // The number goes before the last dot of the file name. A dot in a folder, as in out.d/fig,
    // does not count, nor does the leading dot of .hidden, so in both the number goes at the end.
    EXPECT_EQ(NumberedPath("fig.png", 2), "fig-2.png");
    EXPECT_EQ(NumberedPath("out/fig.v1.svg", 1), "out/fig.v1-1.svg");
    EXPECT_EQ(NumberedPath("out.d/fig", 3), "out.d/fig-3");
    EXPECT_EQ(NumberedPath(".hidden", 1), ".hidden-1");
}

TEST(CommandLine, NoArgumentsIsTheDesktopProgram) {
    // An empty list has no command word to look at and must still succeed, not count as a wrong
    // line.
    ParseResult r = Parse({});
    ASSERT_TRUE(r.line);
    EXPECT_EQ(r.line->command, CommandLine::Command::Desktop);
}

} // namespace
} // namespace plova
