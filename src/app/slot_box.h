#pragma once
// One of the eighteen slot boxes (numbered 11..16, 21..26, 31..36). A click empties it and makes
// it the box the next file click fills; the main window does both on clicked().

#include <QLineEdit>
#include <QMouseEvent>

namespace plova {

class SlotBox : public QLineEdit {
    Q_OBJECT
public:
    SlotBox(int number, QWidget* parent) : QLineEdit(parent), number_(number) {}
    int number() const { return number_; }

signals:
    void clicked(int number);

protected:
    void mousePressEvent(QMouseEvent* e) override {
        QLineEdit::mousePressEvent(e);
        if (e->button() == Qt::LeftButton) emit clicked(number_);
    }

private:
    int number_;
};

} // namespace plova
