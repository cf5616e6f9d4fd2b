/*
 * Drives a real MainWindow with synthetic clicks, keys and drops, then checks its boxes, pickers,
 * messages and files on disk. The fixture supplies temporary folders, a recorder for messages and,
 * except where the real pass is wanted, a fake drawing, so a test can tell what was drawn, said
 * and stored. The usual path is to prepare list files or a stored size, open the window, fill
 * boxes, start the drawing and look at the canvas window it hands over to. The order matters: the
 * window takes up lists and size when it opens, so what a test wants restored has to be on disk
 * before that. Two plain tests check path joining and the choice of drives without a window.
 */
#include "app/main_window.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "app/canvas_window.h"
#include "app/command_button.h"
#include "app/file_picker.h"
#include "app/size_setting.h"
#include "app/slot_box.h"
#include "app/virtual_canvas_window.h"
#include "app_test_support.h"

namespace plova {
namespace {

using test::ReadFile;
using test::WriteFile;

// The window works on state_ and reports through reporter_ and drawing_, which it is given by
// address. A test keeps its window in a local variable, so the window is destroyed before these
// members are.
class MainWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // Two files match the *.dat of kinds 1 and 2 and one matches the *.txt of kind 3, so a
        // listing shows which pattern was applied.
        for (const char* name : {"a.dat", "b.dat", "c.txt"}) WriteFile(DataFile(name), "x\r\n");
    }
    // Write list files and store a size before calling this; the tests of restoring rely on the
    // window reading them here. The window is shown because several tests check that it hides when
    // the drawing starts.
    std::unique_ptr<MainWindow> Open() {
        auto w = std::make_unique<MainWindow>(state_, &reporter_, &drawing_);
        w->show();
        return w;
    }
    // A mouse click on a file of a picker's list.
    static void ClickFile(FilePicker& p, const QString& name) {
        // An exact match keeps a name that is part of another from being clicked. If the count is
        // wrong, the assertion leaves this helper only; the calling test goes on.
        const QList<QListWidgetItem*> items = p.fileList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        // The item's rectangle is in the coordinates of the list's viewport, so the click has to
        // be sent to the viewport and not to the list widget, whose frame would shift it.
        const QRect r = p.fileList()->visualItemRect(items[0]);
        QTest::mouseClick(p.fileList()->viewport(), Qt::LeftButton, {}, r.center());
    }
    // A box number is the kind times ten plus the slot: 12 is the format box of slot B, 21 the
    // numeric box of slot A, 33 the comment box of the third slot.
    QString BoxText(MainWindow& w, int n) const { return w.slotBox(n)->text(); }

    DesktopState state_;
    test::RecordingReporter reporter_;
    test::FakeDrawing drawing_;
};

TEST_F(MainWindowTest, FirstRunWithoutListsStartsWithDefaultPatternsAndEmptyBoxes) {
    auto w = Open();
    EXPECT_EQ(w->windowTitle(), "ＰＬＯＶＡ １．０４");
    EXPECT_EQ(w->picker(1)->patternBox()->text(), "*.dat");
    EXPECT_EQ(w->picker(2)->patternBox()->text(), "*.dat");
    EXPECT_EQ(w->picker(3)->patternBox()->text(), "*.txt");
    EXPECT_EQ(w->picker(1)->groupButton()->text(), "◆");
    EXPECT_EQ(w->picker(3)->groupButton()->text(), "▲");
    // Runs over 11 to 16, 21 to 26 and 31 to 36, the eighteen boxes of three kinds and six slots.
    for (int k = 1; k <= 3; ++k)
        for (int s = 1; s <= 6; ++s) EXPECT_TRUE(BoxText(*w, k * 10 + s).isEmpty());
    EXPECT_EQ(w->sizeButton()->text(), "サイズ Ａ");
    EXPECT_TRUE(reporter_.messages.empty());
}

// The target is a small state machine: a click on a box empties it and makes it the target, a
// click on a file of the same kind fills it and sets the target back to 0. A file of another kind
// changes neither the box nor the target.
TEST_F(MainWindowTest, AFileClickFillsOnlyTheClickedBoxOfItsKind) {
    auto w = Open();
    ASSERT_TRUE(w->picker(1)->SetFolder(dataDir_.path()));
    ASSERT_TRUE(w->picker(2)->SetFolder(dataDir_.path()));
    // An old path is put in first, since a box that was empty from the start could not show that
    // the click clears it.
    w->slotBox(12)->setText("/old/path.dat");

    QTest::mouseClick(w->slotBox(12), Qt::LeftButton);
    EXPECT_TRUE(BoxText(*w, 12).isEmpty()) << "a click empties the box at once";
    EXPECT_EQ(w->TargetBox(), 12);

    ClickFile(*w->picker(2), "b.dat"); // the numeric list: another kind
    EXPECT_EQ(w->TargetBox(), 12);
    EXPECT_TRUE(BoxText(*w, 12).isEmpty());
    EXPECT_TRUE(BoxText(*w, 22).isEmpty());

    ClickFile(*w->picker(1), "a.dat");
    EXPECT_EQ(BoxText(*w, 12), DataFile("a.dat"));
    EXPECT_EQ(w->TargetBox(), 0);

    ClickFile(*w->picker(1), "b.dat"); // nothing is targeted any more
    EXPECT_EQ(BoxText(*w, 12), DataFile("a.dat"));
    for (int s : {1, 3, 4, 5, 6}) EXPECT_TRUE(BoxText(*w, 10 + s).isEmpty()) << s;
}

// The separator is added when the folder does not already end in one; the root is the case where
// adding it blindly would give "//a.dat".
TEST(FilePickerPaths, FolderAndFileJoinWithOneSeparator) {
    EXPECT_EQ(JoinFolderFile("/", "a.dat"), "/a.dat");
    EXPECT_EQ(JoinFolderFile("/media/usb/", "a.dat"), "/media/usb/a.dat");
    EXPECT_EQ(JoinFolderFile("/home/u/graphs", "a.dat"), "/home/u/graphs/a.dat");
}

TEST_F(MainWindowTest, TheRootFolderIsNamedWithoutADoubledSeparator) {
    auto w = Open();
    FilePicker& p = *w->picker(1);
    ASSERT_TRUE(p.SetFolder("/"));
    EXPECT_EQ(p.Folder(), "/");
    // The widest pattern gives the best chance of finding a file in the root folder, whose content
    // depends on the machine; with none there the test is skipped, as there is nothing to click.
    p.SetPatternText("*");
    QSignalSpy spy(&p, &FilePicker::fileClicked);
    if (p.Files().isEmpty()) GTEST_SKIP() << "no file in the root folder to click";
    p.ClickFile(0);
    ASSERT_EQ(spy.size(), 1);
    // The signal's second argument is the full path, so a file x in the root has to arrive as
    // "/x".
    EXPECT_EQ(spy[0][1].toString(), "/" + p.Files()[0]);
}

TEST_F(MainWindowTest, ARefusedPatternFallsBackToTheKindsDefault) {
    auto w = Open();
    FilePicker& comments = *w->picker(3);
    ASSERT_TRUE(comments.SetFolder(dataDir_.path()));
    // Typed key by key, because the pattern is judged at each change: "a" is accepted and in force
    // at once, then "a|" is refused. The box goes to the kind's default and not back to the "a"
    // that was valid before, and the file list follows it.
    comments.patternBox()->clear();
    QTest::keyClicks(comments.patternBox(), "a");
    EXPECT_EQ(comments.FilePattern(), "a");
    QTest::keyClicks(comments.patternBox(), "|");
    EXPECT_EQ(comments.patternBox()->text(), "*.txt");
    EXPECT_EQ(comments.FilePattern(), "*.txt");
    EXPECT_EQ(comments.Files(), QStringList({"c.txt"}));

    FilePicker& formats = *w->picker(1);
    ASSERT_TRUE(formats.SetFolder(dataDir_.path()));
    // A pattern with a folder in it is refused as well, this time when set by the program and not
    // typed. The fallback here is *.dat, the default of kind 1.
    formats.SetPatternText("sub/*.dat");
    EXPECT_EQ(formats.patternBox()->text(), "*.dat");
    EXPECT_EQ(formats.Files(), QStringList({"a.dat", "b.dat"}));
    // The parts are joined by "or": c.txt comes in through *.TXT in spite of the case, b.dat
    // through b*, and a.dat matches neither.
    formats.SetPatternText("*.TXT;b*"); // several patterns, any case
    EXPECT_EQ(formats.Files(), QStringList({"b.dat", "c.txt"}));
    EXPECT_TRUE(reporter_.messages.empty());
}

TEST_F(MainWindowTest, TheDownwardButtonsCopyDriveAndFolderFromTheGroupAbove) {
    auto w = Open();
    ASSERT_TRUE(w->picker(1)->SetFolder(dataDir_.path()));
    QTest::mouseClick(w->picker(2)->groupButton(), Qt::LeftButton);
    EXPECT_EQ(w->picker(2)->Folder(), dataDir_.path());
    // The copy goes one group down and does not run on: group 3 keeps its own folder until its own
    // button is pressed, and then takes it from group 2.
    EXPECT_NE(w->picker(3)->Folder(), dataDir_.path());
    QTest::mouseClick(w->picker(3)->groupButton(), Qt::LeftButton);
    EXPECT_EQ(w->picker(3)->Folder(), dataDir_.path());
    EXPECT_EQ(w->picker(3)->Files(), QStringList({"c.txt"}));

    WriteFile(DataFile("d.txt"), "new\r\n"); // only the refresh button re-reads the disk
    EXPECT_EQ(w->picker(3)->Files(), QStringList({"c.txt"}));
    // The first group has no group above to copy from; its button re-reads the disk instead, and
    // the new file turning up in group 3 shows that the reading is not limited to its own group.
    QTest::mouseClick(w->picker(1)->groupButton(), Qt::LeftButton);
    EXPECT_EQ(w->picker(3)->Files(), QStringList({"c.txt", "d.txt"}));
}

TEST_F(MainWindowTest, SevenSizeClicksComeBackAndTheStoreAlwaysNamesTheShownSize) {
    test::StoreSize("c");
    auto w = Open();
    ASSERT_EQ(w->sizeButton()->text(), "サイズ Ｃ");
    // The letters expected after each click, starting from c: the row runs to g and wraps to a, so
    // the seventh click is back at c.
    const QString letters = "defgabc";
    for (int i = 0; i < 7; ++i) {
        QTest::mouseClick(w->sizeButton(), Qt::LeftButton);
        const QString shown = w->sizeButton()->text();
        EXPECT_EQ(ReadStoredSize(), QString(letters[i])) << i;
        // The button shows full-width capitals, which start at 0xFF21 for A. For the first click,
        // "d" is 3 past "a", which gives 0xFF24, the full-width D.
        EXPECT_EQ(shown, QString("サイズ ") + QChar(0xFF21 + (letters[i].unicode() - 'a')));
    }
    EXPECT_EQ(w->sizeButton()->text(), "サイズ Ｃ");
}

TEST_F(MainWindowTest, AnUnknownStoredSizeShowsAAndStaysUntilTheButtonIsClicked) {
    // A letter outside a to g. Showing A for it must not write A into the store, so a whole
    // drawing and the way back are run before the store is read again.
    test::StoreSize("z");
    auto w = Open();
    EXPECT_EQ(w->sizeButton()->text(), "サイズ Ａ");
    w->picker(1)->SetFolder(dataDir_.path());
    w->slotBox(11)->setText(DataFile("a.dat"));
    w->StartDrawing();
    w->canvasWindow()->Back();
    EXPECT_EQ(ReadStoredSize(), "z");
    QTest::mouseClick(w->sizeButton(), Qt::LeftButton);
    // The click steps on from the size shown, A, and not from the unknown stored value, so the
    // store now holds b.
    EXPECT_EQ(ReadStoredSize(), "b");
    EXPECT_EQ(w->sizeButton()->text(), "サイズ Ｂ");
}

TEST_F(MainWindowTest, RestoresPickersAndBoxesAndSkipsAFolderThatWasRemoved) {
    const QString gone = dataDir_.path() + "/removed-since";
    WriteFile(ProgramFile("stock1.txt"),
              ("/\r\n" + gone + "\r\n*.abc\r\n/g/a.dat\r\n\r\n/g/c.dat\r\n").toUtf8());
    // The pattern line is empty and a single box follows. The folder exists, so it is restored
    // here, and the file list below proves that the default pattern was really applied and not
    // just displayed.
    WriteFile(ProgramFile("stock2.txt"),
              ("/\r\n" + dataDir_.path() + "\r\n\r\n/g/a-n.dat\r\n").toUtf8());
    auto w = Open();
    // The folder list stays where the drive put it: the program's folder, current at start-up.
    EXPECT_EQ(w->picker(1)->Folder(), programDir_.path());
    EXPECT_EQ(w->picker(1)->patternBox()->text(), "*.abc");
    EXPECT_EQ(BoxText(*w, 11), "/g/a.dat");
    EXPECT_EQ(BoxText(*w, 12), "");
    EXPECT_EQ(BoxText(*w, 13), "/g/c.dat");
    EXPECT_EQ(w->picker(2)->Folder(), dataDir_.path());
    EXPECT_EQ(w->picker(2)->patternBox()->text(), "*.dat") << "an empty pattern line";
    EXPECT_EQ(w->picker(2)->Files(), QStringList({"a.dat", "b.dat"}));
    EXPECT_EQ(BoxText(*w, 21), "/g/a-n.dat");
    EXPECT_EQ(w->picker(3)->patternBox()->text(), "*.txt") << "no third list";
    EXPECT_TRUE(reporter_.messages.empty());
}

TEST_F(MainWindowTest, DrawingWithOnlySlotAStoresItsPathsAndFiveEmptyLines) {
    auto w = Open();
    ASSERT_TRUE(w->picker(1)->SetFolder(dataDir_.path()));
    w->slotBox(11)->setText(DataFile("a.dat"));
    w->slotBox(21)->setText(DataFile("b.dat"));
    w->slotBox(22)->setText(DataFile("b.dat")); // no format file in slot B: not stored
    w->StartDrawing();
    const QString folder1 = dataDir_.path();
    const QString cwdFolder = w->picker(3)->Folder();
    // Nine lines: drive, folder, pattern, then six boxes, of which the last five are empty but
    // still written, so that a box's line number stays fixed.
    EXPECT_EQ(ReadFile(ProgramFile("stock1.txt")),
              ("/\r\n" + folder1 + "\r\n*.dat\r\n" + DataFile("a.dat") + "\r\n\r\n\r\n\r\n\r\n\r\n")
                  .toUtf8());
    // Splitting at the line feed leaves the carriage return on each piece. Piece 3 is the first
    // box and piece 4 the second, which is empty because slot B has no format file.
    EXPECT_EQ(ReadFile(ProgramFile("stock2.txt")).split('\n').value(3),
              (DataFile("b.dat") + "\r").toUtf8());
    EXPECT_EQ(ReadFile(ProgramFile("stock2.txt")).split('\n').value(4), "\r");
    EXPECT_EQ(ReadFile(ProgramFile("stock3.txt")),
              ("/\r\n" + cwdFolder + "\r\n*.txt\r\n\r\n\r\n\r\n\r\n\r\n\r\n").toUtf8());
    ASSERT_EQ(drawing_.runs, 1);
    EXPECT_EQ(drawing_.drawn[0].format, DataFile("a.dat").toStdString());
    // Leaving slot B out applies to the stored list only; the drawing is still handed the numeric
    // path typed there.
    EXPECT_EQ(drawing_.drawn[1].numeric, DataFile("b.dat").toStdString()) << "the pass decides";
}

TEST_F(MainWindowTest, ExitEndsWithoutStoringAnything) {
    auto w = Open();
    w->slotBox(11)->setText(DataFile("a.dat"));
    QSignalSpy exits(w.get(), &MainWindow::exitRequested);
    QTest::mouseClick(w->exitButton(), Qt::LeftButton);
    EXPECT_EQ(exits.size(), 1);
    // Closing through the frame sends the same signal again, hence two in total. The folder
    // listing afterwards must be empty, since a list file there would mean that leaving had stored
    // something.
    w->close(); // through the frame: the same
    EXPECT_EQ(exits.size(), 2);
    EXPECT_EQ(QDir(programDir_.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(drawing_.runs, 0);
}

TEST_F(MainWindowTest, DrawingHandsOverToTheCanvasWindow) {
    auto w = Open();
    w->slotBox(11)->setText(DataFile("a.dat"));
    w->StartDrawing();
    CanvasWindow* c = w->canvasWindow();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->windowTitle(), "PLV Canvas");
    EXPECT_TRUE(c->printButton()->isVisibleTo(c));
    EXPECT_EQ(c->focusWidget(), c->backButton());
    EXPECT_TRUE(reporter_.messages.empty());
}

TEST_F(MainWindowTest, WhileTheSlotsAreDrawnTheVirtualCanvasIsUpAndTheListsAreWritten) {
    auto w = Open();
    w->slotBox(11)->setText(DataFile("a.dat"));
    // The checks sit in a callback that the fake drawing runs in the middle of its pass. Were it
    // not called, none of them would run and the test would pass for nothing, so this flag records
    // that it was.
    bool looked = false;
    drawing_.during = [&] {
        looked = true;
        EXPECT_FALSE(w->isVisible());
        ASSERT_NE(w->virtualCanvasWindow(), nullptr);
        EXPECT_TRUE(w->virtualCanvasWindow()->isVisible());
        EXPECT_EQ(w->virtualCanvasWindow()->windowTitle(), "Virtual Canvas");
        EXPECT_EQ(w->virtualCanvasWindow()->cursor().shape(), Qt::BusyCursor);
        EXPECT_FALSE(w->canvasWindow()->isVisible());
        // Whole before any slot is drawn: a drawing that never ends cannot cut them short.
        EXPECT_EQ(ReadFile(ProgramFile("stock1.txt")).count('\n'), 9);
        EXPECT_EQ(ReadFile(ProgramFile("stock3.txt")).count('\n'), 9);
    };
    w->StartDrawing();
    EXPECT_TRUE(looked);
    EXPECT_FALSE(w->virtualCanvasWindow()->isVisible());
    EXPECT_EQ(w->virtualCanvasWindow()->Picture().pixel(10, 50), qRgb(128, 128, 128))
        << "it showed what the pass drew";
}

TEST_F(MainWindowTest, TheRealPassReportsEachSlotUnderItsTitle) {
    // No drawing is passed in, unlike in Open(), so the window uses its own pass, which really
    // tries to open the files.
    MainWindow w(state_, &reporter_); // the screen pass on the screen surface
    w.show();
    const QString missing = DataFile("missing.dat");
    w.slotBox(11)->setText(missing);
    w.slotBox(15)->setText(missing);
    w.StartDrawing();
    const std::string text = msg::CannotOpenFormat(missing.toStdString());
    // Two slots name the same missing file and give two messages in slot order; the first failure
    // does not stop the pass before the fifth slot. The canvas window still comes up with its
    // page.
    ASSERT_EQ(reporter_.messages.size(), 2u);
    EXPECT_EQ(reporter_.messages[0], std::make_pair(std::string(" 1st Format Data Error"), text));
    EXPECT_EQ(reporter_.messages[1], std::make_pair(std::string(), text)) << "slot E: no title";
    EXPECT_TRUE(w.canvasWindow()->isVisible());
    EXPECT_EQ(w.canvasWindow()->PageImage().size(), QSize(794, 1123));
}

TEST_F(MainWindowTest, ADrawingBelowTheLastPrintableLineWithdrawsPrinting) {
    // The two cases enclose the limit: a bottom of 279.0 can still be printed, 279.5 cannot. The
    // page is shown either way; what goes is the print button, with one message to say why.
    const struct {
        float bottom;
        bool printable;
    } cases[] = {{279.0f, true}, {279.5f, false}};
    for (const auto& c : cases) {
        // The recorder belongs to the fixture and lives through both rounds, so what an earlier
        // round reported is cleared before the count is checked.
        reporter_.messages.clear();
        drawing_.drawnBottom = c.bottom;
        auto w = Open();
        w->slotBox(11)->setText(DataFile("a.dat"));
        w->StartDrawing();
        EXPECT_EQ(w->canvasWindow()->printButton()->isVisibleTo(w->canvasWindow()), c.printable)
            << c.bottom;
        if (c.printable) {
            EXPECT_TRUE(reporter_.messages.empty());
        } else {
            ASSERT_EQ(reporter_.messages.size(), 1u);
            EXPECT_EQ(reporter_.messages[0].first, "Format Data Error");
            EXPECT_EQ(reporter_.messages[0].second, "ページを越えます。印刷はできません。");
        }
    }
}

TEST_F(MainWindowTest, ListsThatCannotBeStoredAreReportedAndTheSlotsStillDrawn) {
    // A folder of the list's name makes the write fail even for root, whom file permissions would
    // not stop. The failure gives one message that names the file, and the drawing goes on.
    ASSERT_TRUE(QDir(programDir_.path()).mkdir("stock1.txt"));
    auto w = Open();
    w->slotBox(11)->setText(DataFile("a.dat"));
    w->StartDrawing();
    ASSERT_EQ(reporter_.messages.size(), 1u);
    EXPECT_NE(reporter_.messages[0].second.find("stock1.txt"), std::string::npos);
    EXPECT_EQ(drawing_.runs, 1);
    EXPECT_TRUE(w->canvasWindow()->isVisible());
}

TEST_F(MainWindowTest, ASizeThatCannotBeStoredIsReportedWithItsFileAndStillShown) {
    const QString file =
        QSettings(QSettings::IniFormat, QSettings::UserScope, "plova", "plvcfg").fileName();
    // A settings file left there would keep the folder from being created, so it is removed first.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file)); // a folder in the INI file's place
    auto w = Open();
    QTest::mouseClick(w->sizeButton(), Qt::LeftButton);
    EXPECT_EQ(w->sizeButton()->text(), "サイズ Ｂ");
    // Cleared away before the assertion that can end the test early; otherwise the folder would
    // stay in the settings file's place and later tests could not store a size.
    QDir(file).removeRecursively();
    ASSERT_EQ(reporter_.messages.size(), 1u);
    EXPECT_EQ(reporter_.messages[0].first, "PLOVA");
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the sentence.
    EXPECT_EQ(reporter_.messages[0].second.rfind("キャンバスのサイズを保存できません。", 0), 0u)
        << reporter_.messages[0].second;
    EXPECT_NE(reporter_.messages[0].second.find(file.toStdString()), std::string::npos);
}

// Lists that are no lists: the start neither waits on them nor reads them whole, and says
// nothing; the list that can be read is restored.
TEST_F(MainWindowTest, ListsThatAreAFifoOrADeviceDoNotHoldUpTheStart) {
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. The
    // second list links to a device that delivers bytes without end, so reading it to its end
    // would not return. Both kinds keep their defaults.
    ASSERT_EQ(::mkfifo(QFile::encodeName(ProgramFile("stock1.txt")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", ProgramFile("stock2.txt")));
    WriteFile(ProgramFile("stock3.txt"),
              ("/\r\n" + dataDir_.path() + "\r\n*.txt\r\n/g/a.txt\r\n").toUtf8());
    auto w = Open();
    EXPECT_EQ(w->picker(1)->patternBox()->text(), "*.dat");
    EXPECT_EQ(BoxText(*w, 11), "");
    EXPECT_EQ(BoxText(*w, 21), "");
    EXPECT_EQ(BoxText(*w, 31), "/g/a.txt");
    EXPECT_TRUE(reporter_.messages.empty());
}

TEST_F(MainWindowTest, TabRunsThroughTheCommandsThenGroupByGroup) {
    auto w = Open();
    // The expected order as one row: four commands, then for each kind its six boxes and five
    // picker widgets, 37 in all.
    std::vector<QWidget*> order{w->startButton(), w->exitButton(), w->helpButton(),
                                w->sizeButton()};
    for (int k = 1; k <= 3; ++k) {
        for (int s = 1; s <= 6; ++s) order.push_back(w->slotBox(k * 10 + s));
        FilePicker& p = *w->picker(k);
        order.insert(order.end(),
                     std::initializer_list<QWidget*>{p.patternBox(), p.fileList(), p.driveList(),
                                                     p.folderList(), p.groupButton()});
    }
    // The next widget that Tab stops at.
    auto next = [](QWidget* w) {
        // Qt's focus chain also holds widgets that Tab passes over, such as labels and containers,
        // so those without the Tab policy are skipped.
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    // Compares 36 neighbouring pairs. The step from the last widget back to the first is not part
    // of the check.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) EXPECT_EQ(next(order[i]), order[i + 1]) << i;
}

TEST_F(MainWindowTest, EnterPressesTheFocusedButton) {
    auto w = Open();
    w->sizeButton()->setFocus();
    QTest::keyClick(w->sizeButton(), Qt::Key_Return);
    // One key press is one step, from A to B; a press handled twice would show C.
    EXPECT_EQ(w->sizeButton()->text(), "サイズ Ｂ");
}

} // namespace
} // namespace plova

namespace plova {
namespace {

TEST_F(MainWindowTest, AFirstRunsPickersOpenInTheHomeFolder) {
    auto w = Open();
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(w->picker(k)->Folder(), QDir::homePath()) << k;
    // Guards the test itself: if home were the program's own folder, pickers opening there would
    // pass the check above by accident.
    EXPECT_NE(QDir::homePath(), QCoreApplication::applicationDirPath());
}

// Keyboard users: Space or Enter on a file fills the target box as a click does; Enter on a
// folder opens it as a double-click does.
TEST_F(MainWindowTest, SpaceOrEnterOnAFileFillsTheTargetBoxAndEnterOpensAFolder) {
    ASSERT_TRUE(QDir(dataDir_.path()).mkdir("sub"));
    WriteFile(DataFile("sub/d.dat"), "x\r\n");
    auto w = Open();
    FilePicker& p = *w->picker(1);
    ASSERT_TRUE(p.SetFolder(dataDir_.path()));
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        // Done anew for each key, because filling the box drops the target. The click also empties
        // the box, so the path found afterwards comes from this key and not from the one before.
        QTest::mouseClick(w->slotBox(12), Qt::LeftButton);
        ASSERT_EQ(w->TargetBox(), 12);
        p.fileList()->setFocus();
        // Row 1 is b.dat: the folder holds a.dat and b.dat under *.dat, sorted by name, and the
        // subfolder is not in the file list.
        p.fileList()->setCurrentRow(1);
        QTest::keyClick(p.fileList(), key);
        EXPECT_EQ(BoxText(*w, 12), DataFile("b.dat"));
        EXPECT_EQ(w->TargetBox(), 0);
    }
    // Matched by its ending, so that whatever the list shows in front of a folder's name does not
    // matter.
    const QList<QListWidgetItem*> sub = p.folderList()->findItems("sub", Qt::MatchEndsWith);
    ASSERT_EQ(sub.size(), 1);
    p.folderList()->setCurrentItem(sub[0]);
    QTest::keyClick(p.folderList(), Qt::Key_Return);
    EXPECT_EQ(p.Folder(), DataFile("sub"));
    EXPECT_EQ(p.Files(), QStringList{"d.dat"});
    QTest::keyClick(p.driveList(), Qt::Key_Return);
    EXPECT_EQ(p.Folder(), DataFile("sub")) << "Enter on the drive shown keeps the folder";
    EXPECT_TRUE(reporter_.messages.empty());
}

// The caller owns the result and has to delete it; a drag or drop event only points to its data.
QMimeData* FileDrop(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    return data;
}

// Drops a file list on a widget as the window system delivers it.
void DropOn(QWidget* target, const QStringList& paths) {
    // Has to outlive both events below. They are sent and handled before sendEvent returns, so
    // freeing it at the end of the function is early enough.
    std::unique_ptr<QMimeData> data(FileDrop(paths));
    const QPointF at(5, 5);
    // The enter event comes first, as in a real drag: a widget that does not accept it would not
    // be offered the drop, so the helper stops there.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
}

TEST_F(MainWindowTest, FilesDroppedOnABoxOrTheWindowFillTheBoxesOfTheirKind) {
    for (const char* name : {"g2.dat", "g1.dat", "p1.dat", "c1.txt", "notes.md"})
        WriteFile(DataFile(name), "x\r\n");
    auto w = Open();
    w->slotBox(11)->setText("/kept/a.dat");

    // One file on a box fills that box, whatever its kind's pattern.
    DropOn(w->slotBox(33), {DataFile("notes.md")});
    EXPECT_EQ(BoxText(*w, 33), DataFile("notes.md"));

    // Several on the window: in name order, each into the next empty box of a kind whose
    // pattern matches, slot by slot.
    DropOn(w.get(), {DataFile("p1.dat"), DataFile("g2.dat"), DataFile("c1.txt"), DataFile("g1.dat"),
                     dataDir_.path()});
    EXPECT_EQ(BoxText(*w, 11), "/kept/a.dat") << "a filled box is not overwritten";
    EXPECT_EQ(BoxText(*w, 31), DataFile("c1.txt"));
    EXPECT_EQ(BoxText(*w, 21), DataFile("g1.dat"));
    EXPECT_EQ(BoxText(*w, 12), DataFile("g2.dat"));
    EXPECT_EQ(BoxText(*w, 22), DataFile("p1.dat"));
    EXPECT_TRUE(reporter_.messages.empty()) << "the folder is left out without a word";

    // A file of no kind, or with no empty box left, is said.
    DropOn(w.get(), {DataFile("notes.md")});
    ASSERT_EQ(reporter_.messages.size(), 1u);
    EXPECT_NE(reporter_.messages[0].second.find("notes.md"), std::string::npos);

    // Several on a box: the first of the box's kind into it, the rest as on the window.
    DropOn(w->slotBox(16), {DataFile("b.dat"), DataFile("a.dat"), DataFile("c.txt")});
    EXPECT_EQ(BoxText(*w, 16), DataFile("a.dat"));
    EXPECT_EQ(BoxText(*w, 13), DataFile("b.dat"));
    EXPECT_EQ(BoxText(*w, 32), DataFile("c.txt"));
    DropOn(w->slotBox(36), {DataFile("g1.dat"), DataFile("c1.txt")});
    EXPECT_EQ(BoxText(*w, 36), DataFile("c1.txt")) << "the comment file, not the first name";
}

TEST(DriveList, TheRootTheHomeVolumeAndRemovableOrUserMountedVolumes) {
    // The fields are the mount point, the file system, the label and whether the volume is ready.
    // The list mixes volumes to be offered with ones to be left out: one that is not ready, tmpfs,
    // overlay and squashfs mounts, a bind mount under /etc, and a volume listed twice.
    const std::vector<VolumeInfo> volumes = {
        {"/", "ext4", "", true},
        {"/home", "ext4", "", true},
        {"/media/u/USB", "vfat", "USB", true},
        {"/run/media/u/CARD", "exfat", "", true},
        {"/mnt/data", "ext4", "data", true},
        {"/mnt/cdrom", "iso9660", "", false}, // no disc in it
        {"/tmp", "tmpfs", "", true},
        {"/run/user/1000", "tmpfs", "", true},
        {"/etc/hosts-bind", "ext4", "", true},
        {"/work", "overlay", "", true},
        {"/media/u/snapd", "squashfs", "", true},
        {"/media/u/USB", "vfat", "USB", true}, // listed twice
    };
    const std::vector<DriveEntry> drives = SelectDrives(volumes, "/home");
    QStringList shown;
    for (const DriveEntry& d : drives) shown << d.display;
    // Five of the twelve remain, sorted by mount point, with the label in brackets where there is
    // one. The squashfs is dropped although it lies under /media, so the place alone does not
    // decide.
    EXPECT_EQ(shown, QStringList({"/", "/home", "/media/u/USB [USB]", "/mnt/data [data]",
                                  "/run/media/u/CARD"}));
    // With home on the root volume, /home loses its claim to be listed and the entry after the
    // root is the USB volume.
    EXPECT_EQ(SelectDrives(volumes, "/")[1].root, "/media/u/USB") << "home on the root volume";
    // A tmpfs is otherwise left out, but the volume that holds the home folder is kept whatever
    // its type. /home drops out and /tmp comes in, so the count stays at five.
    const std::vector<DriveEntry> withTmp = SelectDrives(volumes, "/tmp");
    ASSERT_EQ(withTmp.size(), 5u) << "home on a tmpfs of its own";
    EXPECT_EQ(withTmp[4].root, "/tmp") << "sorted by root";
}

} // namespace
} // namespace plova
