#include "app/message_reporter.h"

#include <QApplication>
#include <QMessageBox>

namespace plova {

void MessageBoxReporter::Report(std::string_view title, std::string_view text) {
    QMessageBox box(QMessageBox::Warning,
                    QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace plova
