#pragma once
// The program's name, version and the libraries it is built on, with their licences.

#include <QIcon>
#include <QString>

class QWidget;

namespace plova {

// The text of the About box (rich text).
QString AboutText();
// Shows the About box, with a button for Qt's own.
void ShowAboutBox(QWidget* parent);
// The program's icon (share/icons/plova.svg, built in; the installed theme's where there is one).
QIcon ProgramIcon();

} // namespace plova
