/*
 * Builds the About box text, shows it in a modal dialog and supplies the program's icon, which the
 * dialog also uses.
 */
#include "app/about_box.h"

#include <zlib.h>

#include <QMessageBox>
#include <QPushButton>
#include <QtGlobal>

#ifndef PLOVA_VERSION
// Used when the build defines no version; a replacement must also be a string literal, since
// QStringLiteral takes it below.
#define PLOVA_VERSION "1.04"
#endif

namespace plova {

QString AboutText() {
    // The three values go in with one arg() call, in the order %1, %2, %3, so a percent sign
    // inside a value is not taken for a place marker.
    return QStringLiteral("<p><b>ＰＬＯＶＡ １．０４</b>（版 %1）</p>"
                          "<p>テキストファイルの数値データから印刷用のグラフを作ります。</p>"
                          "<p>使っているライブラリと、そのライセンス:</p><ul>"
                          "<li>Qt %2 — GNU LGPL v3</li>"
                          "<li>zlib %3 — zlib License</li>"
                          "<li>libcups (CUPS) — Apache License 2.0</li>"
                          "<li>libxcb — MIT License</li>"
                          "<li>IPA フォント（描画の明朝・ゴシック）— IPA Font License v1.0</li>"
                          "</ul>")
        .arg(QStringLiteral(PLOVA_VERSION), QString::fromLatin1(qVersion()),
             QStringLiteral(ZLIB_VERSION));
}

void ShowAboutBox(QWidget* parent) {
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("PLOVA について"));
    box.setIconPixmap(ProgramIcon().pixmap(64, 64));
    box.setTextFormat(Qt::RichText);
    box.setText(AboutText());
    QPushButton* qt = box.addButton(QStringLiteral("Qt について"), QMessageBox::HelpRole);
    box.addButton(QMessageBox::Ok);
    box.exec();
    // exec() returns once the box is closed, so Qt's own box opens after it, not on top.
    if (box.clickedButton() == qt) QMessageBox::aboutQt(parent);
}

QIcon ProgramIcon() {
    return QIcon::fromTheme(QStringLiteral("plova"), QIcon(QStringLiteral(":/icons/plova.svg")));
}

} // namespace plova
