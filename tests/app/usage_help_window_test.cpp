/*
 * Covers the help window from the file on disk to the printed page. Window tests write a help file
 * into a temporary folder, open a UsageHelpWindow on a list of candidate paths and read its text
 * box; others call the functions for finding, splitting and printing directly. The layout tests
 * give LayoutHelpPrint a width function of their own, so positions in millimetres can be worked
 * out by hand without any font. Tests that need a QApplication, for widgets or QPrinter, must use
 * the UsageHelpWindowTest fixture.
 */
#include "app/usage_help_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

#include "model/messages.h"

// Failures show the text, not its UTF-16 units.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

using plova::UsageHelpWindow;
using plova::help::LayoutHelpPrint;
using plova::help::PrintedPage;

class UsageHelpWindowTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance()) return;
        // The platform plugin is chosen while QApplication is constructed, so the variable must be
        // set before that; a value already in the environment wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // rather than plain locals.
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives until the program ends
    }

protected:
    // Writes the bytes unchanged, as the file is not opened in text mode, and returns the full
    // path. An existing file of that name is truncated, which lets a test replace the help text;
    // the QFile closes on return, so a reader sees the whole content.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // gtest builds a new fixture for each test, so each has its own folder, deleted with the
    // object, and names such as plova.txt cannot collide.
    QTemporaryDir dir_;
};

// The second Open must replace the text rather than append to it. CRLF becomes one line break and
// the last line keeps its own, so three lines show as "a\n\nb\n".
TEST_F(UsageHelpWindowTest, EveryLineShownOnceEachFollowedByALineBreakAfterTwoOpenings) {
    UsageHelpWindow w(nullptr, {Write("plova.txt", "a\r\n\r\nb\r\n")});
    w.Open();
    w.Open();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("PLOVAの使い方"));
    EXPECT_EQ(w.textBox()->toPlainText(), QStringLiteral("a\n\nb\n"));
}

TEST_F(UsageHelpWindowTest, FileChangedBetweenOpeningsShowsItsNewState) {
    const QString path = Write("plova.txt", "old\r\n");
    UsageHelpWindow w(nullptr, {path});
    w.Open();
    Write("plova.txt", "new\r\n");
    w.Open();
    EXPECT_EQ(w.textBox()->toPlainText(), QStringLiteral("new\n"));
}

TEST_F(UsageHelpWindowTest, MissingHelpFileIsSaidInTheWindowNamingWhereItWasLookedFor) {
    const QString missing = dir_.filePath("nowhere/plova.txt");
    UsageHelpWindow w(nullptr, {missing});
    w.Open();
    const QString shown = w.textBox()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("が見つかりません"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(missing)) << shown.toStdString();
}

// first.txt is never written, so the search passes over it and stops at second.txt, although
// third.txt exists too. The returned path tells which candidate was used.
TEST_F(UsageHelpWindowTest, FirstExistingCandidateIsRead) {
    const QString second = Write("second.txt", "second\r\n");
    const QString third = Write("third.txt", "third\r\n");
    const plova::help::HelpFile f =
        plova::help::ReadHelpFile({dir_.filePath("first.txt"), second, third});
    EXPECT_FALSE(f.error);
    EXPECT_EQ(f.path, second);
    EXPECT_EQ(f.lines, QStringList{"second"});
}

TEST_F(UsageHelpWindowTest, LookedForBesideTheExecutableFirstAndBuiltInLast) {
    const QStringList c = plova::help::HelpFileCandidates();
    ASSERT_GE(c.size(), 3);
    EXPECT_EQ(c.front(), QDir(QCoreApplication::applicationDirPath()).filePath("plova.txt"));
    EXPECT_EQ(QDir::cleanPath(c[c.size() - 2]),
              QDir::cleanPath(PLOVA_EXAMPLES "/../share/plova.txt"));
    EXPECT_EQ(c.back(), plova::help::kBuiltInHelp);
}

TEST_F(UsageHelpWindowTest, BuiltInHelpIsTheShippedText) {
    const plova::help::HelpFile shipped =
        plova::help::ReadHelpFile({QDir::cleanPath(PLOVA_EXAMPLES "/../share/plova.txt")});
    const plova::help::HelpFile built = plova::help::ReadHelpFile({plova::help::kBuiltInHelp});
    ASSERT_FALSE(built.error);
    EXPECT_EQ(built.path, plova::help::kBuiltInHelp);
    EXPECT_EQ(built.lines, shipped.lines);
}

TEST_F(UsageHelpWindowTest, ShippedHelpTextQuotesEveryMessageExactly) {
    const plova::help::HelpFile f =
        plova::help::ReadHelpFile({QDir::cleanPath(PLOVA_EXAMPLES "/../share/plova.txt")});
    ASSERT_FALSE(f.error) << f.error->toStdString();
    // Joining with a plain line feed lets a message that spans several lines match, provided the
    // help text breaks it at the same places.
    const QString text = f.lines.join('\n');
    namespace msg = plova::msg;
    // The list is kept by hand: a new message constant is checked against the help text only once
    // it is added here.
    const std::string_view all[] = {msg::XmnXmx,       msg::Xlg,
                                    msg::Fnt,          msg::YmnYmx,
                                    msg::Ylg,          msg::Xnd,
                                    msg::Xdv,          msg::XmnDigits,
                                    msg::XmxDigits,    msg::Xds,
                                    msg::Ynd,          msg::Ydv,
                                    msg::YmnDigits,    msg::YmxDigits,
                                    msg::Yds,          msg::Xlp,
                                    msg::Ylp,          msg::Pcl,
                                    msg::Ltp,          msg::Rps,
                                    msg::BadCount,     msg::NoLogarithm,
                                    msg::EqualX,       msg::BadData,
                                    msg::PageOverflow, msg::PageOverflowTitle};
    for (std::string_view m : all)
        EXPECT_TRUE(text.contains(QString::fromUtf8(m.data(), qsizetype(m.size()))))
            << "not in plova.txt: " << m;
    // The file messages name the file; the help text shows them with "…" for the path.
    for (const std::string& m :
         {msg::CannotOpenFormat("…"), msg::CannotOpenNumeric("…"), msg::FormatTooShort("…"),
          msg::BadValueBeforeData("…"), msg::CannotOpenComment("…")})
        EXPECT_TRUE(text.contains(QString::fromStdString(m))) << "not in plova.txt: " << m;
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_TRUE(text.contains(QString::fromStdString(plova::FormatTitle(slot))));
        EXPECT_TRUE(text.contains(QString::fromStdString(plova::NumericTitle(slot))));
    }
}

TEST_F(UsageHelpWindowTest, HelpFileWrittenInCp932IsDecoded) {
    // "使い方" and a full-width "Ａ" in Shift-JIS: not valid UTF-8.
    UsageHelpWindow w(nullptr, {Write("plova.txt", "\x8e\x67\x82\xa2\x95\xfb\r\n\x82\x60\r\n")});
    w.Open();
    EXPECT_EQ(w.textBox()->toPlainText(), QStringLiteral("使い方\nＡ\n"));
}

// The three bytes EF BB BF decode to U+FEFF, invisible on screen but a character in the string, so
// the comparison fails if it is left in.
TEST_F(UsageHelpWindowTest, Utf8WithByteOrderMarkLosesTheMark) {
    UsageHelpWindow w(nullptr, {Write("plova.txt", "\xef\xbb\xbf使い方\n")});
    w.Open();
    EXPECT_EQ(w.textBox()->toPlainText(), QStringLiteral("使い方\n"));
}

// Each way out must emit backRequested exactly once; a click that sent its own signal and another
// from closing would count two. Escape goes to child widgets here and must still act on the
// window.
TEST_F(UsageHelpWindowTest, BackCloseAndEscapeHideTheWindowAndAskForTheMainWindow) {
    const std::vector<std::pair<const char*, std::function<void(UsageHelpWindow&)>>> ways = {
        {"戻る", [](UsageHelpWindow& w) { QTest::mouseClick(w.backButton(), Qt::LeftButton); }},
        {"frame", [](UsageHelpWindow& w) { w.close(); }},
        {"Escape in the text box",
         [](UsageHelpWindow& w) { QTest::keyClick(w.textBox(), Qt::Key_Escape); }},
        {"Escape on a button",
         [](UsageHelpWindow& w) { QTest::keyClick(w.printButton(), Qt::Key_Escape); }},
    };
    for (const auto& [name, act] : ways) {
        UsageHelpWindow w(nullptr, {Write("plova.txt", "a\r\n")});
        QSignalSpy back(&w, &UsageHelpWindow::backRequested);
        w.Open();
        act(w);
        EXPECT_FALSE(w.isVisible()) << name;
        EXPECT_EQ(back.count(), 1) << name;
    }
}

TEST(HelpLines, LineEnds) {
    struct Case {
        const char* text;
        QStringList lines;
    };
    // A line end closes a line and does not open another: a final "b\r\n" adds no extra entry,
    // while "a\nb\n\n" has an empty third line. CRLF counts once, a lone CR counts too, and empty
    // text has no lines.
    const Case cases[] = {
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\n\n", {"a", "b", ""}},
        {"", {}},
        {"\r\n", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plova::help::SplitHelpLines(QString::fromUtf8(c.text)), c.lines) << c.text;
}

// Every character the same width; a Japanese full-width character twice as wide.
plova::help::WidthMm FixedWidth(double mmPerChar) {
    return [mmPerChar](const QString& s) {
        double w = 0;
        // Walking code points makes a surrogate pair count as one wide character, not two.
        for (char32_t c : s.toUcs4()) w += c < 0x100 ? mmPerChar : 2 * mmPerChar;
        return w;
    };
}

std::vector<qsizetype> PieceLengths(const PrintedPage& page) {
    std::vector<qsizetype> n;
    for (const auto& l : page) n.push_back(l.text.toUcs4().size());
    return n;
}

TEST(HelpPrint, PiecesOfALine) {
    struct Case {
        const char* name;
        QString line;
        double mmPerChar;
        std::vector<qsizetype> pieces;
    };
    // At 0.7 mm, 257 characters measure 179.9 mm and 258 measure 180.6, so the first piece takes
    // 258 and leaves 142. At 10 mm the width is already past 180 mm when measuring starts at 50,
    // hence 50 and 1. An empty line still gives one empty piece.
    const Case cases[] = {
        // Below 50 characters no measuring is done: the whole line, however wide.
        {"49 wide characters", QString(49, 'W'), 10.0, {49}},
        {"50 wide characters", QString(50, 'W'), 10.0, {50}},
        {"51 wide characters", QString(51, 'W'), 10.0, {50, 1}},
        // 400 narrow characters: each piece grows until it reaches 180 mm, which it keeps.
        {"400 of 1 mm", QString(400, 'i'), 1.0, {180, 180, 40}},
        {"400 of 0.7 mm", QString(400, 'i'), 0.7, {258, 142}},
        // 3 mm full-width characters: 60 of them measure 180 mm.
        {"290 full-width", QString(290, QChar(0x3042)), 1.5, {60, 60, 60, 60, 50}},
        {"empty line", QString(), 1.0, {0}},
    };
    for (const Case& c : cases) {
        const auto pages = LayoutHelpPrint({c.line}, FixedWidth(c.mmPerChar), 5.0);
        ASSERT_EQ(pages.size(), 1u) << c.name;
        EXPECT_EQ(PieceLengths(pages[0]), c.pieces) << c.name;
        QString joined;
        for (const auto& l : pages[0]) {
            EXPECT_EQ(l.xMm, 15.0) << c.name;
            joined += l.text;
        }
        EXPECT_EQ(joined, c.line) << c.name;
    }
}

TEST(HelpPrint, CharactersAreCodePointsNotHalvesOfPairs) {
    // 60 characters outside the basic plane: 120 UTF-16 units.
    QString line;
    for (int i = 0; i < 60; ++i) line += QString::fromUcs4(U"\U00020BB7", 1);
    const auto pages = LayoutHelpPrint({line}, FixedWidth(10.0), 5.0);
    // At 20 mm each, the first piece ends at the 50-character minimum. Counting UTF-16 units
    // instead would end it after 25 characters.
    ASSERT_EQ(pages[0].size(), 2u);
    EXPECT_EQ(pages[0][0].text.toUcs4().size(), 50);
    EXPECT_EQ(pages[0][1].text.toUcs4().size(), 10);
}

TEST(HelpPrint, PagesBreakAfterTheLineThatEndsBelow277mm) {
    // Lines 5 mm apart from 20 mm: the line at 270 ends at 275 and stays; the one at 275 ends at
    // 280, below 277, and the next line begins a page at 20 mm.
    QStringList lines;
    for (int i = 0; i < 120; ++i) lines << QString::number(i);
    const auto pages = LayoutHelpPrint(lines, FixedWidth(1.0), 5.0);
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(pages[0].size(), 52u);
    EXPECT_EQ(pages[0].front().yMm, 20.0);
    EXPECT_EQ(pages[0].back().yMm, 275.0);
    EXPECT_EQ(pages[1].front().yMm, 20.0);
    EXPECT_EQ(pages[1].front().text, "52");
    EXPECT_EQ(pages[2].size(), 120u - 104u);
}

TEST(HelpPrint, LineEndingExactlyAt277mmStaysOnItsPage) {
    // 1 mm apart: the line at 276 ends at 277 (not below it), the one at 277 ends the page.
    QStringList lines;
    for (int i = 0; i < 259; ++i) lines << "x";
    const auto pages = LayoutHelpPrint(lines, FixedWidth(1.0), 1.0);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 258u);
    EXPECT_EQ(pages[0].back().yMm, 277.0);
    EXPECT_EQ(pages[1].size(), 1u);
}

TEST(HelpPrint, PiecesOfOneLineRunOnToTheNextPage) {
    // The 51 short lines start at 20 to 270 mm, so the first piece of the long line lands at 275
    // and ends the page; the other two follow at 20 and 25 mm.
    QStringList lines(51, "x");
    lines << QString(400, 'i');
    const auto pages = LayoutHelpPrint(lines, FixedWidth(1.0), 5.0);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(PieceLengths(pages[0]).back(), 180);
    EXPECT_EQ(PieceLengths(pages[1]), (std::vector<qsizetype>{180, 40}));
    EXPECT_EQ(pages[1][1].yMm, 25.0);
}

TEST(HelpPrint, NoBlankPageAfterAFullLastPageAndOnePageForAnEmptyFile) {
    // The 52nd line ends the page, but a new page may begin only when a further line needs it. No
    // lines at all still give one page, without content.
    const auto full = LayoutHelpPrint(QStringList(52, "x"), FixedWidth(1.0), 5.0);
    EXPECT_EQ(full.size(), 1u);
    const auto empty = LayoutHelpPrint({}, FixedWidth(1.0), 5.0);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0].empty());
}

int PdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // Counts page dictionaries in the raw PDF; the lookahead leaves out /Type /Pages, the tree
    // node above them. Latin-1 maps each byte to one character, so binary streams cannot break the
    // decoding.
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page(?!s)")));
}

TEST_F(UsageHelpWindowTest, PrintedToPdfALongFileGoesOnFurtherPages) {
    // The print font's lines are 2.54 mm apart: 102 lines fill a page from 20 to 277 mm.
    QStringList lines;
    for (int i = 0; i < 250; ++i) lines << QStringLiteral("%1 行目 PLOVAの使い方").arg(i);
    const QString path = dir_.filePath("help.pdf");
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    ASSERT_TRUE(plova::help::PaintHelpPages(pdf, lines));
    // 250 lines at 102 a page give 102, 102 and 46. The printer is still alive here, so the file
    // must be finished by the time PaintHelpPages returns.
    EXPECT_EQ(PdfPages(path), 3);
}

TEST_F(UsageHelpWindowTest, PdfThatCannotBeWrittenIsAFailureNotASilentSuccess) {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(dir_.filePath("no/such/folder/help.pdf"));
    EXPECT_FALSE(plova::help::PaintHelpPages(pdf, {"a"}));
}

} // namespace
