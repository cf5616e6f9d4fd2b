#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace plova {
namespace {

bool NoSaved(const std::string& dir, SlotSet& slots, std::string&) {
    slots[0].format = "saved:" + dir;
    return true;
}
bool FailingExample(SlotSet&, std::string& error) {
    error = "no example";
    return false;
}
bool Example(SlotSet& slots, std::string&) {
    for (auto& s : slots) s = {"ex.dat", "ex_num.dat", ""};
    return true;
}

ParseResult Parse(std::vector<std::string> args) {
    return ParseCommandLine(args, NoSaved, Example);
}

TEST(CommandLine, SlotsWithEmptyPartsAndLaterOptionsOverrideEarlierOnes) {
    ParseResult r = Parse({"check", "--example", "--slot", "B=g.dat,,c.txt", "--slot=F=f.dat"});
    ASSERT_TRUE(r.line) << r.error;
    EXPECT_EQ(r.line->command, CommandLine::Command::Check);
    EXPECT_EQ(r.line->slotSet[0].format, "ex.dat");
    EXPECT_EQ(r.line->slotSet[1].format, "g.dat");
    EXPECT_EQ(r.line->slotSet[1].numeric, "");
    EXPECT_EQ(r.line->slotSet[1].comment, "c.txt");
    EXPECT_EQ(r.line->slotSet[5].format, "f.dat");
    EXPECT_EQ(r.line->slotSet[5].numeric, "");
}

TEST(CommandLine, SavedTakesAnOptionalFolder) {
    ParseResult a = Parse({"check", "--saved"});
    ASSERT_TRUE(a.line);
    EXPECT_EQ(a.line->slotSet[0].format, "saved:");
    ParseResult b = Parse({"check", "--saved", "/lists", "--slot", "B=x.dat"});
    ASSERT_TRUE(b.line);
    EXPECT_EQ(b.line->slotSet[0].format, "saved:/lists");
    ParseResult c = Parse({"check", "--saved", "--slot", "B=x.dat"});
    ASSERT_TRUE(c.line);
    EXPECT_EQ(c.line->slotSet[0].format, "saved:");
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
    EXPECT_EQ(r.line->select->first.x, 150);
    EXPECT_EQ(r.line->select->second.y, 100);
}

TEST(CommandLine, WrongLinesGiveOneLineErrors) {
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
    };
    for (const auto& args : bad) {
        ParseResult r = Parse(args);
        EXPECT_FALSE(r.line) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
    ParseResult r = ParseCommandLine({"check", "--example"}, NoSaved, FailingExample);
    EXPECT_FALSE(r.line);
    EXPECT_EQ(r.error, "no example");
}

TEST(CommandLine, NoArgumentsIsTheDesktopProgram) {
    ParseResult r = Parse({});
    ASSERT_TRUE(r.line);
    EXPECT_EQ(r.line->command, CommandLine::Command::Desktop);
}

} // namespace
} // namespace plova
