#include "app/print_target.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace plova {

SystemPrintTarget::SystemPrintTarget() = default;
SystemPrintTarget::~SystemPrintTarget() = default;

QPaintDevice* SystemPrintTarget::BeginJob(QString& why) {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty()) info = all.first();
    }
    if (info.isNull()) {
        why = QString::fromUtf8(kNoPrinterText);
        return nullptr;
    }
    // HighResolution: the painter's units are the printer's own dots.
    printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer_->setDocName(QStringLiteral("PLOVA"));
    printer_->setFullPage(true);
    printer_->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (!printer_->isValid()) {
        why = QStringLiteral("プリンタ「%1」で印刷を始められません。").arg(info.printerName());
        printer_.reset();
        return nullptr;
    }
    return printer_.get();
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

} // namespace plova
