#pragma once
// One of the eighteen slot boxes (numbered 11..16, 21..26, 31..36). A click empties it and makes
// it the box the next file click fills; the main window does both on clicked(). Files dropped
// on it are handed to the main window, which puts the first into this box.

#include <QLineEdit>
#include <QMouseEvent>
#include <QStringList>

namespace plova {

// The local files among dropped data (folders and remote addresses are left out).
QStringList DroppedFiles(const QMimeData* data);

class SlotBox : public QLineEdit {
    Q_OBJECT
public:
    SlotBox(int number, QWidget* parent) : QLineEdit(parent), number_(number) {}
    int number() const { return number_; }

signals:
    void clicked(int number);
    void filesDropped(int number, const QStringList& paths);

protected:
    void mousePressEvent(QMouseEvent* e) override {
        QLineEdit::mousePressEvent(e);
        if (e->button() == Qt::LeftButton) emit clicked(number_);
    }
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    int number_;
};

} // namespace plova
