#include "app/print_queues.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/usage_help_window.h"
#include "app_test_support.h"
#include "output_fakes.h"

namespace plova {
namespace {

class HelpPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStringList lines;
        for (int i = 0; i < 250; ++i) lines << QStringLiteral("%1 行目 PLOVAの使い方").arg(i);
        help_ = dir_.filePath("plova.txt");
        test::WriteFile(help_, lines.join("\r\n").toUtf8());
        window_ = std::make_unique<UsageHelpWindow>(nullptr, QStringList{help_});
        printer_.queue = QStringLiteral("office");
        window_->SetOutput(&checked_, &prompts_);
    }
    QTemporaryDir dir_;
    QString help_;
    test::ImagePrinter printer_;
    test::FakeQueues queues_;
    QueueCheckedTarget checked_{printer_, queues_};
    test::AnsweringPrompts prompts_;
    std::unique_ptr<UsageHelpWindow> window_;
};

// The help print goes through the same print target as the page: the queue is asked, and the
// text stands from the sheet's edge, 15 mm in and 20 mm down, at the device's own dots.
TEST_F(HelpPrintTest, PrintsOnThePrintTargetFromTheSheetsEdge) {
    window_->Print();
    EXPECT_EQ(queues_.asked, QStringList{"office"});
    EXPECT_EQ(queues_.jobAsked.second, "PLOVAの使い方");
    ASSERT_EQ(printer_.ended, 1);
    EXPECT_EQ(printer_.newPages, 2) << "250 lines on three sheets";
    EXPECT_EQ(window_->printButton()->text(), "再印刷");
    EXPECT_TRUE(prompts_.offers.isEmpty());
    // The ink's top-left corner on the 60-dpi sheet.
    const QImage& page = printer_.page;
    int left = page.width(), top = page.height();
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    EXPECT_NEAR(left, 15.0 * 60 / 25.4, 2.0);
    EXPECT_NEAR(top, 20.0 * 60 / 25.4, 3.0);
}

TEST_F(HelpPrintTest, ARefusingQueueOffersThePdfAndTheCaptionStays) {
    queues_.state.accepting = false;
    prompts_.savePdf = true;
    prompts_.path = dir_.filePath("help.pdf");
    window_->Print();
    EXPECT_EQ(printer_.begun, 0);
    ASSERT_EQ(prompts_.offers.size(), 1);
    EXPECT_EQ(prompts_.offers[0], "プリンタ「office」は印刷を受け付けていません。");
    EXPECT_TRUE(test::ReadFile(prompts_.path).startsWith("%PDF"));
    EXPECT_EQ(window_->printButton()->text(), "再印刷") << "saved counts as printed";

    queues_.state.accepting = true;
    queues_.job.state = JobState::Missing;
    prompts_ = test::AnsweringPrompts();
    window_->Print();
    ASSERT_EQ(prompts_.offers.size(), 1);
    EXPECT_EQ(prompts_.offers[0], "プリンタ「office」が印刷を受け付けませんでした。");
}

// Qt's default page layout has margins of its own; a page placed on the sheet has none.
TEST(PlaceOnSheet, NoMarginsWhateverTheDefaultsAdd) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageMargins(QMarginsF(3.5, 3.5, 3.5, 3.5), QPageLayout::Millimeter);
    PlaceOnSheet(printer);
    EXPECT_TRUE(printer.fullPage());
    EXPECT_EQ(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(0, 0, 0, 0));
    EXPECT_EQ(printer.pageRect(QPrinter::DevicePixel), printer.paperRect(QPrinter::DevicePixel));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
}

TEST(QueueRefusal, AnUnknownQueueOrAJobOnItsWayIsNoRefusal) {
    EXPECT_TRUE(RefusalBefore("q", QueueState{false, false, true, {}}).isEmpty());
    EXPECT_TRUE(RefusalBefore("q", QueueState{true, true, false, {}}).isEmpty());
    EXPECT_EQ(RefusalBefore("q", QueueState{true, false, true, QStringLiteral("off")}),
              "プリンタ「q」は印刷を受け付けていません。（off）")
        << "rejecting is said before stopped";
    for (JobState s : {JobState::Waiting, JobState::Printing, JobState::Done})
        EXPECT_TRUE(RefusalAfter("q", {s, {}}).isEmpty());
}

// libcups is opened on first use: asking after a queue that does not exist (with or without a
// scheduler on the machine) finds none and no jobs, rather than failing.
TEST(CupsQueues, AnAbsentQueueIsUnknown) {
    CupsQueues queues;
    const QString queue = QStringLiteral("plova-test-no-such-queue");
    EXPECT_FALSE(queues.State(queue).known);
    EXPECT_EQ(queues.LastJob(queue), 0);
}

} // namespace
} // namespace plova
