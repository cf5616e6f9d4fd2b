/*
 * Puts the output commands' questions and failure notes to the user in modal dialogs, each call
 * returning once the user has answered.
 */
#include "app/output_prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "app/save_page.h"

namespace plova {

bool DialogPrompts::OfferPdf(QWidget* parent, const QString& why) {
    QMessageBox ask(QMessageBox::Warning, QString::fromUtf8(kOutputTitle),
                    why + QStringLiteral("\n印刷するページを PDF ファイルに保存しますか？"),
                    QMessageBox::NoButton, parent);
    QPushButton* save = ask.addButton(QStringLiteral("PDF に保存"), QMessageBox::AcceptRole);
    ask.addButton(QStringLiteral("やめる"), QMessageBox::RejectRole);
    ask.setDefaultButton(save);
    ask.exec();
    // Only the save button counts as yes. Leaving the box with Esc counts as the reject button, so
    // it gives false.
    return ask.clickedButton() == save;
}

QString DialogPrompts::PdfPath(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("PDF ファイルに保存"), suggested,
                                        QStringLiteral("PDF (*.pdf)"));
}

void DialogPrompts::Tell(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QString::fromUtf8(kOutputTitle), text);
}

// A name typed without an ending gets the chosen filter's, as users of other programs expect.
QString DialogPrompts::SavePagePath(QWidget* parent, const QString& suggested) {
    // Filled by the dialog with the filter the user picked.
    QString filter;
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("ページを保存"), suggested,
                                                SaveFilters().join(QStringLiteral(";;")), &filter);
    // A name such as "page" gets the filter's ending, while "page.v2" already has the suffix "v2"
    // and stays as typed, for SavePage to accept or refuse.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + FilterExtension(filter);
    return path;
}

} // namespace plova
