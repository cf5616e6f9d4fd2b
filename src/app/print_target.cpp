/*
 * Runs one print job at a time on a QPrinter held in printer_. An accepted Choose leaves its
 * printer there with chosen_ set; BeginJob takes that one over or makes one for the default
 * printer, and NewPage and EndJob work on the same object. The painter must have ended before
 * EndJob, which destroys the printer.
 */
#include "app/print_target.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace plova {

namespace {
QPrinterInfo DefaultPrinter() {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty()) info = all.first();
    }
    // Still null when the system has no printers, which BeginJob and Choose test for.
    return info;
}
} // namespace

// The layout first: setting it would take the full page back.
void PlaceOnSheet(QPrinter& printer) {
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
}

SystemPrintTarget::SystemPrintTarget() = default;
SystemPrintTarget::~SystemPrintTarget() = default;

QPaintDevice* SystemPrintTarget::BeginJob(const QString& title, QString& why) {
    if (!chosen_) {
        const QPrinterInfo info = DefaultPrinter();
        if (info.isNull()) {
            why = QString::fromUtf8(kNoPrinterText);
            return nullptr;
        }
        // HighResolution: the painter's units are the printer's own dots.
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    chosen_ = false; // a choice holds for one job
    printer_->setDocName(title);
    // Needed again after Choose, since the dialog can have changed the paper or margins.
    PlaceOnSheet(*printer_);
    // The choice is already cleared here, so a retry after this failure starts from the default
    // printer.
    if (!printer_->isValid()) {
        why = QStringLiteral("プリンタ「%1」で印刷を始められません。").arg(printer_->printerName());
        printer_.reset();
        return nullptr;
    }
    return printer_.get();
}

bool SystemPrintTarget::NewPage() {
    return printer_ && printer_->newPage();
}

bool SystemPrintTarget::EndJob(QString& why) {
    if (!printer_) return false;
    const bool ok = printer_->printerState() != QPrinter::Error &&
                    printer_->printerState() != QPrinter::Aborted;
    if (!ok)
        why = QStringLiteral("プリンタ「%1」に印刷できませんでした。").arg(printer_->printerName());
    printer_.reset();
    return ok;
}

QString SystemPrintTarget::QueueName() const {
    // A choice that prints to a file has no queue, hence the empty name. Ask before BeginJob: it
    // clears chosen_, and from then on the default printer is named.
    if (chosen_ && printer_)
        return printer_->outputFormat() == QPrinter::NativeFormat ? printer_->printerName()
                                                                  : QString();
    return DefaultPrinter().printerName();
}

bool SystemPrintTarget::Choose(QWidget* parent) {
    const QPrinterInfo info = DefaultPrinter();
    printer_ = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                             : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    PlaceOnSheet(*printer_);
    QPrintDialog dialog(printer_.get(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    chosen_ = dialog.exec() == QDialog::Accepted;
    // Giving up also drops an earlier choice, whose printer was replaced above.
    if (!chosen_) printer_.reset();
    return chosen_;
}

} // namespace plova
