// `plova view` and the canvas window following its files: the slots opened straight in the
// canvas window, drawn again after a change of a file (scroll and rectangle kept), F5, the
// "追従" box, a print in progress, and messages not repeated for the same state of a file.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/canvas_window.h"
#include "app/command_button.h"
#include "app/file_follower.h"
#include "app/main_window.h"
#include "app/output_commands.h"
#include "app/slot_box.h"
#include "app_test_support.h"
#include "output_fakes.h"

namespace plova {
namespace {

using test::WriteFile;

class LivePageTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        WriteFile(DataFile("a.dat"), "x\r\n");
        WriteFile(DataFile("b.dat"), "1\r\n");
        slots_[0] = {DataFile("a.dat").toStdString(), DataFile("b.dat").toStdString(), ""};
    }
    std::unique_ptr<MainWindow> View() {
        auto w = std::make_unique<MainWindow>(state_, &reporter_, &drawing_);
        w->View(slots_);
        return w;
    }
    void Append(const char* name, const std::string& bytes) {
        std::ofstream(DataFile(name).toStdString(), std::ios::app | std::ios::binary) << bytes;
    }

    DesktopState state_;
    test::RecordingReporter reporter_;
    test::FakeDrawing drawing_;
    SlotSet slots_;
};

TEST_F(LivePageTest, ViewOpensTheCanvasWindowOnTheSlotsAndBackFillsTheMainWindow) {
    auto w = View();
    CanvasWindow* c = w->canvasWindow();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(c->windowTitle(), "PLV Canvas");
    EXPECT_EQ(drawing_.runs, 1);
    EXPECT_EQ(drawing_.drawn[0].numeric, slots_[0].numeric);
    EXPECT_FALSE(QFile::exists(ProgramFile("stock1.txt"))) << "no 描画開始, no lists written";
    // The five buttons stand where they were; the box beside them.
    EXPECT_EQ(c->exitButton()->geometry(), c->twips().Rect(4560, 0, 975, 375));
    EXPECT_TRUE(c->followBox()->isVisibleTo(c));
    EXPECT_TRUE(c->followBox()->isChecked());
    c->backButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->slotBox(11)->text(), DataFile("a.dat"));
    EXPECT_EQ(w->slotBox(21)->text(), DataFile("b.dat"));
    EXPECT_FALSE(w->follower()->Following()) << "the main window follows nothing";
}

TEST_F(LivePageTest, ASettledChangeIsDrawnAgainWithTheViewAndTheRectangleKept) {
    auto w = View();
    CanvasWindow* c = w->canvasWindow();
    c->verticalBar()->setValue(40);
    c->PagePress({30, 40});
    c->PageMove(Qt::LeftButton, {80, 90});
    c->PageRelease({80, 90});
    const QPoint picture = c->pagePicture()->pos();
    const SelectionBand band = state_.band;
    const QImage before = c->PageImage();

    for (int i = 0; i < 5; ++i) { // a burst: one drawing after it
        Append("b.dat", "2\r\n");
        QTest::qWait(20);
    }
    QTRY_COMPARE_WITH_TIMEOUT(drawing_.runs, 2, 3000);
    QTest::qWait(400);
    EXPECT_EQ(drawing_.runs, 2) << "the burst is drawn once";
    EXPECT_EQ(c->verticalBar()->value(), 40);
    EXPECT_EQ(c->pagePicture()->pos(), picture);
    EXPECT_EQ(state_.band.BandEnd.x, band.BandEnd.x);
    EXPECT_EQ(c->PageImage(), before) << "the same page with its rectangle";

    // Renamed over, removed, created again: each drawn once it has settled.
    const std::string num = DataFile("b.dat").toStdString();
    std::ofstream(num + ".new") << "3\r\n";
    std::filesystem::rename(num + ".new", num);
    QTRY_COMPARE_WITH_TIMEOUT(drawing_.runs, 3, 3000);
    std::filesystem::remove(num);
    QTRY_COMPARE_WITH_TIMEOUT(drawing_.runs, 4, 3000);
    Append("b.dat", "4\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(drawing_.runs, 5, 3000);
}

TEST_F(LivePageTest, F5DrawsAtOnceAndTheBoxTurnsFollowingOffAndOn) {
    auto w = View();
    CanvasWindow* c = w->canvasWindow();
    QTest::keyClick(c->backButton(), Qt::Key_F5);
    EXPECT_EQ(drawing_.runs, 2);

    QTest::keyClick(c->backButton(), Qt::Key_F, Qt::AltModifier);
    EXPECT_FALSE(c->followBox()->isChecked());
    EXPECT_FALSE(state_.follow);
    Append("b.dat", "2\r\n");
    QTest::qWait(700);
    EXPECT_EQ(drawing_.runs, 2) << "not followed";
    c->followBox()->click();
    QTRY_COMPARE_WITH_TIMEOUT(drawing_.runs, 3, 3000); // the change made meanwhile
}

// The print holds the event loop while its job is open (as a real print's dialogs and spooling
// may): a change meanwhile waits until the page has gone to the printer.
TEST_F(LivePageTest, APrintInProgressIsNotInterruptedTheDrawingComesAfter) {
    auto w = std::make_unique<MainWindow>(state_, &reporter_, &drawing_);
    test::ImagePrinter printer;
    test::AnsweringPrompts prompts;
    AttachOutputCommands(*w, state_, {&printer, &prompts, nullptr});
    w->View(slots_);
    int runsWhilePrinting = -1;
    printer.atEnd = [&] {
        Append("b.dat", "2\r\n");
        QTest::qWait(700);
        runsWhilePrinting = drawing_.runs;
    };
    w->canvasWindow()->printButton()->click();
    EXPECT_EQ(printer.ended, 1);
    EXPECT_EQ(runsWhilePrinting, 1);
    QTRY_COMPARE_WITH_TIMEOUT(drawing_.runs, 2, 3000);
}

// The real pass: a format file that ends the slot says so once, not at every change of the
// numeric file; a change of the format file itself, or F5, says it again.
TEST_F(LivePageTest, AMessageIsNotShownAgainForTheSameStateOfItsFile) {
    auto w = std::make_unique<MainWindow>(state_, &reporter_);
    w->View(slots_);
    ASSERT_EQ(reporter_.messages.size(), 1u);
    QSignalSpy redrawn(w->follower(), &FileFollower::settled);
    Append("b.dat", "2\r\n");
    QTest::qWait(50);
    w->follower()->LookNow();
    QTest::qWait(250);
    w->follower()->LookNow();
    QTest::qWait(300);
    EXPECT_GE(redrawn.count(), 1) << "drawn again";
    EXPECT_EQ(reporter_.messages.size(), 1u);
    Append("a.dat", "y\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(reporter_.messages.size(), 2u, 3000);
    QTest::keyClick(w->canvasWindow()->backButton(), Qt::Key_F5);
    EXPECT_EQ(reporter_.messages.size(), 3u);
}

} // namespace
} // namespace plova
