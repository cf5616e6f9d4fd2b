// "描画開始" and the way back from the canvas window.

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include "app/app_paths.h"
#include "app/canvas_window.h"
#include "app/command_button.h"
#include "app/file_follower.h"
#include "app/main_window.h"
#include "app/repeat_filter.h"
#include "app/screen_drawing.h"
#include "app/slot_box.h"
#include "app/virtual_canvas_window.h"
#include "layout/page.h"
#include "model/messages.h"

namespace plova {

// Sizes and places the canvas window and the virtual canvas window for the size on the button;
// shows neither.
void MainWindow::ScreenScl() {
    // A caption of no size keeps the last view (only our own captions ever stand there).
    const CanvasSizeRow* row = CanvasSizeByCaption(size_->text().toStdString());
    if (row) {
        state_.ViewWidth = row->viewWidth;
        state_.ViewHeight = row->viewHeight;
    }
    canvas_->SetView(state_.ViewWidth, state_.ViewHeight, !row || row->horizontalScrollBar);
    canvas_->move(twips_.Point(state_.CanvasLeft, state_.CanvasTop));
    virtual_->move(canvas_->pos());
    state_.PageWidth = kPageWidthTwips;
    state_.PageHeight = kPageHeightTwips;
    virtual_->resize(twips_.Size(state_.PageWidth, state_.PageHeight));
    state_.scale = ScreenScale(twips_.perPixelX, twips_.perPixelY);
}

// The lists go out whole before any slot is drawn, so a drawing that never ends cannot cut
// them short.
void MainWindow::WriteLists() {
    QDir::setCurrent(ProgramFolder());
    std::array<std::array<QString, kSlotCount>, kFileKinds> boxes;
    for (int k = 0; k < kFileKinds; ++k)
        for (int s = 0; s < kSlotCount; ++s) boxes[k][s] = boxes_[k][s]->text();
    QString error;
    if (!WriteSavedLists(ProgramFolder(), ListsToSave(PickerState(), boxes), error))
        ReportFailure(QStringLiteral("スロットの一覧を保存できません。描画は続けます。\n") + error);
}

void MainWindow::StartDrawing() {
    Open(true);
}

void MainWindow::View(const SlotSet& slotSet) {
    for (int s = 0; s < kSlotCount; ++s) {
        boxes_[0][s]->setText(QString::fromStdString(slotSet[s].format));
        boxes_[1][s]->setText(QString::fromStdString(slotSet[s].numeric));
        boxes_[2][s]->setText(QString::fromStdString(slotSet[s].comment));
    }
    Open(false);
}

void MainWindow::Open(bool writeLists) {
    if (drawingNow_) return;
    drawingNow_ = true;
    // A new canvas window for every drawing: its page starts blank, its print button reads "印刷".
    canvas_.reset();
    virtual_.reset();
    canvas_ = std::make_unique<CanvasWindow>(state_, twips_);
    virtual_ = std::make_unique<VirtualCanvasWindow>();
    connect(canvas_.get(), &CanvasWindow::backRequested, this, &MainWindow::BackFromCanvas);
    connect(canvas_.get(), &CanvasWindow::exitRequested, this, &MainWindow::exitRequested);
    connect(canvas_.get(), &CanvasWindow::redrawRequested, this, [this] { Redraw(true); });
    // Turned on again, the page is drawn anew if its files changed meanwhile.
    connect(canvas_.get(), &CanvasWindow::followToggled, this, [this](bool on) {
        if (!follower_) return;
        if (on)
            follower_->Resume();
        else
            follower_->Stop();
    });
    emit canvasCreated(canvas_.get());
    ScreenScl();

    hide();
    virtual_->show();
    virtual_->setCursor(Qt::BusyCursor);

    if (writeLists) WriteLists();
    const PlovaState before = state_.plova;
    const SlotSet slotFiles = Slots();
    // The files are followed from the state this drawing reads; its messages count as shown.
    FollowDrawnFiles();
    repeats_->Forget();
    repeats_->HoldRepeats(false);
    const QImage page =
        drawing_->Draw(state_.plova, slotFiles, *repeats_, state_.scale,
                       [this](const QImage& picture) { virtual_->ShowPicture(picture); });

    canvas_->SetPage(page);
    // On a scaled screen the view shows the page drawn at the screen's own pixels; the page
    // picture itself (the bitmap copy, the PNG) stays at the page's screen pixels.
    const double dpr = canvas_->devicePixelRatioF();
    if (dpr > 1.0) canvas_->SetSharpPage(drawing_->DrawSharp(before, slotFiles, state_.scale, dpr));
    virtual_->unsetCursor();
    canvas_->show();
    canvas_->activateWindow();
    canvas_->backButton()->setFocus();
    canvas_->printButton()->setVisible(true);
    virtual_->hide();

    if (PageOverflows(state_.plova.DrawnBottom)) {
        repeats_->ReportAt(msg::PageOverflowMessage);
        canvas_->printButton()->setVisible(false);
    }
    drawingNow_ = false;
}

void MainWindow::FollowDrawnFiles() {
    if (!follower_) {
        follower_ = std::make_unique<FileFollower>();
        connect(follower_.get(), &FileFollower::settled, this, [this] { Redraw(false); });
    }
    std::vector<std::string> paths;
    for (const SlotFiles& f : Slots())
        if (!f.format.empty())
            for (const std::string* p : {&f.format, &f.numeric, &f.comment})
                if (!p->empty()) paths.push_back(*p);
    follower_->Follow(paths);
    if (!state_.follow) follower_->Stop();
}

bool MainWindow::Redraw(bool asked) {
    if (drawingNow_ || state_.outputRunning || !canvas_ || !canvas_->isVisible()) return false;
    drawingNow_ = true;
    // Also while not following: a change already drawn by F5 is not drawn again on resuming.
    follower_->MarkDrawn();
    if (asked) repeats_->Forget();
    repeats_->HoldRepeats(!asked);
    canvas_->setCursor(Qt::BusyCursor);
    const PlovaState before = state_.plova;
    const SlotSet slotFiles = Slots();
    const QImage page = drawing_->Draw(state_.plova, slotFiles, *repeats_, state_.scale, {});
    const double dpr = canvas_->devicePixelRatioF();
    canvas_->ReplacePage(page, dpr > 1.0 ? drawing_->DrawSharp(before, slotFiles, state_.scale, dpr)
                                         : QImage());
    canvas_->unsetCursor();
    const bool overflows = PageOverflows(state_.plova.DrawnBottom);
    canvas_->printButton()->setVisible(!overflows);
    if (overflows) repeats_->ReportAt(msg::PageOverflowMessage);
    drawingNow_ = false;
    return true;
}

void MainWindow::BackFromCanvas() {
    // Closed later: this runs inside the canvas window's own button handling.
    if (canvas_) {
        canvas_->hide();
        canvas_.release()->deleteLater();
    }
    if (virtual_) {
        virtual_->hide();
        virtual_.release()->deleteLater();
    }
    if (follower_) follower_->Stop();
    show();
    activateWindow();
}

} // namespace plova
