// "描画開始" and the way back from the canvas window.

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include "app/app_paths.h"
#include "app/canvas_window.h"
#include "app/command_button.h"
#include "app/main_window.h"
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
    if (drawingNow_) return;
    drawingNow_ = true;
    // A new canvas window for every drawing: its page starts blank, its print button reads "印刷".
    canvas_.reset();
    virtual_.reset();
    canvas_ = std::make_unique<CanvasWindow>(state_, twips_);
    virtual_ = std::make_unique<VirtualCanvasWindow>();
    connect(canvas_.get(), &CanvasWindow::backRequested, this, &MainWindow::BackFromCanvas);
    connect(canvas_.get(), &CanvasWindow::exitRequested, this, &MainWindow::exitRequested);
    emit canvasCreated(canvas_.get());
    ScreenScl();

    hide();
    virtual_->show();
    virtual_->setCursor(Qt::BusyCursor);

    WriteLists();
    const PlovaState before = state_.plova;
    const SlotSet slotFiles = Slots();
    const QImage page =
        drawing_->Draw(state_.plova, slotFiles, *reporter_, state_.scale,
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
        reporter_->ReportAt(msg::PageOverflowMessage);
        canvas_->printButton()->setVisible(false);
    }
    drawingNow_ = false;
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
    show();
    activateWindow();
}

} // namespace plova
