#include "app/virtual_canvas_window.h"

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
    if (sincePaint_.isValid() && sincePaint_.elapsed() < 40) return;
    repaint();
    // Let the window system put it on the screen; the user's input waits until the pass ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sincePaint_.start();
}

void VirtualCanvasWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!picture_.isNull()) p.drawImage(0, 0, picture_);
}

} // namespace plova
