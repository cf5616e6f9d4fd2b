/*
 * Builds a read-only text window with a back button and turns that button, Escape and a frame
 * close into the one signal backRequested; nothing here hides the window, so the receiver of the
 * signal has to.
 */
#include "app/help_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "app/command_button.h"
#include "app/twips.h"

namespace plova {

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), back_(new CommandButton("戻る", this)),
      text_(new QPlainTextEdit(this)) {
    const ScreenTwips t = CurrentScreenTwips();
    setWindowTitle(QStringLiteral("PLOVAの使い方"));
    resize(t.Size(9885, 7425));
    back_->setGeometry(t.Rect(1560, 0, 975, 375));
    text_->setGeometry(t.Rect(0, 360, 9900, 7100));
    text_->setReadOnly(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabOrder(back_, text_);
    connect(back_, &QPushButton::clicked, this, &HelpWindow::backRequested);
}

void HelpWindow::Open() {
    show();
    back_->setFocus();
}

// Closing through the frame goes back, as the back button does.
void HelpWindow::closeEvent(QCloseEvent* e) {
    // An ignored close event leaves the window open, so it can be hidden and shown again by
    // Open().
    e->ignore();
    emit backRequested();
}

void HelpWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        emit backRequested();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace plova
