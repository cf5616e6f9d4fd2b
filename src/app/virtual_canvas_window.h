#pragma once
// "Virtual Canvas": shown while the screen drawing runs, so that the user sees the series appear.

#include <QImage>
#include <QWidget>

namespace plova {

class VirtualCanvasWindow : public QWidget {
    Q_OBJECT
public:
    explicit VirtualCanvasWindow(QWidget* parent = nullptr);

    // Shows the picture now, while the drawing still runs.
    void ShowPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QImage picture_;
};

} // namespace plova
