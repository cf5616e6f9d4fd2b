// The headless commands as scripts and Makefiles use them, through the plova executable: outputs
// kept on failure, exit statuses, option spellings, pipes, crops, rasters, several pages, the
// same bytes on every run, and the word about missing Japanese fonts.

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/messages.h"
#include "plova_run.h"
#include "render/fonts.h"

namespace plova {
namespace {

namespace fs = std::filesystem;

using CliScripting = PlovaRun;

// This must stay above kSlotA and kSlotB, which are built from it: constants in one source file
// are initialised in the order they are written. The folder's path may hold no blanks, since the
// arguments reach the shell unquoted.
const std::string kExamples = PLOVA_EXAMPLES;
const std::string kSlotA = "--slot A=" + kExamples + "/a_format.dat," + kExamples +
                           "/a_numeric.dat," + kExamples + "/a_comment.txt";
// The second example's files, but also in slot A, so this string makes a page of its own and
// cannot be combined with kSlotA on one page.
const std::string kSlotB = "--slot A=" + kExamples + "/b_format.dat," + kExamples +
                           "/b_numeric.dat," + kExamples + "/b_comment.txt";
// The last line render prints when a slot ended and --keep-going was not given; it follows the
// slot's own messages.
const std::string kNothingWritten =
    "plova: nothing written: a slot was ended (--keep-going writes the page as drawn)";

std::string Line(std::string_view title, std::string_view text) {
    return std::string(title) + "\t" + std::string(text);
}

// Reads four bytes with the most significant first, as PNG stores its numbers: 00 00 03 1A gives
// 794. The cast to unsigned char keeps a byte such as 0x89 from being sign-extended over the
// higher bits. The caller must make sure that at + 4 does not pass the end.
std::uint32_t BigEndian(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// All zeros stand for bytes that are no PNG; a zero dotsPerMetre alone means that no resolution
// was declared.
struct PngFacts {
    std::uint32_t width = 0, height = 0, dotsPerMetre = 0;
};
PngFacts Png(const std::string& bytes) {
    PngFacts f;
    // After the 8-byte signature come the length and the name of the first chunk, 4 bytes each, so
    // the width is at 16 and the height at 20. 24 bytes are the least that hold both.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return f;
    f.width = BigEndian(bytes, 16);
    f.height = BigEndian(bytes, 20);
    // The chunk's data follows its four-letter name, and its first number is the horizontal
    // resolution. A plain search is enough because PNG requires this chunk before the image data,
    // where the same letters could turn up by chance.
    const auto phys = bytes.find("pHYs");
    if (phys != std::string::npos) f.dotsPerMetre = BigEndian(bytes, phys + 4);
    return f;
}

// Moves on by one character after each hit, so overlapping occurrences count separately: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The ink's bounding box of a picture (non-white pixels).
QRect Ink(const QImage& image) {
    // One known pixel format lets the loop compare plain colour values; the mask below drops the
    // unused top byte.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Starts as a null rectangle, which takes on the first ink pixel when united with it. A blank
    // picture therefore returns a null rectangle.
    QRect box;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if ((rgb.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(CliScripting, AFailedRenderLeavesTheLastGoodOutputsAlone) {
    // Shell changes into the scratch folder before it runs plova, so bare names such as y.png land
    // in dir and appear in the messages just as typed.
    ASSERT_EQ(Plova("render --example -o y.png -o y.pdf").status, 0);
    const std::string png = Read(dir / "y.png"), pdf = Read(dir / "y.pdf");

    // Two of the outputs exist already and one is new: the first two must keep their bytes, and
    // the third must not appear.
    const Outcome failed = Plova("render --slot A=missing.dat -o y.png -o y.pdf -o new.wmf");
    EXPECT_EQ(failed.status, 1);
    ASSERT_EQ(failed.err.size(), 2u);
    EXPECT_EQ(failed.err[0], Line(FormatTitle(1), msg::CannotOpenFormat("missing.dat")));
    EXPECT_EQ(failed.err[1], kNothingWritten);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files.
    EXPECT_TRUE(Read(dir / "y.png") == png);
    EXPECT_TRUE(Read(dir / "y.pdf") == pdf);
    EXPECT_FALSE(fs::exists(dir / "new.wmf"));

    // --keep-going writes the page as drawn: here a blank one.
    const Outcome kept = Plova("render --keep-going --slot A=missing.dat -o y.png -o new.wmf");
    // Writing the page does not turn the run into a success: the status stays 1, and only the
    // "nothing written" line is gone.
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.err.size(), 1u);
    EXPECT_FALSE(Read(dir / "y.png") == png);
    // The full width of A4 at 96 dpi: 210 / 25.4 * 96 = 793.7, rounded to 794.
    EXPECT_EQ(Png(Read(dir / "y.png")).width, 794u);
    EXPECT_TRUE(StartsWith(dir / "new.wmf", "\xD7\xCD\xC6\x9A"));
}

TEST_F(CliScripting, PngDeclaresTheResolutionItWasDrawnAt) {
    struct Case {
        std::string options;
        std::uint32_t width, height, dotsPerMetre;
    };
    // The sizes are millimetres / 25.4 * dpi, rounded, on a page of 210 by 297 mm. At 300 dpi that
    // gives 2480.3 and 3507.9, hence 2480 by 3508. The selection is 90 by 75 mm, which at 150 dpi
    // is 531.5 by 442.9 (531.496 before rounding, hence 531). Dots per metre are dpi / 0.0254: 96
    // gives 3779.5, so 3780.
    const std::vector<Case> cases = {
        {"", 794, 1123, 3780},
        {"--screen-dpi 120", 992, 1403, 4724},
        {"--raster-dpi 300", 2480, 3508, 11811},
        {"--raster-dpi 150 --select 20,5,110,80", 531, 443, 5906},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        ASSERT_EQ(Plova("render --example -o p.png " + c.options).status, 0);
        const PngFacts f = Png(Read(dir / "p.png"));
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.dotsPerMetre, c.dotsPerMetre);
    }
    // The raster is the printer drawing, not the screen picture at another size.
    ASSERT_EQ(Plova("render --example -o screen.png").status, 0);
    // 96 is also the resolution the screen picture has by default, so both pictures have the same
    // width and any difference comes from the drawing itself.
    ASSERT_EQ(Plova("render --example -o r.png --raster-dpi 96").status, 0);
    EXPECT_EQ(Png(Read(dir / "r.png")).width, Png(Read(dir / "screen.png")).width);
    EXPECT_FALSE(Same("r.png", "screen.png"));
}

TEST_F(CliScripting, ExitStatusesTellDrawnEndedWrongLineAndNotWritten) {
    Write("n.dat", "3\r\n1,1\r\n2,4\r\n3,9\r\n");
    Write("f.dat", Format());
    struct Case {
        std::string before, args, after;
        int status;
    };
    // Status 1 is for a slot that ended, 2 for a wrong command line or environment, 3 for an
    // output that could not be written. /dev/full opens normally and then refuses every write, so
    // its case tests a failure during writing rather than on opening.
    const std::vector<Case> cases = {
        {"", "render --example -o x.png", "", 0},
        {"", "check --example", "", 0},
        {"", "render --slot A=missing.dat -o x.png", "", 1},
        {"", "check --slot A=missing.dat", "", 1},
        {"", "render --slot A=f.dat,missing.dat -o x.png", "", 1},
        {"", "render --example -o x.jpg", "", 2},
        {"", "render --example --bogus -o x.png", "", 2},
        {"", "check --example -o x.png", "", 2},
        {"", "render --example -o no/such/folder/x.png", "", 3},
        {"", "render --example -o x.png -o no/such/folder/x.pdf", "", 3},
        {"", "render --example -o - --format png", ">/dev/full", 3},
        {"SOURCE_DATE_EPOCH=soon", "render --example -o x.pdf", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + " " + c.args + " " + c.after);
        // The text in before is placed directly ahead of the executable, so SOURCE_DATE_EPOCH=soon
        // is set for that one run only.
        const Outcome r = Shell(c.before, c.args, c.after);
        EXPECT_EQ(r.status, c.status);
        // Statuses 2 and 3 come with exactly one line starting "plova: ". Status 1 is left out
        // because its messages are slot messages in another form, and check prints them on
        // standard output.
        if (c.status >= 2) {
            ASSERT_EQ(r.err.size(), 1u);
            EXPECT_EQ(r.err[0].rfind("plova: ", 0), 0u) << r.err[0];
        }
    }
    // The folder that is there got its file; the one that is not, none.
    EXPECT_TRUE(StartsWith(dir / "x.png", "\x89PNG"));
    // The usage says the same.
    const Outcome help = Plova("render --help");
    // The lines are joined with a blank so that the phrase can be found even if the usage text
    // wraps in the middle of it.
    std::string text;
    for (const std::string& l : help.out) text += l + " ";
    EXPECT_NE(text.find("3 an output could not be written"), std::string::npos) << text;
}

TEST_F(CliScripting, UsualOptionSpellingsMeanTheSame) {
    Write("n.dat", "3\r\n1,1\r\n2,4\r\n3,9\r\n");
    Write("f.dat", Format());
    // The same bytes as f.dat under a name with a comma. --slot separates its files at commas, so
    // such a name has to be given through --fmt, which takes it whole.
    Write("a,b.dat", Format());
    ASSERT_EQ(Plova("render --slot A=f.dat,n.dat --screen-dpi 120 -o base.png").status, 0);
    const std::string base = Read(dir / "base.png");
    // Each spelling must give the bytes of base.png. The last one shows that later options win:
    // --example fills the slots, then slot A is replaced and B to F are emptied by a --slot with
    // nothing after the equals sign.
    const std::vector<std::string> spellings = {
        "--slot=A=f.dat,n.dat --screen-dpi=120 -ox.png",
        "--slot A=f.dat,n.dat --screen-dpi 120 --output x.png",
        "--screen-dpi 120 --output=x.png --fmt A=f.dat --num=A=n.dat",
        "--fmt A=a,b.dat --num A=n.dat --screen-dpi 120 -o x.png",
        "--example --slot A=f.dat,n.dat --slot B= --slot C= --slot D= --slot E= --slot F= "
        "--screen-dpi 120 -o x.png",
    };
    for (const std::string& s : spellings) {
        SCOPED_TRACE(s);
        // Without this, a spelling that wrote nothing would pass on the picture left by the one
        // before it.
        fs::remove(dir / "x.png");
        const Outcome r = Plova("render " + s);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.err.empty()) << r.err[0];
        EXPECT_TRUE(Read(dir / "x.png") == base);
    }
}

TEST_F(CliScripting, HelpVersionAndWrongOptions) {
    const Outcome render = Plova("render --help"), check = Plova("check -h");
    EXPECT_EQ(render.status, 0);
    EXPECT_EQ(check.status, 0);
    ASSERT_FALSE(render.out.empty());
    ASSERT_FALSE(check.out.empty());
    EXPECT_EQ(render.out[0].rfind("usage: plova render", 0), 0u);
    EXPECT_EQ(check.out[0].rfind("usage: plova check", 0), 0u);
    // True if at least one line of standard output contains the text; used to see that each
    // command's help lists only the options it accepts.
    auto mentions = [](const Outcome& r, const std::string& what) {
        return std::any_of(r.out.begin(), r.out.end(),
                           [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(mentions(render, "--raster-dpi"));
    EXPECT_FALSE(mentions(check, "--raster-dpi"));
    for (const char* v : {"-V", "--version", "render -V"}) {
        const Outcome r = Plova(v);
        EXPECT_EQ(r.status, 0) << v;
        EXPECT_EQ(r.out, std::vector<std::string>{"plova 1.04"}) << v;
    }
    struct Case {
        std::string args, says;
    };
    // Each wrong line must be refused with status 2, a single line on standard error that contains
    // the given text, and nothing on standard output. For the size limit, A4 at 4800 dpi would be
    // about 39685 by 56126 pixels, some 2.2 thousand million, while 2^28 is about 268 million.
    const std::vector<Case> wrong = {
        {"render --example --bogus -o x.png", "'bogus'"},
        {"render --example -o", "-o"},
        {"check --example --tight", "--tight belongs to plova render"},
        {"render --example -o x.png --format jpg", "--format wants png, pdf, svg, wmf or emf"},
        {"render --example -o - -o - --format png", "-o - is given twice"},
        {"check --slot A=-,- ", "standard input"},
        {"check --example --page", "page 2: no slots given"},
        {"check --example stray", "unexpected argument 'stray'"},
        {"render --example --select 1,2,3,4 --tight -o x.png", "--tight and --select"},
        {"render --example --raster-dpi 4800 -o x.png", "2^28 pixels"},
        {"render --example --page --example -o - --format png", "several pages"},
    };
    for (const Case& c : wrong) {
        SCOPED_TRACE(c.args);
        const Outcome r = Plova(c.args);
        EXPECT_EQ(r.status, 2);
        ASSERT_EQ(r.err.size(), 1u);
        EXPECT_NE(r.err[0].find(c.says), std::string::npos) << r.err[0];
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(CliScripting, StandardInputAndFifosAreReadLikeFiles) {
    Write("n.dat", "3\r\n1,1\r\n2,4\r\n3,9\r\n");
    Write("f.dat", Format());
    Write("c.txt", "a comment\r\n");
    // The reference outputs, drawn from ordinary files; every pipe and fifo case below must
    // reproduce them byte for byte.
    ASSERT_EQ(Plova("render --slot A=f.dat,n.dat,c.txt -o file.png -o file.pdf").status, 0);
    struct Case {
        std::string before, slot;
    };
    // The <(...) cases need bash, which is what Shell runs the script with. The writer to the fifo
    // p goes to the background because opening a fifo for writing waits until somebody reads it;
    // in the foreground plova would never start.
    const std::vector<Case> cases = {
        {"cat n.dat |", "--slot A=f.dat,-,c.txt"},
        {"cat f.dat |", "--slot A=-,n.dat,c.txt"},
        {"cat c.txt |", "--fmt A=f.dat --num A=n.dat --cmt A=-"},
        {"", "--slot A=f.dat,<(cat n.dat),<(cat c.txt)"},
        {"", "--slot A=<(cat f.dat),n.dat,c.txt"},
        {"mkfifo p && (cat n.dat > p &) &&", "--slot A=f.dat,p,c.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + " " + c.slot);
        fs::remove(dir / "p");
        // A pipe can be read only once, so asking for two outputs in one run also shows that the
        // input is not read again for the second.
        const Outcome r = Shell(c.before, "render " + c.slot + " -o pipe.png -o pipe.pdf", "");
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.err.empty()) << r.err[0];
        EXPECT_TRUE(Same("pipe.png", "file.png"));
        EXPECT_TRUE(Same("pipe.pdf", "file.pdf"));
    }
    // A message names standard input as it was given.
    Write("huge.dat", "2147483648\r\n1,1\r\n");
    // The count is too large for a signed 32-bit number, which brings up a message that has to
    // name its file, here "-".
    const Outcome bad = Shell("cat huge.dat |", "check --slot A=f.dat,-", "");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out,
              std::vector<std::string>{Line(NumericTitle(1), msg::BadValueBeforeData("-"))});
}

TEST_F(CliScripting, StandardOutputTakesTheKindFromFormat) {
    ASSERT_EQ(Plova("render --example -o page.png -o page.pdf -o page.svg -o page.wmf").status, 0);
    for (const char* kind : {"png", "pdf", "svg", "wmf"}) {
        SCOPED_TRACE(kind);
        // Giving Shell its own redirection sends the bytes to the file "out" untouched. Otherwise
        // Shell would split them into lines and delete its capture file before they could be
        // compared.
        const Outcome r = Shell("", std::string("render --example -o - --format ") + kind,
                                ">'" + Out("out") + "'");
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(Same("out", std::string("page.") + kind));
        // An ending that names no kind takes --format too; one that does keeps its own.
        ASSERT_EQ(
            Plova(std::string("render --example -o fig.tmp -o k.png --format ") + kind).status, 0);
        EXPECT_TRUE(Same("fig.tmp", std::string("page.") + kind));
        // k.png is the same PNG in every round, even when --format asks for another kind.
        EXPECT_TRUE(Same("k.png", "page.png"));
    }
}

TEST_F(CliScripting, SelectAndTightCropEveryKind) {
    ASSERT_EQ(Plova("render " + kSlotA + " -o page.png").status, 0);
    const QImage page(QString::fromStdString(Out("page.png")));
    ASSERT_FALSE(page.isNull());

    // The four numbers are left, top, right and bottom in millimetres from the page's top left
    // corner.
    const Outcome sel =
        Plova("render " + kSlotA + " --select 20,5,110,80 -o s.png -o s.pdf -o s.svg -o s.wmf");
    ASSERT_EQ(sel.status, 0);
    const QImage s(QString::fromStdString(Out("s.png")));
    EXPECT_EQ(s.size(), QSize(340, 283)); // 90 x 75 mm at 96 dpi
    // The crop must be an exact piece of the full picture, not a new drawing shifted by a fraction
    // of a pixel. Its corner is 20 mm = 75.6 pixels, so 76, and 5 mm = 18.9 pixels, so 19.
    EXPECT_EQ(s, page.copy(QRect(QPoint(76, 19), s.size())));
    // In PDF points 90 mm is 255.1 and 75 mm is 212.6, and the page is expected in whole points.
    EXPECT_NE(Read(dir / "s.pdf").find("/MediaBox [0 0 255.000000 213.000000]"), std::string::npos);
    const std::string svg = Read(dir / "s.svg");
    // Not exactly 90 and 75 mm because the area lies on whole steps of 1/600 inch: 2126 * 25.4 /
    // 600 = 90.0007 and 1772 * 25.4 / 600 = 75.0147.
    EXPECT_NE(svg.find("width=\"90.0007mm\" height=\"75.0147mm\""), std::string::npos);
    EXPECT_NE(svg.find("clip-path=\"url(#plova-area)\""), std::string::npos);

    // --tight: the ink of the graph and its comments with 2 mm (7.6 pixels) all round.
    const Outcome tight =
        Plova("render " + kSlotA + " --tight -o t.png -o t.pdf -o t.svg -o t.wmf");
    ASSERT_EQ(tight.status, 0);
    const QImage t(QString::fromStdString(Out("t.png")));
    const QRect ink = Ink(page), tInk = Ink(t);
    EXPECT_EQ(tInk.size(), ink.size());
    // 2 mm at 96 dpi is 7.56 pixels, so a margin may come out as 7 or 8 depending on how its edge
    // is rounded. All four sides allow both.
    EXPECT_GE(tInk.left(), 7);
    EXPECT_LE(tInk.left(), 8);
    EXPECT_GE(tInk.top(), 7);
    EXPECT_LE(tInk.top(), 8);
    // QRect's right() is the last column inside the rectangle, so the 1 is needed to count the
    // white columns: ink ending at column 92 in a picture 100 wide leaves 7.
    EXPECT_GE(t.width() - 1 - tInk.right(), 7);
    EXPECT_LE(t.width() - 1 - tInk.right(), 8);
    EXPECT_GE(t.height() - 1 - tInk.bottom(), 7);
    EXPECT_LE(t.height() - 1 - tInk.bottom(), 8);
    // Lines the two pictures up by their ink: the page's ink corner minus the margin is where the
    // crop begins.
    EXPECT_EQ(t, page.copy(QRect(ink.topLeft() - QPoint(tInk.left(), tInk.top()), t.size())));
    // The vector kinds are the same area: the metafile's header box and the PDF page.
    const std::string wmf = Read(dir / "t.wmf");
    ASSERT_GT(wmf.size(), 14u);
    // Reads a little-endian 16-bit number. The step through int16_t restores the sign, since the
    // header's coordinates may be negative.
    auto i16 = [&](std::size_t at) {
        return int(std::int16_t(std::uint16_t(static_cast<unsigned char>(wmf[at]) |
                                              static_cast<unsigned char>(wmf[at + 1]) << 8)));
    };
    // In the placeable header the left edge is at byte 6 and the right edge at byte 10. The
    // division by 1440 treats them as twips, 1440 to the inch.
    const double widthMm = (i16(10) - i16(6)) / 1440.0 * 25.4;
    EXPECT_NEAR(widthMm, t.width() * 25.4 / 96, 0.5);
    const std::string pdf = Read(dir / "t.pdf");
    const auto box = pdf.find("/MediaBox [0 0 ");
    ASSERT_NE(box, std::string::npos);
    // 15 is the length of the text searched for, so stod starts at the width and stops at the
    // blank after it.
    EXPECT_NEAR(std::stod(pdf.substr(box + 15)), t.width() * 72.0 / 96, 1.0);
    EXPECT_NE(Read(dir / "t.svg").find("clip-path"), std::string::npos);
}

TEST_F(CliScripting, SeveralPagesGoToOnePdfAndNumberedFiles) {
    // Each page is first drawn alone; the numbered files of the two-page run must match these byte
    // for byte.
    ASSERT_EQ(Plova("render " + kSlotA + " -o one.png -o one.svg").status, 0);
    ASSERT_EQ(Plova("render " + kSlotB + " -o two.png -o two.wmf").status, 0);
    const Outcome r =
        Plova("render " + kSlotA + " --page " + kSlotB + " -o x.pdf -o x.png -o x.svg -o x.wmf");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, std::vector<std::string>({"plova: page 1 of 2", "plova: page 2 of 2"}));
    // The newline in the pattern keeps the "/Type /Pages" node, which holds the page list, from
    // being counted as a page.
    EXPECT_EQ(Count(Read(dir / "x.pdf"), "/Type /Page\n"), 2u);
    EXPECT_FALSE(fs::exists(dir / "x.png"));
    EXPECT_TRUE(Same("x-1.png", "one.png"));
    EXPECT_TRUE(Same("x-2.png", "two.png"));
    EXPECT_TRUE(Same("x-1.svg", "one.svg"));
    EXPECT_TRUE(Same("x-2.wmf", "two.wmf"));

    // Each page says its own messages under its name; the lines themselves are as ever.
    const Outcome check = Plova("check --example --page --slot B=missing.dat");
    EXPECT_EQ(check.status, 1);
    // Only page 2 has a message. The page names go to standard error, so standard output holds
    // nothing but message lines, even with several pages.
    EXPECT_EQ(check.out,
              std::vector<std::string>{Line(FormatTitle(2), msg::CannotOpenFormat("missing.dat"))});
    EXPECT_EQ(check.err, std::vector<std::string>({"plova: page 1 of 2", "plova: page 2 of 2"}));
    // A page past the printable bottom withholds the PDF of all of them, not the other kinds.
    Write("n.dat", "3\r\n1,1\r\n2,4\r\n3,9\r\n");
    Write("f.dat", Format());
    Write("c.txt", std::string(1 << 20, 'x') + "\r\n");
    const Outcome over =
        Plova("render --example --page --slot A=f.dat,n.dat,c.txt -o o.pdf -o o.png");
    EXPECT_EQ(over.status, 1);
    EXPECT_FALSE(fs::exists(dir / "o.pdf"));
    EXPECT_TRUE(fs::exists(dir / "o-2.png"));
    // The reason names the page at fault, and it comes after all the other lines on standard
    // error.
    EXPECT_EQ(over.err.back(), "plova: o.pdf not written: page 2 cannot be printed");
}

TEST_F(CliScripting, SameInputsGiveTheSameBytes) {
    const std::string outs = " -o K.pdf -o K.png -o K.svg -o K.wmf";
    // Puts name in place of each K in the list of outputs and draws two pages, so the name "a"
    // yields a.pdf, a-1.png, a-2.png and so on. The search goes on just after the start of the
    // inserted name, so a name must not contain a K itself.
    auto render = [&](const std::string& env, const std::string& name) {
        std::string o = outs;
        for (auto at = o.find('K'); at != std::string::npos; at = o.find('K', at + 1))
            o.replace(at, 1, name);
        EXPECT_EQ(Shell(env, "render --example" + o + " --page " + kSlotB, "").status, 0);
    };
    render("", "a");
    render("", "b");
    for (const char* kind : {".pdf", "-1.png", "-2.svg", "-2.wmf"})
        EXPECT_TRUE(Same("a" + std::string(kind), "b" + std::string(kind))) << kind;
    // Without SOURCE_DATE_EPOCH the PDF carries no creation date, as one would make every run
    // differ.
    EXPECT_EQ(Read(dir / "a.pdf").find("/CreationDate"), std::string::npos);

    render("SOURCE_DATE_EPOCH=1700000000", "c");
    // Another time zone must not change the file: the date is written in UTC, as its final Z says.
    render("SOURCE_DATE_EPOCH=1700000000 TZ=Asia/Tokyo", "d");
    const std::string c = Read(dir / "c.pdf");
    EXPECT_NE(c.find("/CreationDate (D:20231114221320Z)"), std::string::npos);
    EXPECT_TRUE(c == Read(dir / "d.pdf"));
    EXPECT_EQ(c.size(), Read(dir / "a.pdf").size()); // the date rewritten in place
}

TEST_F(CliScripting, AMissingJapaneseFontIsSaidOnce) {
    const fs::path latin = "/usr/share/fonts/truetype/dejavu";
    if (!fs::exists(latin)) GTEST_SKIP() << "no DejaVu fonts to stand alone";
    // A font configuration that lists only the DejaVu folder hides every other font on the
    // machine. The cache is kept in the scratch folder, so it is removed with it.
    Write("fonts.conf", "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">"
                        "<fontconfig><dir>" +
                            latin.string() + "</dir><cachedir>" + (dir / "cache").string() +
                            "</cachedir></fontconfig>");
    const Outcome without = Shell("FONTCONFIG_FILE='" + Out("fonts.conf") + "'",
                                  "render --example -o x.png -o x.pdf -o x.wmf", "");
    EXPECT_EQ(without.status, 0);
    // Three outputs are drawn but the warning is expected once, and the status stays 0.
    EXPECT_EQ(without.err, std::vector<std::string>{kNoJapaneseFontWarning});
    // Runs with the machine's own fonts, so this half passes only where a Japanese font is
    // installed.
    const Outcome with = Plova("render --example -o x.png -o x.pdf");
    EXPECT_EQ(with.status, 0);
    EXPECT_TRUE(with.err.empty()) << with.err[0];
}

TEST_F(CliScripting, MessagesForEditorsAndMachines) {
    Write("bad.dat", Format("60,5,5,0,15,4,4,0")); // XMN not below XMX, on line 4
    Write("n.dat", "2\r\n1,1\r\n2,2\r\n");
    const std::string text = std::string(msg::XmnXmx);
    struct Case {
        // The default style has the title and no position, gnu has file and line but no title, and
        // json has both along with the slot. The file appears as it was typed, not as a full path.
        std::string args, line;
    } cases[] = {
        {"check --slot A=bad.dat,n.dat", " 1st Format Data Error\t" + text},
        {"check --messages=gnu --slot A=bad.dat,n.dat", "bad.dat:4: error: " + text},
        {"check --messages json --slot A=bad.dat,n.dat",
         "{\"slot\":\"A\",\"title\":\" 1st Format Data Error\",\"text\":\"" + text +
             "\",\"severity\":\"error\",\"file\":\"bad.dat\",\"line\":4}"},
    };
    for (const Case& c : cases) {
        const Outcome o = Plova(c.args);
        EXPECT_EQ(o.status, 1) << c.args;
        EXPECT_EQ(o.out, std::vector<std::string>{c.line}) << c.args;
    }
    // render says the same on its standard error.
    const Outcome r = Plova("render --messages=gnu --slot A=bad.dat,n.dat -o x.png");
    // Only the first line is compared, as render may add lines of its own after the slot's
    // message.
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err[0], "bad.dat:4: error: " + text);
    EXPECT_EQ(Plova("check --messages=xml --example").status, 2);
}

} // namespace
} // namespace plova
