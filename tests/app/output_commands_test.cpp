/*
 * Drives the print, bitmap, metafile, save and help commands of a real main window and canvas
 * window, with recording fakes in place of the printer, the prompts and the clipboard. Most
 * fixture tests set up the fakes, call Draw to build and draw the page, trigger a command by click
 * or key, and then read back what the fakes kept. Hooks in the fakes run in the middle of a
 * command and catch the caption and pointer of that moment. Metafile output is parsed again with
 * the program's own WMF and EMF readers, so positions are checked in the records themselves. The
 * remaining tests check page geometry, file endings, the system printer and the help text without
 * a drawn page.
 */
#include "app/output_commands.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <memory>
#include <utility>

#include "app/canvas_window.h"
#include "app/clipboard_export.h"
#include "app/command_button.h"
#include "app/main_window.h"
#include "app/output_prompts.h"
#include "app/print_queues.h"
#include "app/print_target.h"
#include "app/save_page.h"
#include "app/slot_box.h"
#include "app/usage_help_window.h"
#include "app_test_support.h"
#include "output_fakes.h"
#include "render/emf_reader.h"
#include "render/emf_records.h"
#include "render/wmf_reader.h"
#include "render/wmf_records.h"

namespace plova {
namespace {

using test::AnsweringPrompts;
using test::ImagePrinter;

// Stands in for the system clipboard and keeps the last copy, so a test can open the data
// afterwards. It owns what it accepts, and a held value of nullptr means that no copy has arrived
// since the start or the last reset.
class KeepingClipboard final : public ClipboardPort {
public:
    bool Put(std::unique_ptr<QMimeData> data) override {
        // The hook runs before the refusal is decided, so a test sees the window as it is during
        // the command even when the copy is then turned down.
        if (atPut) atPut();
        // On refusal the data is dropped with the parameter and an earlier copy in held stays as
        // it was.
        if (refuse) return false;
        held = std::move(data);
        return true;
    }
    bool refuse = false;
    std::unique_ptr<QMimeData> held;
    std::function<void()> atPut;
};

// Compares every pixel with opaque white, so a transparent white pixel counts as drawn. An image
// without pixels passes as white, which is why the blank page test also checks that a job was
// begun and ended.
bool AllWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

// Turns Qt's signed or unsigned char bytes into the unsigned byte vector that the metafile readers
// take.
std::vector<std::uint8_t> ToVector(const QByteArray& b) {
    return std::vector<std::uint8_t>(b.begin(), b.end());
}

// Holds the window and the fakes it works on. The commands are given addresses of the fakes, so a
// test may reset a fake by assigning to it, even while a window from an earlier Draw still exists.
class OutputCommandsTest : public test::ProgramFolderTest {
protected:
    // Draws (the fake screen pass) with the example's slot A in the boxes, unless told to leave
    // every slot empty, and returns the canvas window with its output commands.
    CanvasWindow* Draw(bool withSlotA = true) {
        // Each call builds a fresh window, so captions start anew, while state_ and the fakes
        // carry over from one call to the next. A test that loops over cases has to reset the
        // fakes itself.
        main_ = std::make_unique<MainWindow>(state_, &reporter_, &drawing_);
        // The target is picked here once. Setting target_ after Draw has no effect on a window
        // that is already built.
        PrintTarget* target = target_ ? target_ : &printer_;
        AttachOutputCommands(*main_, state_, {target, &prompts_, &clipboard_});
        main_->show();
        if (withSlotA) {
            // The three boxes of slot A take the format, the numeric data and the comment file, in
            // that order.
            main_->slotBox(11)->setText(PLOVA_EXAMPLES "/a_format.dat");
            main_->slotBox(21)->setText(PLOVA_EXAMPLES "/a_numeric.dat");
            main_->slotBox(31)->setText(PLOVA_EXAMPLES "/a_comment.txt");
        }
        main_->StartDrawing();
        return main_->canvasWindow();
    }
    // Drags out a rectangle by calling the canvas handlers directly with positions in millimetres
    // on the page, so the tests don't depend on how widget pixels map to the page. The corners may
    // come in any order.
    static void Select(CanvasWindow& c, PointMm from, PointMm to) {
        c.PagePress(from);
        c.PageMove(Qt::LeftButton, to);
        c.PageRelease(to);
    }
    static bool Busy(CanvasWindow& c) { return c.cursor().shape() == Qt::BusyCursor; }

    DesktopState state_;
    test::RecordingReporter reporter_;
    test::FakeDrawing drawing_;
    ImagePrinter printer_;
    PrintTarget* target_ = nullptr; // the printer as the commands see it, if not printer_
    AnsweringPrompts prompts_;
    KeepingClipboard clipboard_;
    // Declared last so that it is destroyed first: the window goes while the state, reporter and
    // fakes it points to are still alive.
    std::unique_ptr<MainWindow> main_;
};

// Prints twice, first without and then with a rectangle on the page, and compares the two sheets.
// The caption moves from the first wording to the one for printing again, and passes through the
// working caption on the way.
TEST_F(OutputCommandsTest, PrintShowsItsWorkInTheCaptionAndTheRectangleNeverReachesThePaper) {
    CanvasWindow* c = Draw();
    const QImage screen = c->PageImage();
    EXPECT_EQ(c->printButton()->text(), "印刷");
    QString during;
    bool busy = false;
    // Runs while the job is being ended, the last moment at which the command must still show
    // itself as busy. Checking after the click would only see the restored state.
    printer_.atEnd = [&] {
        during = c->printButton()->text();
        busy = Busy(*c);
    };

    QTest::mouseClick(c->printButton(), Qt::LeftButton);
    EXPECT_EQ(during, "計算中");
    EXPECT_TRUE(busy);
    EXPECT_EQ(c->printButton()->text(), "再印刷");
    EXPECT_EQ(c->cursor().shape(), Qt::ArrowCursor) << "the normal pointer again";
    ASSERT_EQ(printer_.ended, 1);
    EXPECT_FALSE(AllWhite(printer_.page)) << "slot A drawn on the printer";
    // Keeps the first sheet apart from printer_.page, which the second job replaces.
    const QImage plain = printer_.page.copy();

    Select(*c, {30, 40}, {150, 100});
    // Proves that the rectangle is really visible before printing. Without it the later
    // comparisons would pass even if the drag had drawn nothing.
    ASSERT_NE(c->PageImage(), screen);
    c->printButton()->click();
    EXPECT_EQ(printer_.ended, 2);
    EXPECT_EQ(printer_.page, plain) << "the same page again, without the rectangle";
    EXPECT_EQ(c->PageImage(), screen) << "the rectangle is gone from the screen";
    // A zero end point is the sign that no rectangle is on the page. The anchor is not part of
    // that test.
    EXPECT_TRUE(IsZero(c->band().BandEnd));
    EXPECT_EQ(c->printButton()->text(), "再印刷");
    EXPECT_TRUE(prompts_.offers.isEmpty());
    EXPECT_TRUE(reporter_.messages.empty()) << "the printer pass is silent";
}

// An empty drawing is no reason to skip the job: the printer is still asked for a page and gets a
// white one.
TEST_F(OutputCommandsTest, WithNoSlotFilledABlankPageIsStillPrinted) {
    CanvasWindow* c = Draw(false);
    c->printButton()->click();
    EXPECT_EQ(printer_.begun, 1);
    EXPECT_EQ(printer_.ended, 1);
    EXPECT_TRUE(AllWhite(printer_.page));
}

// Runs the three ways the offer can end. Only a file that was really written changes the caption
// to the one for printing again; declining and cancelling both leave it as it was before the
// click.
TEST_F(OutputCommandsTest, WithoutAPrinterThePageCanBeSavedAsPdf) {
    struct Case {
        const char* name;
        bool savePdf;
        bool givePath;
        bool written;
        const char* caption;
    };
    const Case cases[] = {
        {"saved", true, true, true, "再印刷"},
        {"declined", false, true, false, "印刷"},
        {"dialog cancelled", true, false, false, "印刷"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        printer_.missing = true;
        prompts_ = AnsweringPrompts();
        // Cleared for each case, since the check at the end of the loop asks whether this window's
        // bitmap command still works and an older copy would answer for it.
        clipboard_.held.reset();
        prompts_.savePdf = k.savePdf;
        const QString path = DataFile(QStringLiteral("page-%1.pdf").arg(k.name));
        // With no path set the prompt acts as a cancelled file dialog. The variable path is still
        // read below, to show that no PDF turned up there.
        if (k.givePath) prompts_.path = path;
        CanvasWindow* c = Draw();

        c->printButton()->click();
        ASSERT_EQ(prompts_.offers.size(), 1);
        EXPECT_EQ(prompts_.offers[0], "プリンタが見つかりません。");
        const QByteArray pdf = test::ReadFile(path);
        EXPECT_EQ(pdf.startsWith("%PDF"), k.written);
        if (k.written) {
            EXPECT_GT(pdf.size(), 2000) << "the page, not an empty file";
        }
        EXPECT_EQ(c->printButton()->text(), k.caption);
        EXPECT_EQ(c->cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(prompts_.told.isEmpty());
        // Still usable.
        c->bitMapButton()->click();
        EXPECT_NE(clipboard_.held, nullptr);
    }
}

// The prompt's hook clicks all three buttons while the outer print command is still inside its
// question. When the outer click returns, none of them has started a second job, asked a second
// question or filled the clipboard.
TEST_F(OutputCommandsTest, ClicksWhileAQuestionIsUpWaitForTheCommandToEnd) {
    printer_.missing = true;
    CanvasWindow* c = Draw();
    prompts_.onOffer = [&] {
        c->printButton()->click();
        c->metaFileButton()->click();
        c->bitMapButton()->click();
    };
    c->printButton()->click();
    EXPECT_EQ(printer_.begun, 1);
    EXPECT_EQ(prompts_.offers.size(), 1);
    EXPECT_EQ(clipboard_.held, nullptr);
}

TEST(SystemPrinter, NoPrinterIsSaidInJapanese) {
    // The result depends on the machine, so the test is skipped where a printer exists. Elsewhere
    // BeginJob has to return nullptr and put the reason into its second argument.
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    SystemPrintTarget target;
    QString why;
    EXPECT_EQ(target.BeginJob(QStringLiteral("PLOVA"), why), nullptr);
    EXPECT_EQ(why, QString::fromUtf8(kNoPrinterText));
}

// The user accepts the PDF but the folder in the path doesn't exist, so writing fails. That is
// told once, and since no page came out the caption doesn't change to printing again.
TEST_F(OutputCommandsTest, APdfThatCannotBeWrittenIsSaid) {
    printer_.missing = true;
    prompts_.savePdf = true;
    prompts_.path = DataFile("no-such-folder/page.pdf");
    CanvasWindow* c = Draw();
    QString during;
    // Reads the caption while the message is up, to show that the working caption is taken back
    // before the user is asked to read anything.
    prompts_.onTell = [&] { during = c->printButton()->text(); };
    c->printButton()->click();
    ASSERT_EQ(prompts_.told.size(), 1);
    EXPECT_TRUE(prompts_.told[0].startsWith("PDF ファイル「")) << prompts_.told[0].toStdString();
    EXPECT_EQ(during, "印刷") << "the work is over when the message is up";
    EXPECT_EQ(c->printButton()->text(), "印刷");
}

// The bitmap command takes the rectangle off the page and then copies, so the copy equals the
// picture from before the drag. Unlike the metafile command it shows no working caption, as the
// text caught during the put shows.
TEST_F(OutputCommandsTest, BitmapCopiesThePagePictureWithoutTheRectangleAndErasesIt) {
    CanvasWindow* c = Draw();
    const QImage screen = c->PageImage();
    Select(*c, {30, 40}, {150, 100});
    QString during;
    clipboard_.atPut = [&] { during = c->bitMapButton()->text(); };

    c->bitMapButton()->click();
    ASSERT_NE(clipboard_.held, nullptr);
    ASSERT_TRUE(clipboard_.held->hasImage());
    const QImage copied = qvariant_cast<QImage>(clipboard_.held->imageData());
    // The page is 11907 x 16840 twips. At 15 twips a pixel that is 793.8 x 1122.7, rounded to 794
    // x 1123.
    EXPECT_EQ(copied.size(), QSize(794, 1123));
    // QImage treats pictures of different formats as unequal, so the copy is brought to the format
    // of the screen picture first.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), screen);
    EXPECT_EQ(c->PageImage(), screen);
    EXPECT_TRUE(IsZero(c->band().BandEnd));
    EXPECT_EQ(during, "BitMap");
    EXPECT_EQ(c->bitMapButton()->text(), "BitMap");
}

TEST_F(OutputCommandsTest, MetafileOfARectangleHoldsOnlyThatPartUnderEveryName) {
    CanvasWindow* c = Draw();
    const QImage screen = c->PageImage();
    // Dragged from the upper right to the lower left, so the expected left edge below comes from
    // the end point and the top edge from the start. The window has to be put in order before it
    // is recorded.
    Select(*c, {150, 40}, {30, 100});
    const QImage marked = c->PageImage();
    QString during;
    bool busy = false;
    clipboard_.atPut = [&] {
        during = c->metaFileButton()->text();
        busy = Busy(*c);
    };

    c->metaFileButton()->click();
    EXPECT_EQ(during, "計算中");
    EXPECT_TRUE(busy);
    EXPECT_EQ(c->metaFileButton()->text(), "MetaFile");
    EXPECT_EQ(c->cursor().shape(), Qt::ArrowCursor);
    // Here the rectangle is the choice of what to copy and survives the command, in contrast to
    // the bitmap copy, which erases it.
    EXPECT_EQ(c->PageImage(), marked) << "the rectangle stays on the page";
    EXPECT_FALSE(IsZero(c->band().BandEnd));

    ASSERT_NE(clipboard_.held, nullptr);
    const QMimeData& d = *clipboard_.held;
    for (const char* name :
         {kMimeOfficeWmf, kMimeWmf, kMimeOfficeEmf, kMimeEmf, kMimeSvg, kMimePdf, kMimePng})
        EXPECT_TRUE(d.hasFormat(QString::fromLatin1(name))) << name;
    // Programs look for metafiles under different format names, so the same bytes are offered
    // under both and must not drift apart.
    EXPECT_EQ(d.data(kMimeOfficeWmf), d.data(kMimeWmf));
    EXPECT_EQ(d.data(kMimeOfficeEmf), d.data(kMimeEmf));

    std::string error;
    const auto wmf = wmf::ReadMetafile(ToVector(d.data(kMimeOfficeWmf)), &error);
    ASSERT_TRUE(wmf) << error;
    ASSERT_TRUE(wmf->placeable);
    // A millimetre is about 56.69 twips: 30 mm gives 1701 and 40 mm gives 2268. The sides of 120
    // mm and 60 mm give 6803 and 3402, and the right and bottom edges are the origin plus these.
    EXPECT_EQ(wmf->placeable->left, 1701);
    EXPECT_EQ(wmf->placeable->top, 2268);
    EXPECT_EQ(wmf->placeable->right, 1701 + 6803);
    EXPECT_EQ(wmf->placeable->bottom, 2268 + 3402);
    const auto org = wmf->All(wmf::kSetWindowOrg);
    const auto ext = wmf->All(wmf::kSetWindowExt);
    // Exactly one origin and one extent record may appear, since a second one would shift or scale
    // whatever is drawn after it.
    ASSERT_EQ(org.size(), 1u);
    ASSERT_EQ(ext.size(), 1u);
    EXPECT_EQ(org[0].S(1), 1701); // x after y, as the record holds them
    EXPECT_EQ(org[0].S(0), 2268);
    EXPECT_EQ(ext[0].S(1), 6803);
    EXPECT_EQ(ext[0].S(0), 3402);
    EXPECT_GT(wmf->All(wmf::kTextOut).size(), 0u) << "slot A recorded";
    // The same drawing as an enhanced metafile, in the same window.
    const auto emf = emf::ReadEnhancedMetafile(ToVector(d.data(kMimeOfficeEmf)), &error);
    ASSERT_TRUE(emf) << error;
    const auto emfOrg = emf->All(emf::kSetWindowOrgEx);
    ASSERT_EQ(emfOrg.size(), 1u);
    EXPECT_EQ(emfOrg[0].S32(0), 1701);
    EXPECT_EQ(emfOrg[0].S32(4), 2268);
    // Both metafiles come from the same drawing, so every text must appear in each. A differing
    // count means that one of them dropped or split a text.
    EXPECT_EQ(emf->All(emf::kExtTextOutW).size(), wmf->All(wmf::kTextOut).size());
    EXPECT_EQ(emf->header.frame.right, 12000 - 1) << "the picture's extent, inclusive";
    EXPECT_TRUE(c->metaFileButton()->toolTip().isEmpty()) << "the example's texts fit the WMF";

    const QImage png = QImage::fromData(d.data(kMimePng), "PNG");
    const QRect area(113, 151, 454, 227); // 1701..8504 x 2268..5670 twips at 15 a pixel
    // The pixel area follows from the twips: 1701 / 15 = 113.4 gives 113, 6803 / 15 = 453.5 gives
    // 454, and 3402 / 15 = 226.8 gives 227. The comparison uses the picture taken before the drag,
    // so an outline pixel in the PNG would fail it.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), screen.copy(area))
        << "the page picture's part, without the outline";
    EXPECT_TRUE(d.data(kMimePdf).startsWith("%PDF"));
    const QByteArray svg = d.data(kMimeSvg);
    // 6803 twips x 600 / 1440 = 2834.6, rounded to 2835, and 3402 x 600 / 1440 = 1417.5, rounded
    // to 1418.
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 2835 1418\"")) << "6803 x 3402 twips at 600 dpi";
    EXPECT_TRUE(svg.contains("<clipPath id=\"plova-area\"><rect x=\"0\" y=\"0\" width=\"2835\" "
                             "height=\"1418\"/>"))
        << "shapes beyond the window cut off also where the view box is not honoured";
    // Reads the whole SVG to show that it is well formed. The loop also stops at a parse error, so
    // the check after it tells the two endings apart.
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(prompts_.told.isEmpty());
    EXPECT_TRUE(reporter_.messages.empty()) << "the metafile pass is silent";
}

TEST_F(OutputCommandsTest, MetafileCoversTheWholePageWhenNoRectangleIsOnIt) {
    CanvasWindow* c = Draw();
    // The rectangle was erased by the bitmap copy: its press point alone chooses nothing.
    Select(*c, {150, 40}, {30, 100});
    c->bitMapButton()->click();
    // Makes sure the case is the intended one: the anchor of the erased rectangle is still set, so
    // code that looked at the anchor alone would copy a part instead of the page.
    ASSERT_FALSE(IsZero(c->band().BandAnchor));
    c->metaFileButton()->click();
    ASSERT_NE(clipboard_.held, nullptr);
    const auto wmf = wmf::ReadMetafile(ToVector(clipboard_.held->data(kMimeWmf)));
    ASSERT_TRUE(wmf && wmf->placeable);
    EXPECT_EQ(wmf->placeable->left, 0);
    EXPECT_EQ(wmf->placeable->top, 0);
    EXPECT_EQ(wmf->placeable->right, 11907);
    EXPECT_EQ(wmf->placeable->bottom, 16840);
    EXPECT_EQ(QImage::fromData(clipboard_.held->data(kMimePng), "PNG").size(), QSize(794, 1123));
}

// A title the WMF cannot hold whole: the copy is made, the EMF holds every character, and the
// command says so in its status (the button's tip), never in a message box.
TEST_F(OutputCommandsTest, MetafileNamesTheTextsTheWmfCannotHoldInItsStatus) {
    // The directory and the changed format file last until the end of the test, as the window
    // reads the file by its path.
    QTemporaryDir dir;
    QFile example(PLOVA_EXAMPLES "/a_format.dat");
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    QByteArray format = example.readAll();
    // Text in a WMF is stored as bytes of a character set and in an EMF as UTF-16, so the accented
    // title survives only in the EMF. If the original title were not found, replace would change
    // nothing and the search for the new title below would fail.
    format.replace("周波数 f [Hz]", "Température [µm]");
    QFile f(dir.filePath("f.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(format);
    // Closed before drawing so that the whole text is on disk when the window reads it.
    f.close();
    // Built by hand instead of with Draw, because slot A needs the changed format file. Its
    // comment box stays empty.
    main_ = std::make_unique<MainWindow>(state_, &reporter_, &drawing_);
    AttachOutputCommands(*main_, state_, {&printer_, &prompts_, &clipboard_});
    main_->show();
    main_->slotBox(11)->setText(f.fileName());
    main_->slotBox(21)->setText(PLOVA_EXAMPLES "/a_numeric.dat");
    main_->StartDrawing();
    CanvasWindow* c = main_->canvasWindow();
    c->metaFileButton()->click();

    ASSERT_NE(clipboard_.held, nullptr);
    const auto emf = emf::ReadEnhancedMetafile(ToVector(clipboard_.held->data(kMimeEmf)));
    ASSERT_TRUE(emf);
    std::vector<std::u16string> texts;
    // Collects the texts as UTF-16 to compare the title as a whole, so a title split over several
    // records would not count as found.
    for (const auto& r : emf->All(emf::kExtTextOutW)) texts.push_back(emf::TextOf(r));
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Température [µm]"), texts.end());
    const QString status = c->metaFileButton()->toolTip();
    EXPECT_TRUE(status.startsWith(QString::fromUtf8(kWmfLostText))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("「Température [µm]」")));
    EXPECT_EQ(c->metaFileButton()->statusTip(), status);
    EXPECT_TRUE(prompts_.told.isEmpty());
    EXPECT_TRUE(reporter_.messages.empty());
}

// Twips become hundredths of a millimetre by x 2540 / 1440: 11907 gives 21002.6, so 21003, and
// 16840 gives 29703.9, so 29704. The part is calculated from its rounded twips, which is why 60 mm
// comes out as 6001 and not 6000.
TEST(MetaPicture, ExtentInHundredthsOfAMillimetre) {
    const MetaPictureSize page = MetaPictureExtent(CopyWindow({0, 0}, {0, 0}));
    EXPECT_EQ(page.x, 21003);
    EXPECT_EQ(page.y, 29704);
    const MetaPictureSize part = MetaPictureExtent(CopyWindow({30, 40}, {150, 100}));
    EXPECT_EQ(part.x, 12000); // 6803 twips
    EXPECT_EQ(part.y, 6001);  // 3402 twips
}

// The first two rows are one rectangle dragged in opposite directions and must give the same
// window. An end point of zero selects the whole page whatever the anchor holds.
TEST(MetaPicture, WindowOfTheRectangleOnThePage) {
    struct Case {
        PointMm anchor, end;
        MetaWindow want;
    };
    const Case cases[] = {
        {{30, 40}, {150, 100}, {1701, 2268, 6803, 3402}},
        {{150, 100}, {30, 40}, {1701, 2268, 6803, 3402}},
        {{0, 0}, {0, 0}, {0, 0, 11907, 16840}},
        {{80, 120}, {0, 0}, {0, 0, 11907, 16840}},      // erased: the whole page
        {{50, 40}, {50, 100}, {0, 2268, 11907, 16840}}, // no width: the whole page's extent
    };
    for (const Case& k : cases) {
        const MetaWindow w = CopyWindow(k.anchor, k.end);
        EXPECT_EQ(w.orgX, k.want.orgX);
        EXPECT_EQ(w.orgY, k.want.orgY);
        EXPECT_EQ(w.extX, k.want.extX);
        EXPECT_EQ(w.extY, k.want.extY);
    }
}

// Both commands report each failed copy, so the count goes from one to two. After the metafile
// attempt the picture with its rectangle is unchanged and the caption is back, so the user can
// simply try again.
TEST_F(OutputCommandsTest, AClipboardThatCannotBeHadIsSaidAndNothingOnThePageIsLost) {
    CanvasWindow* c = Draw();
    Select(*c, {30, 40}, {150, 100});
    const QImage marked = c->PageImage();
    clipboard_.refuse = true;
    c->metaFileButton()->click();
    ASSERT_EQ(prompts_.told.size(), 1);
    EXPECT_EQ(prompts_.told[0], QString::fromUtf8(kClipboardFailedText));
    EXPECT_EQ(c->PageImage(), marked);
    EXPECT_EQ(c->metaFileButton()->text(), "MetaFile");
    c->bitMapButton()->click();
    EXPECT_EQ(prompts_.told.size(), 2);
}

TEST_F(OutputCommandsTest, TheSystemClipboardHoldsTheCopy) {
    SystemClipboard system;
    // Short marker texts are enough here, as the test is about the names under which the data
    // reaches the real clipboard and not about its content. The null image shows that a missing
    // picture leaves its format out instead of offering an empty one.
    auto data = MetafileMimeData("wmf", "emf", "<svg/>", "%PDF", QImage());
    ASSERT_TRUE(system.Put(std::move(data)));
    const QMimeData* now = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->data(kMimeOfficeWmf), "wmf");
    EXPECT_EQ(now->data(kMimeOfficeEmf), "emf");
    EXPECT_EQ(now->data(kMimeEmf), "emf");
    EXPECT_EQ(now->data(kMimeSvg), "<svg/>");
    EXPECT_FALSE(now->hasFormat(kMimePng)) << "no picture, no PNG";
}

// A queue that turns the job away loses no page: the user hears of it and may keep the page
// as a PDF, as when there is no printer.
TEST_F(OutputCommandsTest, AQueueThatRefusesTheJobIsHandledLikeAMissingPrinter) {
    // One row for each answer of the queue before the job and of the job after it. When the queue
    // itself refuses, nothing is sent to the printer; when the job fails later, the page has been
    // drawn but still counts as not printed.
    struct Case {
        const char* name;
        QueueState state;
        JobReport job;
        bool drawnOnInner; // the page went to the printer at all
        const char* why;   // the offer's reason; nullptr: printed
    };
    // A waiting job counts as printed, while a held one does not. In the last row the state isn't
    // known, so its other flags, which stop the job in the first two rows, are not heeded and the
    // page is printed.
    const Case cases[] = {
        {"rejecting jobs",
         {true, false, false, {}},
         {},
         false,
         "プリンタ「office」は印刷を受け付けていません。"},
        {"stopped",
         {true, true, true, QStringLiteral("Paused")},
         {},
         false,
         "プリンタ「office」は停止しています。（Paused）"},
        {"job never arrived",
         {true, true, false, {}},
         {JobState::Missing, {}},
         true,
         "プリンタ「office」が印刷を受け付けませんでした。"},
        {"job aborted",
         {true, true, false, {}},
         {JobState::Failed, {}},
         true,
         "プリンタ「office」で印刷が中止されました。"},
        {"job held",
         {true, true, false, {}},
         {JobState::Held, {}},
         true,
         "プリンタ「office」は印刷を止めています。"},
        {"job waiting", {true, true, false, {}}, {JobState::Waiting, {}}, true, nullptr},
        {"job done", {true, true, false, {}}, {JobState::Done, {}}, true, nullptr},
        {"queue unknown", {false, false, true, {}}, {JobState::Done, {}}, true, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        printer_ = ImagePrinter();
        printer_.queue = QStringLiteral("office");
        prompts_ = AnsweringPrompts();
        test::FakeQueues queues;
        queues.state = k.state;
        queues.job = k.job;
        // Wraps the fake printer with the queue checks, so the commands see one print target and
        // treat a refusal like any job that couldn't begin.
        QueueCheckedTarget checked(printer_, queues);
        target_ = &checked;
        CanvasWindow* c = Draw();

        c->printButton()->click();
        EXPECT_EQ(printer_.begun, k.drawnOnInner ? 1 : 0);
        EXPECT_EQ(queues.asked, QStringList{"office"});
        // The job is looked up only if it was sent and the queue's state was known beforehand.
        // Without that state there is no newest job to count from.
        if (k.drawnOnInner && k.state.known) {
            EXPECT_EQ(queues.jobAsked.first, 41) << "jobs after the newest one before";
            EXPECT_EQ(queues.jobAsked.second, "PLOVA") << "the job's title";
        }
        if (k.why) {
            ASSERT_EQ(prompts_.offers.size(), 1);
            EXPECT_EQ(prompts_.offers[0], QString::fromUtf8(k.why));
            EXPECT_EQ(c->printButton()->text(), "印刷") << "nothing was printed";
        } else {
            EXPECT_TRUE(prompts_.offers.isEmpty());
            EXPECT_EQ(c->printButton()->text(), "再印刷");
        }
        // The window holds the address of checked, which ends with this pass of the loop, so the
        // window has to go first. Clearing target_ keeps the fixture from pointing at it
        // afterwards.
        main_.reset();
        target_ = nullptr;
    }
}

// The printer itself works here and only the queue refuses, yet the PDF offer is made as if there
// were none. Unlike a refusal without a saved file, the caption then moves on to printing again.
TEST_F(OutputCommandsTest, ARefusedPrintCanStillBeSavedAsPdf) {
    printer_.queue = QStringLiteral("office");
    test::FakeQueues queues;
    queues.state.accepting = false;
    QueueCheckedTarget checked(printer_, queues);
    target_ = &checked;
    prompts_.savePdf = true;
    prompts_.path = DataFile("refused.pdf");
    CanvasWindow* c = Draw();
    c->printButton()->click();
    EXPECT_TRUE(test::ReadFile(DataFile("refused.pdf")).startsWith("%PDF"));
    EXPECT_EQ(c->printButton()->text(), "再印刷") << "a page saved counts as printed";
}

// The key goes through the print dialog and the button does not. The counters are running totals,
// so the second key press raises the dialogs to 2 but the ended jobs only to 1, as the first was
// given up.
TEST_F(OutputCommandsTest, CtrlPOpensThePrintDialogAndPrintsWhatWasChosen) {
    CanvasWindow* c = Draw();
    printer_.choose = false;
    QTest::keyClick(c, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printer_.dialogs, 1);
    EXPECT_EQ(printer_.begun, 0) << "given up in the dialog: nothing printed";
    EXPECT_EQ(c->printButton()->text(), "印刷");

    printer_.choose = true;
    QTest::keyClick(c, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printer_.dialogs, 2);
    EXPECT_EQ(printer_.ended, 1);
    EXPECT_EQ(c->printButton()->text(), "再印刷");
    c->printButton()->click();
    EXPECT_EQ(printer_.dialogs, 2) << "the button prints in one click, without the dialog";
    EXPECT_EQ(printer_.ended, 2);
}

// The page's length is checked before the dialog opens, so the user isn't asked to choose a
// printer for a page that will not be printed.
TEST_F(OutputCommandsTest, APageThatRunsOffTheSheetIsNotPrintedByCtrlPEither) {
    drawing_.drawnBottom = 280;
    CanvasWindow* c = Draw();
    QTest::keyClick(c, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printer_.dialogs, 0);
    EXPECT_EQ(printer_.begun, 0);
}

// Ctrl+S writes the files `plova render` writes, by the name's ending; with a rectangle on the
// page only that part, as --select gives it.
TEST_F(OutputCommandsTest, SaveThePageWritesEveryKindByItsEnding) {
    // Each ending is saved once as the whole page and once as a part. The upper case ending in the
    // first row also shows that the case of the letters doesn't matter when saving.
    struct Case {
        const char* file;
        bool rectangle;
    };
    const Case cases[] = {{"page.PNG", false}, {"part.png", true},  {"page.pdf", false},
                          {"part.pdf", true},  {"page.svg", false}, {"part.svg", true},
                          {"page.wmf", false}, {"part.wmf", true},  {"page.emf", false},
                          {"part.emf", true}};
    // One window serves all the cases, so each must set or erase the rectangle itself. The screen
    // picture is taken before any drag and serves as the reference without an outline.
    CanvasWindow* c = Draw();
    const QImage screen = c->PageImage();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        if (k.rectangle)
            Select(*c, {30, 40}, {150, 100});
        else
            c->EraseBand();
        const QImage shown = c->PageImage();
        prompts_.savePath = DataFile(k.file);
        QTest::keyClick(c, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(prompts_.suggestedSave.endsWith("/plova-page.pdf"));
        EXPECT_EQ(c->PageImage(), shown) << "the rectangle stays where it was";
        const QByteArray bytes = test::ReadFile(DataFile(k.file));
        ASSERT_FALSE(bytes.isEmpty());
        switch (*SaveKindOf(DataFile(k.file))) {
        case SaveKind::Png: {
            const QImage png = QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(png, k.rectangle ? screen.copy(113, 151, 454, 227) : screen)
                << "the screen picture without the outline";
            break;
        }
        case SaveKind::Pdf:
            EXPECT_TRUE(bytes.startsWith("%PDF"));
            EXPECT_GT(bytes.size(), 2000);
            break;
        case SaveKind::Svg:
            EXPECT_TRUE(bytes.contains("<svg"));
            // Checked in both directions: the part has the view box of the 120 x 60 mm rectangle
            // and the whole page must not have it.
            EXPECT_EQ(bytes.contains("viewBox=\"0 0 2835 1418\""), k.rectangle);
            break;
        case SaveKind::Wmf: {
            const auto wmf = wmf::ReadMetafile(ToVector(bytes));
            ASSERT_TRUE(wmf && wmf->placeable);
            EXPECT_EQ(wmf->placeable->left, k.rectangle ? 1701 : 0);
            EXPECT_EQ(wmf->placeable->right, k.rectangle ? 1701 + 6803 : 11907);
            EXPECT_GT(wmf->All(wmf::kTextOut).size(), 0u) << "slot A recorded";
            break;
        }
        case SaveKind::Emf:
            EXPECT_TRUE(emf::ReadEnhancedMetafile(ToVector(bytes)).has_value());
            break;
        }
    }
    EXPECT_TRUE(prompts_.told.isEmpty()) << prompts_.told.join('\n').toStdString();
    EXPECT_TRUE(reporter_.messages.empty()) << "the passes are silent";
}

TEST_F(OutputCommandsTest, SaveThePageSaysWhatItCannotWrite) {
    drawing_.drawnBottom = 280;
    CanvasWindow* c = Draw();
    const struct {
        const char* file;
        const char* toldStart; // nullptr: nothing said, nothing written
    } cases[] = {
        {"", nullptr},                     // the dialog was cancelled
        {"page.jpg", "「"},                // an ending we do not write
        {"no-such-folder/page.png", "「"}, // a folder that is not there
        {"long.pdf", "「"},                // past 279 mm no PDF, as plova render
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        // The prompts keep their messages over all the cases, so the list is emptied to count only
        // what this save says.
        prompts_.told.clear();
        // An empty path is what the fake returns for a cancelled dialog. That is the user's own
        // choice, so it passes without a message, while the other rows must each tell exactly one.
        prompts_.savePath = *k.file ? DataFile(k.file) : QString();
        QTest::keyClick(c, Qt::Key_S, Qt::ControlModifier);
        if (k.toldStart) {
            ASSERT_EQ(prompts_.told.size(), 1);
            EXPECT_TRUE(prompts_.told[0].startsWith(QString::fromUtf8(k.toldStart)));
        } else {
            EXPECT_TRUE(prompts_.told.isEmpty());
        }
        if (*k.file) {
            EXPECT_FALSE(QFile::exists(DataFile(k.file)));
        }
    }
    // The same long page that is refused as a PDF is accepted as a PNG, so the limit belongs to
    // the kind of file and not to the save command as a whole.
    prompts_.savePath = DataFile("long.png");
    QTest::keyClick(c, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(DataFile("long.png"))) << "the picture of a long page is kept";
    EXPECT_EQ(c->cursor().shape(), Qt::ArrowCursor);
}

// Only the part after the last dot decides, so a.b.Png is a PNG, and a name without a dot has no
// kind even if it reads pdf.
TEST(SavePageKinds, ByTheEndingInAnyCase) {
    EXPECT_EQ(SaveKindOf("a.pdf"), SaveKind::Pdf);
    EXPECT_EQ(SaveKindOf("/x/a.b.Png"), SaveKind::Png);
    EXPECT_EQ(SaveKindOf("a.SVG"), SaveKind::Svg);
    EXPECT_EQ(SaveKindOf("a.wmf"), SaveKind::Wmf);
    EXPECT_EQ(SaveKindOf("a.emf"), SaveKind::Emf);
    EXPECT_EQ(SaveKindOf("pdf"), std::nullopt);
    // Ties the dialog to the writer: a filter whose ending has no kind would offer the user a file
    // that can't be saved.
    for (const QString& f : SaveFilters())
        EXPECT_EQ(SaveKindOf("x." + FilterExtension(f)).has_value(), true) << f.toStdString();
}

// The help file quotes these messages word for word, so changing either constant means changing
// share/plova.txt as well.
TEST(OutputHelpText, QuotesTheOutputCommandsMessages) {
    const help::HelpFile f =
        help::ReadHelpFile({QDir::cleanPath(PLOVA_EXAMPLES "/../share/plova.txt")});
    ASSERT_FALSE(f.error);
    const QString text = f.lines.join('\n');
    for (const char* m : {kNoPrinterText, kClipboardFailedText})
        EXPECT_TRUE(text.contains(QString::fromUtf8(m))) << m;
}

// The output commands are not attached here, as the help button belongs to the main window alone.
// Help takes the place of the main window, and going back hides it without destroying it, so the
// pointer is still valid for the last checks.
TEST_F(OutputCommandsTest, HelpOpensTheUsageNotesAndBackComesHome) {
    main_ = std::make_unique<MainWindow>(state_, &reporter_, &drawing_);
    main_->show();
    QTest::mouseClick(main_->helpButton(), Qt::LeftButton);
    UsageHelpWindow* help = main_->helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(main_->isVisible());
    EXPECT_EQ(help->windowTitle(), "PLOVAの使い方");
    EXPECT_FALSE(help->textBox()->toPlainText().isEmpty());
    QTest::mouseClick(help->backButton(), Qt::LeftButton);
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(main_->isVisible());
}

} // namespace
} // namespace plova
