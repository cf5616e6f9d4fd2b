#pragma once
// A job sent to a queue that refuses it is lost without a word unless someone asks: Qt's
// printer reports no error when the print system turns the job away. So the queue is asked
// whether it takes jobs before the page is drawn, and after the job was handed over whether a
// job arrived and how it stands.

#include <QString>

#include "app/print_target.h"

namespace plova {

struct QueueState {
    bool known = false;    // the print system answered for this queue
    bool accepting = true; // it takes new jobs
    bool stopped = false;  // it holds the jobs it took
    QString message;       // what the print system says about it, if anything
};

enum class JobState { Missing, Waiting, Printing, Held, Done, Failed };

struct JobReport {
    JobState state = JobState::Missing;
    QString message;
};

// The print system, as far as the printing needs it (CUPS on this platform, tests their own).
class PrintQueues {
public:
    virtual ~PrintQueues() = default;
    virtual QueueState State(const QString& queue) = 0;
    // This user's newest job id on the queue, taken before a job is handed over (0: none).
    virtual int LastJob(const QString& queue) = 0;
    // This user's first job on the queue after `after` named `title`.
    virtual JobReport JobAfter(const QString& queue, int after, const QString& title) = 0;
};

// The sentence for the user when the queue will not print, empty when it will.
QString RefusalBefore(const QString& queue, const QueueState& state);
// The sentence for the user when the job did not go out, empty when it did.
QString RefusalAfter(const QString& queue, const JobReport& job);

// A print target whose queue is asked before and after each job.
class QueueCheckedTarget final : public PrintTarget {
public:
    QueueCheckedTarget(PrintTarget& inner, PrintQueues& queues) : inner_(inner), queues_(queues) {}
    QPaintDevice* BeginJob(const QString& title, QString& why) override;
    bool NewPage() override { return inner_.NewPage(); }
    bool EndJob(QString& why) override;
    QString QueueName() const override { return inner_.QueueName(); }
    bool Choose(QWidget* parent) override { return inner_.Choose(parent); }

private:
    PrintTarget& inner_;
    PrintQueues& queues_;
    QString queue_, title_;
    int lastJob_ = 0;
};

// The CUPS scheduler through libcups.
class CupsQueues final : public PrintQueues {
public:
    QueueState State(const QString& queue) override;
    int LastJob(const QString& queue) override;
    JobReport JobAfter(const QString& queue, int after, const QString& title) override;
};

} // namespace plova
