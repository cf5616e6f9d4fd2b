// Bad inputs through the plova executable: the exit status, the message lines the screen drawing
// prints, and the printer and metafile outputs that are (or are not) written.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/messages.h"
#include "plova_run.h"

namespace plova {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using CliLimits = PlovaRun;

// Builds one expected output line: title, a tab, then the text. With an empty title the line
// starts with the tab, which is what slot E is expected to print.
std::string Line(std::string_view title, std::string_view text) {
    return std::string(title) + "\t" + std::string(text);
}

// The cases sit on either side of numeric limits. 40000 does not fit a signed 16-bit number,
// 2147483648 is one more than a signed 32-bit one can hold, and 1e39 is beyond the range of a
// float. 3.4e38 still fits a float, so slot D passes with status 0 and no message.
TEST_F(CliLimits, CheckPrintsTheScreensMessagesAndFailsWhenASlotEnds) {
    const std::string nums = Write("n.dat", "3\r\n1,1\r\n2,4\r\n3,9\r\n");
    const std::string i16 = Write("i16.dat", Format("60,0,10,40000,15,4,4,0"));
    const std::string huge = Write("huge.dat", "2147483648\r\n1,1\r\n");
    const std::string hugeX = Write("hugex.dat", "2\r\n1,1\r\n1e39,2\r\n");
    const std::string dv = Write("dv.dat", Format("60,0,10,0,15,4,4,0", "3,1,3.4e38,0"));
    const std::string oneLine = Write("one.dat", "one line\r\n");
    struct Case {
        std::string args;
        int status;
        std::vector<std::string> out;
    };
    // The order of the cases matters. The slot B entry writes f.dat while the list is being built,
    // and the slot C entry only names it through Out, so it relies on the earlier entry having
    // been evaluated first, as a braced list guarantees.
    const std::vector<Case> cases = {
        {"--slot A=" + i16 + "," + nums,
         1,
         {Line(" 1st Format Data Error", msg::BadValueBeforeData(i16))}},
        {"--slot E=" + i16 + "," + nums, 1, {Line("", msg::BadValueBeforeData(i16))}},
        {"--slot B=" + Write("f.dat", Format()) + "," + huge,
         1,
         {Line(" 2nd Graph Data Error", msg::BadValueBeforeData(huge))}},
        {"--slot C=" + Out("f.dat") + "," + hugeX,
         1,
         {Line(" 3rd Graph Data Error", msg::BadData)}},
        {"--slot D=" + dv + "," + nums, 0, {}},
        {"--slot A=" + oneLine, 1, {Line(" 1st Format Data Error", msg::FormatTooShort(oneLine))}},
        {"--slot A=" + dir.string() + "," + nums,
         1,
         {Line(" 1st Format Data Error", msg::CannotOpenFormat(dir.string()))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // check reports on standard output, so the messages are compared with r.out, and standard
        // error must stay empty even when a slot ends.
        const Outcome r = Plova("check " + c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        // The streamed r.err[0] is evaluated only when the expectation fails, which means there is
        // at least one line to show.
        EXPECT_TRUE(r.err.empty()) << r.err[0];
    }
}

TEST_F(CliLimits, RenderWritesThePrinterAndMetafileDrawingsOfABadSlot) {
    // The curve of IPL 32767 through 32767 points is refused on the screen; the silent drawings
    // still give a page with the frame (written as drawn: --keep-going).
    std::string n = "32767\r\n";
    // The first line gives the count and must agree with the number of lines the loop adds. The y
    // values just cycle through 0 to 9, so point 32767 is "32767,7".
    for (int i = 1; i <= 32767; ++i) n += std::to_string(i) + "," + std::to_string(i % 10) + "\r\n";
    // The 32767 in the series line is its fifth value, where Format's default has 0. The first two
    // arguments repeat the defaults only because the series is the third parameter.
    const std::string f =
        Write("f.dat", Format("60,0,10,0,15,4,4,0", "3,1,5,0", "0,1,2,0,32767,1,5,\"L\"\r\n"));
    // render puts the slot messages on standard error, where check uses standard output. With
    // --keep-going the status is still 1 although both files are written.
    const Outcome r = Plova("render --keep-going --slot A=" + f + "," + Write("n.dat", n) + " -o " +
                            Out("x.pdf") + " -o " + Out("x.wmf"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::vector<std::string>({Line(" 1st Graph Data Error", msg::BadCount)}));
    EXPECT_TRUE(StartsWith(dir / "x.pdf", "%PDF"));
    EXPECT_TRUE(StartsWith(dir / "x.wmf", "\xD7\xCD\xC6\x9A"));
}

TEST_F(CliLimits, CommentsRunningPastThePageWithholdThePrintButNotTheMetafile) {
    const std::string f = Write("f.dat", Format());
    const std::string n = Write("n.dat", "3\r\n1,1\r\n2,4\r\n3,9\r\n");
    // One comment line of 1,048,576 characters, enough to run past the bottom of the page however
    // it is wrapped.
    const std::string c = Write("c.txt", std::string(1 << 20, 'x') + "\r\n");
    const std::string slot = "--slot A=" + f + "," + n + "," + c;
    // This message carries a title of its own rather than one of the numbered slot titles, since
    // the overflow concerns the whole page.
    const std::string overflow = Line(msg::PageOverflowTitle, msg::PageOverflow);

    const Outcome check = Plova("check " + slot);
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, std::vector<std::string>({overflow}));

    // There is no --keep-going here, yet the WMF is expected: a page that overflows holds back
    // only the PDF, while an ended slot holds back all outputs.
    const Outcome render = Plova("render " + slot + " -o " + Out("x.pdf") + " -o " + Out("x.wmf"));
    EXPECT_EQ(render.status, 1);
    // An assertion rather than an expectation, because the two lines below index into the vector.
    ASSERT_EQ(render.err.size(), 2u);
    EXPECT_EQ(render.err[0], overflow);
    EXPECT_EQ(render.err[1], "plova: " + Out("x.pdf") + " not written: the page cannot be printed");
    EXPECT_FALSE(fs::exists(dir / "x.pdf"));
    EXPECT_TRUE(StartsWith(dir / "x.wmf", "\xD7\xCD\xC6\x9A"));
}

TEST_F(CliLimits, BytesOfNoEncodingAndNulBytesDrawWithoutAWord) {
    // The s suffix on these literals is essential. Without it the text would be converted from a
    // plain C string and cut at the first NUL, so the bytes under test would never reach the file.
    const std::string f = Write(
        "f.dat", Format("60,0,10,0,15,4,4,0", "3,1,5,0", "0,1,2,0,0,1,5,\"L\0\x80\xFF\"\r\n"s));
    // The second point has a NUL byte where its y value should be, and the run must still end with
    // status 0 and no message.
    const std::string n = Write("n.dat", "3\r\n1,1\r\n2,\0\r\n3,9\r\n"s);
    // The escape \0 ends before the x, so the file holds a NUL followed by the letter x.
    const std::string c = Write("c.txt", "\x80\xFF\xFE\0x\r\n"s);
    const Outcome r = Plova("render --slot A=" + f + "," + n + "," + c + " -o " + Out("x.pdf") +
                            " -o " + Out("x.wmf") + " -o " + Out("x.png"));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.empty()) << r.err[0];
    EXPECT_TRUE(StartsWith(dir / "x.pdf", "%PDF"));
    EXPECT_TRUE(StartsWith(dir / "x.wmf", "\xD7\xCD\xC6\x9A"));
    EXPECT_TRUE(StartsWith(dir / "x.png", "\x89PNG"));
}

// A title with characters CP932 has in no form: check, and render when it writes a WMF, say so
// once each (our own warning on standard error, the screen's message lines untouched), and the
// EMF is written.
TEST_F(CliLimits, TextsTheWmfCannotHoldAreNamedOnceAndTheEmfIsWritten) {
    const std::string f = Write(
        "f.dat", "a\r\nb\r\nc\r\n60,0,10,0,15,4,4,0\r\nd\r\n50,0,10,0,5\r\ne\r\nf\r\n3,1,5,"
                 "0\r\ng\r\n3,1,5,0\r\nh\r\ni\r\n3,1,熱電対 [µm] é²\r\nj\r\n3,1,[Å] Ω\r\nk\r\n"
                 "l\r\n0,1,2,0,0,1,5,L\r\n");
    const std::string n = Write("n.dat", "3\r\n1,1\r\n2,4\r\n3,9\r\n");
    // Both slots draw the title: it is still named once.
    const std::string slots = " --slot A=" + f + "," + n + " --slot B=" + f + "," + n;
    const std::string warning = "plova: warning: the WMF cannot hold every character of "
                                "\"熱電対 [µm] é²\" (it writes \"?\" for them); the EMF (.emf) "
                                "holds them";

    // The warning leaves the status at 0 and standard output empty, so a script that reads check's
    // messages sees a clean result.
    const Outcome check = Plova("check" + slots);
    EXPECT_EQ(check.status, 0);
    EXPECT_TRUE(check.out.empty());
    EXPECT_EQ(check.err, std::vector<std::string>({warning}));

    const Outcome render = Plova("render" + slots + " -o " + Out("x.emf") + " -o " + Out("x.wmf"));
    EXPECT_EQ(render.status, 0);
    EXPECT_EQ(render.err, std::vector<std::string>({warning}));
    // An EMF opens with a header record: type 1, then its size, 0x6c or 108 bytes, both
    // little-endian. The s suffix keeps the NULs; without it only the first byte would be
    // compared.
    EXPECT_TRUE(StartsWith(dir / "x.emf", "\x01\0\0\0\x6c\0\0\0"s));
    EXPECT_TRUE(StartsWith(dir / "x.wmf", "\xD7\xCD\xC6\x9A"));
    std::ifstream emf(dir / "x.emf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(emf)), {});
    // Guards the substr below: the signature occupies bytes 40 to 43 of the header.
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(40, 4), " EMF");
    EXPECT_EQ(bytes.size(), fs::file_size(dir / "x.emf"));

    // The same slots without a WMF among the outputs: render warns only about a loss that really
    // happens, whereas check warns without knowing which outputs will be asked for.
    const Outcome png = Plova("render" + slots + " -o " + Out("x.png") + " -o " + Out("y.emf"));
    EXPECT_EQ(png.status, 0);
    EXPECT_TRUE(png.err.empty()) << "no WMF written, nothing lost";
}

} // namespace
} // namespace plova
