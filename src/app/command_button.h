#pragma once
// A push button that Enter also presses while it has the focus, as Space does.

#include <QPushButton>

namespace plova {

class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace plova
