#pragma once
// "Virtual Canvas": shown while the screen drawing runs, so that the user sees the series appear.

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

namespace plova {

class VirtualCanvasWindow : public QWidget {
    Q_OBJECT
public:
    explicit VirtualCanvasWindow(QWidget* parent = nullptr);

    // Shows the picture now; paints at most every few hundredths of a second, since a page may
    // report tens of thousands of markers.
    void ShowPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage picture_;
    QElapsedTimer sincePaint_;
};

} // namespace plova
