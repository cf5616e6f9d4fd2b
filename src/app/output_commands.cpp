/*
 * Carries out the canvas window's print, copy and save commands, each started by a signal of that
 * window. Where a command draws the slots again, it reads their paths afresh through the slot
 * source, sets state_.scale for its own output and hands the shared records in state_.plova to the
 * drawing pass. A pass may change those records, so a copy is kept where a second output must
 * begin from the same point. Print, the two copies and SavePage hold state_.outputRunning from
 * start to end, which turns away further commands and MainWindow::Redraw even while a dialog runs
 * its own event loop.
 */
#include "app/output_commands.h"

#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>

#include "app/canvas_window.h"
#include "app/clipboard_export.h"
#include "app/command_button.h"
#include "app/main_window.h"
#include "app/output_prompts.h"
#include "app/print_target.h"
#include "app/save_page.h"
#include "render/metafile_surface.h"
#include "render/page_output.h"
#include "render/passes.h"

namespace plova {

namespace {
const QString kWorking = QStringLiteral("計算中");
const QString kClipboardFailed = QString::fromUtf8(kClipboardFailedText);

// QByteArray copies the bytes here, so the vector may be a temporary that ends with the call, as
// it is in CopyMetafile.
QByteArray Bytes(const std::vector<std::uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}
} // namespace

OutputCommands::OutputCommands(CanvasWindow& canvas, DesktopState& state, SlotsSource slotFiles,
                               OutputServices services)
    : QObject(&canvas), canvas_(canvas), state_(state), slotSource_(std::move(slotFiles)),
      services_(services) {
    connect(&canvas, &CanvasWindow::printRequested, this, &OutputCommands::Print);
    connect(&canvas, &CanvasWindow::bitMapRequested, this, &OutputCommands::CopyBitmap);
    connect(&canvas, &CanvasWindow::metaFileRequested, this, &OutputCommands::CopyMetafile);
    connect(&canvas, &CanvasWindow::printDialogRequested, this, &OutputCommands::PrintWithDialog);
    connect(&canvas, &CanvasWindow::saveRequested, this, &OutputCommands::SavePage);
}

QString SaveFolder() {
    // Qt only names this folder and does not create it, hence the test that it exists.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(docs).exists() ? docs : QDir::homePath();
}

// The caption is painted at once: the command keeps the event loop until it ends.
void OutputCommands::SetBusy(QPushButton* button, const QString& caption) {
    button->setText(caption);
    canvas_.setCursor(Qt::BusyCursor);
    button->repaint();
}

// Undoes SetBusy. The caption is passed in because it depends on the outcome: a finished print
// leaves "再印刷", a failed one the caption found at the start.
void OutputCommands::SetAtRest(QPushButton* button, const QString& caption) {
    button->setText(caption);
    canvas_.unsetCursor();
}

// Draws the slots anew on the printer rather than sending the screen picture. A failure at any
// stage, from opening the job to the answer EndJob brings back, leads to the same offer of a PDF
// file, and a page saved that way ends like a printed one.
void OutputCommands::Print() {
    if (state_.outputRunning) return;
    state_.outputRunning = true;
    QPushButton* button = canvas_.printButton();
    const QString atRest = button->text();
    canvas_.EraseBand();

    // The printer's scale set-up: its page, in its own dots.
    QString why;
    // A null device means the job was not begun. The drawing block is then skipped and `why` goes
    // straight to the PDF offer.
    QPaintDevice* device = services_.printer->BeginJob(QStringLiteral("PLOVA"), why);
    const ScreenTwips& t = canvas_.twips();
    if (device)
        state_.scale = PrinterScaleForDpi(t.perPixelX, t.perPixelY, device->logicalDpiX(),
                                          device->logicalDpiY());
    SetBusy(button, kWorking);
    const SlotSet slotFiles = slotSource_();
    // A page saved instead of a failed print is drawn from the records the print started from.
    const PlovaState before = state_.plova;
    bool sent = false;
    if (device) {
        // The print job goes to the queue as a PDF, written by the same writer.
        const FastPdfDeflate fast;
        QPainter painter;
        const bool begun = painter.begin(device);
        if (begun) RunPrinterPass(state_.plova, painter, state_.scale, slotFiles);
        // The painter must let go of the device before EndJob closes the job, and it is ended only
        // if it began.
        const bool drawn = begun && painter.end();
        // EndJob stands first so that it runs even after a failed drawing; with the operands
        // swapped, && would skip it and the job would stay open.
        sent = services_.printer->EndJob(why) && drawn;
        // A reason given by EndJob is kept; these general texts only fill in when there is none.
        if (!sent && why.isEmpty())
            why = begun ? QStringLiteral("印刷できませんでした。")
                        : QStringLiteral("印刷を始められません。");
    }
    if (!sent) {
        state_.plova = before;
        // Caption and cursor go back before the question is asked, as SavePdfInstead may return
        // without touching the button.
        SetAtRest(button, atRest);
        sent = SavePdfInstead(why, slotFiles, atRest);
    }
    SetAtRest(button, sent ? QStringLiteral("再印刷") : atRest);
    state_.outputRunning = false;
}

// Returns true only when the file was committed. Declining the offer, cancelling the file dialog
// and a failed write all give false, and Print then restores the caption it started with.
bool OutputCommands::SavePdfInstead(const QString& why, const SlotSet& slotFiles,
                                    const QString& atRest) {
    OutputPrompts& ask = *services_.prompts;
    if (!ask.OfferPdf(&canvas_, why)) return false;
    // The documents folder where there is one, else home (the dialog would start anywhere).
    const QString suggested = QDir(SaveFolder()).filePath(QStringLiteral("plova-page.pdf"));
    const QString path = ask.PdfPath(&canvas_, suggested);
    if (path.isEmpty()) return false;

    SetBusy(canvas_.printButton(), kWorking);
    std::string error;
    std::unique_ptr<PageOutput> out =
        PageOutput::Begin(PageOutput::Kind::Pdf, path.toStdString(), kPdfInsteadDpi, error);
    bool ok = false;
    if (out) {
        const ScreenTwips& t = canvas_.twips();
        // Any scale set for the printer does not fit the file, so it is worked out again from the
        // file's own resolution, the same across and down.
        state_.scale = PrinterScaleForDpi(t.perPixelX, t.perPixelY, out->dpi(), out->dpi());
        RunPrinterPass(state_.plova, out->painter(), state_.scale, slotFiles);
        // Only a successful Commit counts. If Begin gave no output or Commit failed, ok stays
        // false and `error` goes into the message below.
        ok = out->Commit(error);
    }
    // A page saved counts as printed.
    SetAtRest(canvas_.printButton(), ok ? QStringLiteral("再印刷") : atRest);
    if (!ok)
        ask.Tell(&canvas_, QStringLiteral("PDF ファイル「%1」を書けません。\n%2")
                               .arg(QDir::toNativeSeparators(path), QString::fromStdString(error)));
    return ok;
}

void OutputCommands::CopyBitmap() {
    if (state_.outputRunning) return;
    state_.outputRunning = true;
    // The selection rectangle is taken off the page before its picture is read. CopyMetafile,
    // which needs the rectangle, leaves it in place and asks for PageWithoutBand instead.
    canvas_.EraseBand();
    canvas_.bitMapButton()->setText(QStringLiteral("BitMap"));
    // No clearing first: a copy that cannot be made leaves the clipboard as it was.
    if (!services_.clipboard->Put(BitmapMimeData(canvas_.PageImage())))
        services_.prompts->Tell(&canvas_, kClipboardFailed);
    state_.outputRunning = false;
}

// The metafile's scale set-up: the recorded window, from the rectangle on the page, which stays.
MetaWindow OutputCommands::MetaScl() {
    const ScreenTwips& t = canvas_.twips();
    // CopyMetafile relies on this side effect: it passes state_.scale to the recording, so MetaScl
    // has to run before it.
    state_.scale = MetaScale(t.perPixelX, t.perPixelY);
    const SelectionBand& band = canvas_.band();
    return CopyWindow(band.BandAnchor, band.BandEnd);
}

// Offers one area of the page in five forms. WMF and EMF come from a single recording, SVG and PDF
// are each made from the records kept in `before`, and the image is cut from the page already on
// the canvas.
void OutputCommands::CopyMetafile() {
    if (state_.outputRunning) return;
    state_.outputRunning = true;
    QPushButton* button = canvas_.metaFileButton();
    const ScreenTwips& t = canvas_.twips();
    const MetaWindow window = MetaScl();
    SetBusy(button, kWorking);

    const SlotSet slotFiles = slotSource_();
    // The other forms of the copy start from the records the metafile pass starts from.
    const PlovaState before = state_.plova;
    const MetafileDrawing drawing =
        RecordMetafileDrawing(state_.plova, slotFiles, window, state_.scale);
    const QByteArray wmf = Bytes(PlaceableMetafile(WmfBytes(drawing), window));
    const QByteArray emf = Bytes(EmfBytes(drawing));
    const QByteArray svg = AreaSvg(before, slotFiles, window, t.perPixelX, t.perPixelY);
    const QByteArray pdf = AreaPdf(before, slotFiles, window, t.perPixelX, t.perPixelY);
    const QImage page = canvas_.PageWithoutBand();
    const QImage area = page.copy(AreaPixels(window, t.perPixelX, t.perPixelY, page.size()));
    const bool copied = SetMetaFileData(*services_.clipboard, wmf, emf, svg, pdf, area);

    SetAtRest(button, QStringLiteral("MetaFile"));
    // Said where the command's state is shown, not in a box: the copy is whole in the EMF.
    const QString lost = WmfLostStatus(drawing.TextsTheWmfCannotHold());
    // Set on every copy, so the note from an earlier copy is replaced and does not linger.
    button->setToolTip(lost);
    button->setStatusTip(lost);
    if (!copied) services_.prompts->Tell(&canvas_, kClipboardFailed);
    state_.outputRunning = false;
}

// The print button doubles as the record of whether the page fits: MainWindow hides it on
// overflow. isVisibleTo asks about the button relative to its window, so it tells that hiding
// apart from a window that is itself not shown.
void OutputCommands::PrintWithDialog() {
    // A page that does not fit the sheet is not printed, by whichever key.
    if (state_.outputRunning || !canvas_.printButton()->isVisibleTo(&canvas_)) return;
    if (!services_.printer->Choose(&canvas_)) return;
    // Print sets outputRunning itself; if it were already set here, Print would return at once.
    Print();
}

// The flag is taken before the dialog opens, so a changed file cannot redraw the page while the
// user is choosing a name.
void OutputCommands::SavePage() {
    if (state_.outputRunning) return;
    state_.outputRunning = true;
    OutputPrompts& ask = *services_.prompts;
    const QString path =
        ask.SavePagePath(&canvas_, QDir(SaveFolder()).filePath(QStringLiteral("plova-page.pdf")));
    const std::optional<SaveKind> kind = SaveKindOf(path);
    // An empty path is a cancelled dialog and passes without a message; only a name whose ending
    // fits no kind is reported.
    if (!path.isEmpty() && !kind)
        ask.Tell(&canvas_,
                 QStringLiteral("「%1」には保存できません。名前の終わりを %2 の"
                                "どれかにして下さい。")
                     .arg(QDir::toNativeSeparators(path), QString::fromStdString(KindList("."))));
    if (kind) {
        // Filled by position, so the order must match PageToSave. The fifth value is true when the
        // page fits the sheet, and the last points at the live records rather than a copy.
        PageToSave page{slotSource_(),
                        canvas_.PageWithoutBand(),
                        canvas_.band(),
                        canvas_.twips(),
                        !PageOverflows(state_.plova.DrawnBottom),
                        &state_.plova};
        canvas_.setCursor(Qt::BusyCursor);
        QString error;
        // The qualifier is needed: inside this class the plain name finds the member function, not
        // the free one.
        const bool ok = plova::SavePage(path, *kind, page, error);
        canvas_.unsetCursor();
        if (!ok)
            ask.Tell(&canvas_, QStringLiteral("「%1」を書けません。\n%2")
                                   .arg(QDir::toNativeSeparators(path), error));
    }
    state_.outputRunning = false;
}

void AttachOutputCommands(MainWindow& main, DesktopState& state, OutputServices services) {
    QObject::connect(&main, &MainWindow::canvasCreated, &main,
                     [&main, &state, services](CanvasWindow* canvas) {
                         // Runs once for each new canvas, which owns the object as its QObject
                         // parent. `main` and `state` are held by reference and must outlive the
                         // canvas; `services` is copied.
                         new OutputCommands(
                             *canvas, state, [&main] { return main.Slots(); }, services);
                     });
}

} // namespace plova
