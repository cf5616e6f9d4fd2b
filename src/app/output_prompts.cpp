#include "app/output_prompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace plova {

bool DialogPrompts::OfferPdf(QWidget* parent, const QString& why) {
    QMessageBox ask(QMessageBox::Warning, QString::fromUtf8(kOutputTitle),
                    why + QStringLiteral("\n印刷するページを PDF ファイルに保存しますか？"),
                    QMessageBox::NoButton, parent);
    QPushButton* save = ask.addButton(QStringLiteral("PDF に保存"), QMessageBox::AcceptRole);
    ask.addButton(QStringLiteral("やめる"), QMessageBox::RejectRole);
    ask.setDefaultButton(save);
    ask.exec();
    return ask.clickedButton() == save;
}

QString DialogPrompts::PdfPath(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("PDF ファイルに保存"), suggested,
                                        QStringLiteral("PDF (*.pdf)"));
}

void DialogPrompts::Tell(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QString::fromUtf8(kOutputTitle), text);
}

} // namespace plova
