#include "app/virtual_canvas_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>

namespace plova {

VirtualCanvasWindow::VirtualCanvasWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Virtual Canvas"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VirtualCanvasWindow::ShowPicture(const QImage& picture) {
    picture_ = picture;
    if (!isVisible()) return;
    repaint();
    // Let the window system put it on the screen; the user's input waits until the pass ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void VirtualCanvasWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!picture_.isNull()) p.drawImage(0, 0, picture_);
}

} // namespace plova

namespace plova {

// Only the drawing hides it: it stays up while the slots are drawn.
void VirtualCanvasWindow::closeEvent(QCloseEvent* e) {
    e->ignore();
}

} // namespace plova
