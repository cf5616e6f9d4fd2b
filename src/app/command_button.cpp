/*
 * Makes an unmodified Enter click the focused button; accepting the event keeps it from the parent
 * window, and other keys get QPushButton's own handling.
 */
#include "app/command_button.h"

#include <QKeyEvent>

namespace plova {

CommandButton::CommandButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    setAutoDefault(false);
}

void CommandButton::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        e->modifiers() == Qt::NoModifier) {
        click();
        e->accept();
        return;
    }
    QPushButton::keyPressEvent(e);
}

} // namespace plova
