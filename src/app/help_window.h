#pragma once
// "PLOVAの使い方": the usage notes. For now the window and its way back; the text and its
// printing are filled in by Open() and the print button later.

#include <QWidget>

class QPlainTextEdit;

namespace plova {

class CommandButton;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the window with the help text put in afresh.
    virtual void Open();
    CommandButton* backButton() const { return back_; }
    QPlainTextEdit* textBox() const { return text_; }

signals:
    void backRequested();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    CommandButton* back_;
    QPlainTextEdit* text_;
};

} // namespace plova
