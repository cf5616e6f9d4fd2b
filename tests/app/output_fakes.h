#pragma once
// Stand-ins for the printer and the questions to the user, shared by the window tests.

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "app/output_prompts.h"
#include "app/print_queues.h"
#include "app/print_target.h"

namespace plova::test {

// A printer that prints on an image at 60 dpi, or has no printer at all.
class ImagePrinter final : public PrintTarget {
public:
    QPaintDevice* BeginJob(const QString& jobTitle, QString& why) override {
        ++begun;
        title = jobTitle;
        if (missing) {
            why = QStringLiteral("プリンタが見つかりません。");
            return nullptr;
        }
        page = QImage(496, 702, QImage::Format_RGB32); // 210.03 x 297.04 mm
        page.fill(Qt::white);
        page.setDotsPerMeterX(2362); // 60 dpi
        page.setDotsPerMeterY(2362);
        return &page;
    }
    bool NewPage() override {
        ++newPages;
        return true;
    }
    bool EndJob(QString&) override {
        ++ended;
        if (atEnd) atEnd();
        return true;
    }
    QString QueueName() const override { return queue; }
    bool Choose(QWidget*) override {
        ++dialogs;
        return choose;
    }
    bool missing = false;
    bool choose = true; // what the user does in the print dialog
    QString queue;      // the queue the print system would be asked about
    QString title;
    int begun = 0, ended = 0, newPages = 0, dialogs = 0;
    QImage page;
    std::function<void()> atEnd; // looks at the window while the job is still open
};

class AnsweringPrompts final : public OutputPrompts {
public:
    bool OfferPdf(QWidget*, const QString& why) override {
        offers << why;
        if (onOffer) std::exchange(onOffer, nullptr)(); // once: a nested question asks no more
        return savePdf;
    }
    QString PdfPath(QWidget*, const QString&) override { return path; }
    void Tell(QWidget*, const QString& text) override {
        told << text;
        if (onTell) onTell();
    }
    QString SavePagePath(QWidget*, const QString& suggested) override {
        suggestedSave = suggested;
        return savePath;
    }
    bool savePdf = false;
    QString path;
    QString savePath, suggestedSave;
    QStringList offers, told;
    std::function<void()> onOffer; // what the user does while the question is up
    std::function<void()> onTell;  // ... or while a message is up
};

// A print system whose queues and jobs stand as the test says.
class FakeQueues final : public PrintQueues {
public:
    QueueState State(const QString& queue) override {
        asked << queue;
        return state;
    }
    int LastJob(const QString&) override { return lastJob; }
    JobReport JobAfter(const QString&, int after, const QString& title) override {
        jobAsked = {after, title};
        return job;
    }
    QueueState state{true, true, false, {}};
    JobReport job{JobState::Done, {}};
    int lastJob = 41;
    std::pair<int, QString> jobAsked{-1, {}};
    QStringList asked;
};

} // namespace plova::test
