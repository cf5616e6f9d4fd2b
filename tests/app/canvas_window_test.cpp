/*
 * Drives the canvas window through a real MainWindow, with a fake drawing pass that yields a white
 * page crossed by a one-pixel grey row every 50 pixels. Draw stores a size letter, starts a
 * drawing and returns the window; Send and Drag then feed mouse events to its page picture, and
 * the tests read back scroll values, positions and pixels. Lengths are kept in twips, 15 to a
 * pixel here, so many expected numbers are a twip length divided by 15 and rounded. The desktop
 * state belongs to the fixture and carries the window's position and selection from one drawing to
 * the next.
 */
#include "app/canvas_window.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "app/canvas_geometry.h"
#include "app/command_button.h"
#include "app/main_window.h"
#include "app/size_setting.h"
#include "app/slot_box.h"
#include "app/virtual_canvas_window.h"
#include "app_test_support.h"

namespace plova {
namespace {

class CanvasTest : public test::ProgramFolderTest {
protected:
    // Draws with the size letter stored, and returns the canvas window.
    CanvasWindow* Draw(char size) {
        // The letter must be stored before the main window is made, because it is read when that
        // window loads. A later Draw in the same test reuses the window, so another letter takes
        // effect only after main_ is reset.
        test::StoreSize(QString(QChar::fromLatin1(size)));
        if (!main_) main_ = std::make_unique<MainWindow>(state_, &reporter_, &drawing_);
        main_->show();
        main_->slotBox(11)->setText("/g/a.dat");
        main_->StartDrawing();
        return main_->canvasWindow();
    }
    // Mouse events straight to the page picture, at page pixels.
    static void Send(CanvasWindow& c, QEvent::Type type, QPoint px, Qt::MouseButton button,
                     Qt::MouseButtons held) {
        // Positions are relative to the picture, which moves as the page scrolls, so one spot in
        // the window has different coordinates after a scroll. sendEvent returns once the event is
        // handled, and the tests can check its effect at once.
        QWidget* pic = c.pagePicture();
        QMouseEvent e(type, QPointF(px), QPointF(pic->mapToGlobal(px)), button, held, {});
        QApplication::sendEvent(pic, &e);
    }
    static void Drag(CanvasWindow& c, QPoint from, QPoint to) {
        // A move names no button of its own, just the one held, and at the release nothing is held
        // any more. The stop at the midpoint gives the outline a passing size, which must leave no
        // trace for the later page comparisons to hold.
        Send(c, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Send(c, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        Send(c, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(c, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    // The main window is given the three objects above it, so it is declared last and destroyed
    // first.
    DesktopState state_;
    test::RecordingReporter reporter_;
    test::FakeDrawing drawing_;
    std::unique_ptr<MainWindow> main_;
};

TEST_F(CanvasTest, SizeAShowsTheWholeWidthAndScrollsOnlyDownwards) {
    CanvasWindow* c = Draw('a');
    EXPECT_EQ(c->size(), QSize(794, 700)); // 11907 x 10500 twips at 15 twips a pixel
    EXPECT_FALSE(c->horizontalBar()->isVisibleTo(c));
    // The page is 11907 x 16840 twips, which rounds to 794 x 1123 pixels.
    EXPECT_EQ(c->pagePicture()->geometry(), QRect(0, 0, 794, 1123));
    c->verticalBar()->setValue(100);
    EXPECT_EQ(c->pagePicture()->y() + c->pagePicture()->height(), c->height())
        << "the page's bottom edge meets the window's";
    c->verticalBar()->setValue(0);
    EXPECT_EQ(c->pagePicture()->pos(), QPoint(0, 0));
}

TEST_F(CanvasTest, SizeGScrollsBothWaysToThePageEdges) {
    CanvasWindow* c = Draw('g');
    EXPECT_EQ(c->size(), QSize(667, 500));
    EXPECT_TRUE(c->horizontalBar()->isVisibleTo(c));
    c->horizontalBar()->setValue(100);
    c->verticalBar()->setValue(100);
    EXPECT_EQ(c->pagePicture()->pos(), QPoint(667 - 794, 500 - 1123));
    // The window is 10000 x 7500 twips at this size: 10000 - 11907 is -1907, and 7500 - 16840 is
    // -9340.
    EXPECT_FLOAT_EQ(c->PageLeft(), -1907.0f);
    EXPECT_FLOAT_EQ(c->PageTop(), -9340.0f);
    c->horizontalBar()->setValue(0);
    c->verticalBar()->setValue(0);
    EXPECT_EQ(c->pagePicture()->pos(), QPoint(0, 0));
}

TEST_F(CanvasTest, ControlsStandWhereTheyAreDesigned) {
    CanvasWindow* c = Draw('b');
    EXPECT_EQ(c->printButton()->text(), "印刷");
    EXPECT_EQ(c->metaFileButton()->text(), "MetaFile");
    EXPECT_EQ(c->bitMapButton()->text(), "BitMap");
    EXPECT_EQ(c->backButton()->geometry(), QRect(232, 0, 65, 25));
    EXPECT_EQ(c->horizontalBar()->geometry(), QRect(384, 0, 241, 17));
    EXPECT_EQ(c->verticalBar()->geometry(), QRect(0, 184, 17, 273));
    // These steps are the ones the wheel and key test below counts in.
    EXPECT_EQ(c->verticalBar()->singleStep(), 2);
    EXPECT_EQ(c->verticalBar()->pageStep(), 20);
    EXPECT_EQ(c->horizontalBar()->singleStep(), 5);
    EXPECT_EQ(c->horizontalBar()->pageStep(), 30);
}

// The steps while dragging over a bar, pointer before or after the thumb.
TEST(AutoScroll, StepsTowardsThePointerKeepTheValueInRange) {
    // Steps are 2 on the vertical bar and 5 on the horizontal one, shrinking to 1 near an end. The
    // two differ at the boundary: the vertical bar's full step may not land on the end (2 gives 1,
    // 98 gives 99), while the horizontal one's may (5 gives 0, 95 gives 100).
    const struct {
        bool vertical, beforeThumb;
        int value, expected;
    } cases[] = {
        {true, true, 0, 0},     {true, true, 1, 0},      {true, true, 2, 1},
        {true, true, 3, 1},     {true, true, 50, 48},    {true, true, 100, 98},
        {true, false, 0, 2},    {true, false, 97, 99},   {true, false, 98, 99},
        {true, false, 99, 100}, {true, false, 100, 100}, {false, true, 0, 0},
        {false, true, 1, 0},    {false, true, 4, 3},     {false, true, 5, 0},
        {false, true, 60, 55},  {false, false, 0, 5},    {false, false, 95, 100},
        {false, false, 96, 97}, {false, false, 99, 100}, {false, false, 100, 100},
    };
    for (const auto& c : cases) {
        const BarSpec& bar = c.vertical ? kVerticalBar : kHorizontalBar;
        const double start = c.vertical ? bar.top : bar.left;
        const double length = c.vertical ? bar.height : bar.width;
        // The pointer stands one unit inside the bar's near or far end.
        const double pointer = c.beforeThumb ? start + 1 : start + length - 1;
        EXPECT_EQ(AutoScrollValue(bar, c.vertical, c.value, 100, pointer), c.expected)
            << (c.vertical ? "vertical " : "horizontal ") << (c.beforeThumb ? "before " : "after ")
            << c.value;
    }
}

TEST_F(CanvasTest, DraggingOverTheVerticalBarScrollsThePage) {
    CanvasWindow* c = Draw('g');
    const QRect bar = c->verticalBar()->geometry();
    Send(*c, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    // The page is still at the corner, so window and picture coordinates agree for this first
    // move.
    Send(*c, QEvent::MouseMove, {bar.center().x(), bar.bottom() - 2}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(c->verticalBar()->value(), 2);
    // 9340 x 2 / 100 / 15 is 12.45, so the page moves up 12 pixels.
    EXPECT_EQ(c->pagePicture()->y(), -RoundHalfEven(9340.0 * 2 / 100 / 15));
    // The right button, or both, neither draw nor scroll.
    const QImage before = c->PageImage();
    // The page has moved up, so its offset is subtracted to put the pointer on the same spot of
    // the bar again. Without that the pointer would be elsewhere and the check would prove less.
    Send(*c, QEvent::MouseMove, {bar.center().x(), bar.bottom() - 2 - c->pagePicture()->y()},
         Qt::NoButton, Qt::RightButton);
    Send(*c, QEvent::MouseMove, {bar.center().x(), bar.bottom() - 2 - c->pagePicture()->y()},
         Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(c->verticalBar()->value(), 2);
    EXPECT_EQ(c->PageImage(), before);
}

TEST_F(CanvasTest, ARectangleStaysAfterReleaseAndTheNextPressErasesIt) {
    CanvasWindow* c = Draw('a');
    const QImage page = c->PageImage();
    Drag(*c, {100, 120}, {300, 260});
    const QImage marked = c->PageImage();
    EXPECT_NE(marked, page);
    // The rows at 120, 230 and 260 lie between the grey bands and start out white; 150 and 200 are
    // band rows, where 128 inverts to 127.
    EXPECT_EQ(marked.pixel(100, 120), qRgb(0, 0, 0)) << "white inverted";
    EXPECT_EQ(marked.pixel(300, 230), qRgb(0, 0, 0));
    EXPECT_EQ(marked.pixel(200, 260), qRgb(0, 0, 0));
    EXPECT_EQ(marked.pixel(100, 150), qRgb(127, 127, 127)) << "grey inverted";
    EXPECT_EQ(marked.pixel(200, 200), qRgb(128, 128, 128)) << "only the outline";
    EXPECT_EQ(marked.pixel(301, 230), qRgb(255, 255, 255));
    // A reference, so that the checks after the next press read the new state and not a copy from
    // the drag.
    const SelectionBand& b = c->band();
    // Pixels times 15 give twips, and 56.69291 twips make a millimetre: 100 pixels are about
    // 26.46.
    EXPECT_NEAR(b.BandAnchor.x, 100 * 15 / 56.69291, 1e-3);
    EXPECT_NEAR(b.BandEnd.y, 260 * 15 / 56.69291, 1e-3);

    Send(*c, QEvent::MouseButtonPress, {400, 400}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(c->PageImage(), page) << "the old rectangle is gone, nothing else changed";
    EXPECT_FLOAT_EQ(b.BandEnd.x, 0);
    EXPECT_FLOAT_EQ(b.BandTrack.x, 0);
    EXPECT_NEAR(b.BandAnchor.x, 400 * 15 / 56.69291, 1e-3);
}

TEST_F(CanvasTest, AClickOrARightDragLeavesNoStrayOutline) {
    CanvasWindow* c = Draw('a');
    const QImage page = c->PageImage();
    // A press without a move has drawn nothing. As the outline is made by inverting pixels,
    // erasing one that is not there would draw it, which the second press would show.
    Send(*c, QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    Send(*c, QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton, Qt::NoButton);
    Send(*c, QEvent::MouseButtonPress, {60, 60}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(c->PageImage(), page);
    Send(*c, QEvent::MouseButtonRelease, {60, 60}, Qt::LeftButton, Qt::NoButton);
    // The right button draws nothing, neither while it moves nor when it is released, and
    // leaves no rectangle for the metafile copy to take.
    Send(*c, QEvent::MouseButtonPress, {70, 70}, Qt::RightButton, Qt::RightButton);
    Send(*c, QEvent::MouseMove, {150, 150}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(c->PageImage(), page);
    Send(*c, QEvent::MouseButtonRelease, {150, 150}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(c->PageImage(), page) << "no inverted rectangle on release";
    // A zero BandEnd stands for no rectangle.
    EXPECT_TRUE(IsZero(c->band().BandEnd));
    Send(*c, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(c->PageImage(), page);
    Send(*c, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);

    // A rectangle on the page is taken away by a right click, which leaves none behind.
    Drag(*c, {100, 100}, {200, 200});
    // Makes sure there is a rectangle to take away, or the right click would pass without doing
    // anything.
    ASSERT_NE(c->PageImage(), page);
    Send(*c, QEvent::MouseButtonPress, {300, 300}, Qt::RightButton, Qt::RightButton);
    Send(*c, QEvent::MouseButtonRelease, {300, 300}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(c->PageImage(), page);
    EXPECT_TRUE(IsZero(c->band().BandEnd));
}

// The wheel over the page and the keys anywhere in the window move the page in the scroll
// bars' steps: a wheel notch as over a bar, arrows one small step, PgUp/PgDn one large step.
TEST_F(CanvasTest, WheelAndKeysScrollInTheBarsSteps) {
    CanvasWindow* c = Draw('g');
    QScrollBar* v = c->verticalBar();
    QScrollBar* h = c->horizontalBar();
    // The number of lines per notch is a desktop setting, so the expected values are multiples of
    // it rather than fixed numbers.
    const int lines = QApplication::wheelScrollLines();
    // Captures c by reference, so after the second Draw below the events go to the new window's
    // page.
    auto wheel = [&](QPoint angle, Qt::KeyboardModifiers mods) {
        QWidget* pic = c->pagePicture();
        const QPointF at(200, 200);
        QWheelEvent e(at, pic->mapToGlobal(at), {}, angle, Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(pic, &e);
    };
    wheel({0, -120}, Qt::NoModifier);
    EXPECT_EQ(v->value(), 2 * lines) << "one notch down";
    wheel({0, -60}, Qt::NoModifier);
    EXPECT_EQ(v->value(), 2 * lines) << "half a notch waits for the other half";
    wheel({0, -60}, Qt::NoModifier);
    EXPECT_EQ(v->value(), 4 * lines);
    // Two notches back up undo the two sent down so far, one of them in halves.
    wheel({0, 240}, Qt::NoModifier);
    EXPECT_EQ(v->value(), 0);
    wheel({0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(h->value(), 5 * lines) << "Shift+wheel: sideways";
    EXPECT_EQ(v->value(), 0);
    wheel({120, 0}, Qt::NoModifier);
    EXPECT_EQ(h->value(), 0) << "a sideways wheel";
    EXPECT_EQ(c->pagePicture()->pos(), QPoint(0, 0));

    // The rows build on one another: each gives both bar values after its key, starting from 0 and
    // with the earlier keys already applied.
    const struct {
        Qt::Key key;
        int vertical, horizontal;
    } keys[] = {
        {Qt::Key_PageDown, 20, 0}, {Qt::Key_PageDown, 40, 0}, {Qt::Key_Down, 42, 0},
        {Qt::Key_Up, 40, 0},       {Qt::Key_PageUp, 20, 0},   {Qt::Key_End, 100, 0},
        {Qt::Key_Home, 0, 0},      {Qt::Key_Right, 0, 5},     {Qt::Key_Right, 0, 10},
        {Qt::Key_Left, 0, 5},
    };
    // On the back button, where the focus is after a drawing, and on a scroll bar.
    for (QWidget* focus : {static_cast<QWidget*>(c->backButton()), static_cast<QWidget*>(v)}) {
        // The previous round ends with the horizontal bar at 5. The second round shows that a
        // focused vertical bar does not keep Left and Right for itself: they still move the page
        // sideways.
        v->setValue(0);
        h->setValue(0);
        for (const auto& k : keys) {
            QTest::keyClick(focus, k.key);
            EXPECT_EQ(v->value(), k.vertical) << k.key;
            EXPECT_EQ(h->value(), k.horizontal) << k.key;
        }
    }
    // The last key left the bar at 5: 1907 x 5 / 100 / 15 is 6.36, so the page stands 6 pixels to
    // the left.
    EXPECT_EQ(c->pagePicture()->x(), -RoundHalfEven(1907.0 * 5 / 100 / 15));

    // v and h point to the first window's bars and are not used past this line; the bars are asked
    // of c again.
    main_.reset(); // the size is read when the main window loads
    c = Draw('a');
    // Without this the zero below could come from a window that was not size A.
    ASSERT_FALSE(c->horizontalBar()->isVisibleTo(c));
    QTest::keyClick(c->backButton(), Qt::Key_Right);
    wheel({0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(c->horizontalBar()->value(), 0) << "size A does not move sideways";
    EXPECT_EQ(c->pagePicture()->x(), 0);
}

TEST_F(CanvasTest, TheViewGrowsWithTheWindowAndTheMainWindowKeepsItsSize) {
    CanvasWindow* c = Draw('g');
    c->resize(700, 900);
    // The new pixel size times 15: 700 gives 10500 and 900 gives 13500.
    EXPECT_EQ(state_.ViewWidth, 10500);
    EXPECT_EQ(state_.ViewHeight, 13500);
    c->verticalBar()->setValue(100);
    c->horizontalBar()->setValue(100);
    EXPECT_EQ(c->pagePicture()->y() + c->pagePicture()->height(), 900)
        << "the page's bottom edge meets the larger window's";
    EXPECT_EQ(c->pagePicture()->x() + c->pagePicture()->width(), 700);
    // Larger than the page (maximised): the page stays at the corner whatever the bars say.
    c->resize(1000, 1300);
    // Both bars are still at 100, where lining up the far edges would push the 794 x 1123 page
    // away from the corner.
    EXPECT_EQ(c->pagePicture()->pos(), QPoint(0, 0));
    // 667 pixels times 15 would be 10005 twips and give a left edge of -1902. The expected -1907
    // needs the designed width of 10000.
    c->resize(667, 500);
    EXPECT_FLOAT_EQ(c->PageLeft(), -1907.0f) << "back at the designed size, its exact twips";
    EXPECT_FLOAT_EQ(c->PageTop(), -9340.0f);

    EXPECT_EQ(main_->minimumSize(), main_->maximumSize());
    EXPECT_EQ(main_->size(), QSize(605, 448)); // 9075 x 6720 twips
}

// On a scaled screen the view paints the page drawn at the device pixel ratio, the outline
// inverted on it too; the page picture (what the copies take) stays at screen pixels.
TEST_F(CanvasTest, ASharpPageIsShownWithTheOutlineAndThePagePictureStays) {
    CanvasWindow* c = Draw('a');
    const QImage page = c->PageImage();
    // Twice the page's pixels each way and plain white, without the grey bands, so it can be told
    // from the page picture.
    QImage sharp(page.width() * 2, page.height() * 2, QImage::Format_RGB32);
    sharp.fill(Qt::white);
    sharp.setDevicePixelRatio(2.0);
    c->SetSharpPage(sharp);
    EXPECT_EQ(c->ShownImage().size(), sharp.size());
    Drag(*c, {100, 120}, {300, 260});
    const QImage& shown = c->ShownImage();
    // One screen pixel covers two by two here: the corner (100, 120) becomes 200 to 201 by 240 to
    // 241. The other two points lie on the outer half of the right and bottom edges.
    for (QPoint d : {QPoint(200, 240), QPoint(201, 241), QPoint(601, 400), QPoint(400, 521)})
        EXPECT_EQ(shown.pixel(d), qRgb(0, 0, 0)) << d.x() << "," << d.y();
    EXPECT_EQ(shown.pixel(202, 242), qRgb(255, 255, 255)) << "one screen pixel wide";
    EXPECT_EQ(c->PageImage().pixel(100, 120), qRgb(0, 0, 0)) << "the page picture has it too";
    c->EraseBand();
    EXPECT_EQ(c->ShownImage(), sharp) << "erased exactly";
    EXPECT_EQ(c->PageImage(), page);
    c->SetSharpPage(QImage(10, 10, QImage::Format_RGB32));
    EXPECT_EQ(c->ShownImage().size(), page.size()) << "a picture of another size is not shown";
}

TEST_F(CanvasTest, BackErasesTheRectangleAndTheNextWindowOpensWhereThisOneWas) {
    CanvasWindow* c = Draw('c');
    EXPECT_EQ(c->pos(), QPoint(67, 33)); // 1000, 500 twips
    Drag(*c, {100, 100}, {200, 200});
    // The move is what the saved position must reflect: 300 and 210 pixels are 4500 and 3150
    // twips.
    c->move(300, 210);
    QTest::mouseClick(c->backButton(), Qt::LeftButton);
    EXPECT_TRUE(main_->isVisible());
    EXPECT_FLOAT_EQ(state_.CanvasLeft, 4500);
    EXPECT_FLOAT_EQ(state_.CanvasTop, 3150);
    EXPECT_TRUE(IsZero(state_.band.BandEnd));
    EXPECT_FALSE(IsZero(state_.band.BandAnchor)) << "the anchor outlives the window";
    // Deferred deletions wait for an event loop, which the test does not run. They are carried out
    // here so that the next drawing starts with them done; c is not used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    CanvasWindow* next = Draw('c');
    EXPECT_NE(next, nullptr);
    EXPECT_EQ(next->pos(), QPoint(300, 210));
    // The virtual canvas opens at the same remembered place.
    EXPECT_EQ(main_->virtualCanvasWindow()->pos(), QPoint(300, 210));
}

TEST_F(CanvasTest, EscapeAndTheWindowFrameGoBackAsTheBackButtonDoes) {
    CanvasWindow* c = Draw('a');
    // The key goes to the button, not to the window, so Escape has to work from where the focus
    // is. Reading c afterwards relies on the window being hidden, not destroyed, within the call.
    QTest::keyClick(c->backButton(), Qt::Key_Escape);
    EXPECT_TRUE(main_->isVisible());
    EXPECT_FALSE(c->isVisible());

    c = Draw('a');
    c->close();
    EXPECT_TRUE(main_->isVisible());
    EXPECT_FALSE(c->isVisible());
}

TEST_F(CanvasTest, ExitFromTheCanvasEndsTheProgram) {
    CanvasWindow* c = Draw('a');
    // The spy counts only signals sent after it is made, so it comes before the click. Watching
    // the signal rather than a real exit lets the test program run on.
    QSignalSpy exits(main_.get(), &MainWindow::exitRequested);
    QTest::mouseClick(c->exitButton(), Qt::LeftButton);
    EXPECT_EQ(exits.size(), 1);
}

} // namespace
} // namespace plova
