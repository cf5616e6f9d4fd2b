#include "app/message_reporter.h"

#include <QApplication>
#include <QShowEvent>
#include <QTimer>

#include "app/native_title.h"

namespace plova {

namespace {
class ReportBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // The native window exists and is not yet mapped: an empty title goes out empty.
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        ClearNativeTitle(*this);
    }
};
} // namespace

void MessageBoxReporter::Report(std::string_view title, std::string_view text) {
    ReportBox box(QMessageBox::Warning,
                  QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::Ok, QApplication::activeWindow());
    if (onShown) QTimer::singleShot(0, &box, [this, &box] { onShown(box); });
    box.exec();
}

} // namespace plova
