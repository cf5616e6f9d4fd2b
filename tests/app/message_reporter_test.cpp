#include "app/message_reporter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

namespace plova {
namespace {

// The box titles are the messages' own: a leading blank for the first four slots, nothing at
// all for slots E and F (not the program's name in its place).
TEST(MessageBoxReporter, TheBoxCarriesTheMessagesTitleExactlyAndOneOk) {
    for (const char* title : {" 1st Format Data Error", " 4th Graph Data Error", ""}) {
        SCOPED_TRACE(title);
        MessageBoxReporter reporter;
        QString shownTitle, shownText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        reporter.onShown = [&](QMessageBox& box) {
            shownTitle = box.windowTitle();
            shownText = box.text();
            icon = box.icon();
            buttons = int(box.buttons().size());
            if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->click();
        };
        reporter.Report(title, "XMN が範囲外です。描画を継続します。");
        EXPECT_EQ(shownTitle, QString::fromUtf8(title));
        EXPECT_EQ(shownText, "XMN が範囲外です。描画を継続します。");
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_EQ(buttons, 1);
    }
}

} // namespace
} // namespace plova
