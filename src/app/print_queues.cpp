/*
 * Wraps a print target with checks of its CUPS queue before and after the job, so that a refused
 * print comes back as a failure with a reason. BeginJob asks for the queue's state and notes the
 * highest job number; EndJob hands the job over and then looks for a newer one with the same
 * title. An empty reason means no objection throughout, and a queue that cannot be looked up does
 * not block the print.
 */
#include "app/print_queues.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace plova {

// Not accepting is tested before stopped, so a queue that is both gets the first text. The queue's
// own message is added only to a refusal.
QString RefusalBefore(const QString& queue, const QueueState& state) {
    if (!state.known) return {};
    QString why;
    if (!state.accepting)
        why = QStringLiteral("プリンタ「%1」は印刷を受け付けていません。").arg(queue);
    else if (state.stopped)
        why = QStringLiteral("プリンタ「%1」は停止しています。").arg(queue);
    else
        return {};
    if (!state.message.isEmpty()) why += QStringLiteral("（%1）").arg(state.message);
    return why;
}

// Waiting, printing and finished jobs fall to the default and give an empty text, which EndJob
// takes as success.
QString RefusalAfter(const QString& queue, const JobReport& job) {
    QString why;
    switch (job.state) {
    case JobState::Missing:
        why = QStringLiteral("プリンタ「%1」が印刷を受け付けませんでした。").arg(queue);
        break;
    case JobState::Held:
        why = QStringLiteral("プリンタ「%1」は印刷を止めています。").arg(queue);
        break;
    case JobState::Failed:
        why = QStringLiteral("プリンタ「%1」で印刷が中止されました。").arg(queue);
        break;
    default:
        return {};
    }
    if (!job.message.isEmpty()) why += QStringLiteral("（%1）").arg(job.message);
    return why;
}

QPaintDevice* QueueCheckedTarget::BeginJob(const QString& title, QString& why) {
    queue_ = inner_.QueueName();
    title_ = title;
    if (!queue_.isEmpty()) {
        why = RefusalBefore(queue_, queues_.State(queue_));
        if (!why.isEmpty()) {
            // With the name cleared, EndJob has no queue to check.
            queue_.clear();
            return nullptr;
        }
        // Read before the job exists, so that any higher number belongs to a later job: if this
        // gives 41, the search starts at 42.
        lastJob_ = queues_.LastJob(queue_);
    }
    return inner_.BeginJob(title, why);
}

bool QueueCheckedTarget::EndJob(QString& why) {
    // The job has to be handed over first; until then there is nothing in the queue to look for.
    if (!inner_.EndJob(why)) return false;
    if (queue_.isEmpty()) return true;
    why = RefusalAfter(queue_, queues_.JobAfter(queue_, lastJob_, title_));
    queue_.clear();
    return why.isEmpty();
}

namespace {

// libcups is opened when a queue is first asked about, not linked: it brings some twenty
// libraries (TLS, Kerberos, Avahi) whose loading every `plova render` and `plova check` paid
// for. Qt's own print support opens it the same way. Without it no queue is known, and a print
// goes out unchecked as it would to a queue that is not CUPS's.
struct Cups {
    // decltype takes only the types from the header and does not use the functions, so no link to
    // the library arises.
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsGetJobs) getJobs = nullptr;
    decltype(&cupsFreeJobs) freeJobs = nullptr;

    // Built on first use and kept, so a failed load is remembered too and not tried again.
    static const Cups& Get() {
        static const Cups cups;
        return cups;
    }
    // All five are needed; a library lacking one of them is treated as absent.
    bool loaded() const { return getNamedDest && freeDests && getOption && getJobs && freeJobs; }

private:
    Cups() {
        // The handle is never closed, as the pointers lead into the library for the rest of the
        // run.
        void* lib = ::dlopen("libcups.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!lib) return;
        Load(lib, "cupsGetNamedDest", getNamedDest);
        Load(lib, "cupsFreeDests", freeDests);
        Load(lib, "cupsGetOption", getOption);
        Load(lib, "cupsGetJobs", getJobs);
        Load(lib, "cupsFreeJobs", freeJobs);
    }
    template <class F> static void Load(void* lib, const char* name, F& to) {
        to = reinterpret_cast<F>(::dlsym(lib, name));
    }
};

// Owns one queue record, null when the library is absent or the queue is unknown. Option reads
// through `dest`, so callers test it first; the text it returns is a copy that outlives the
// record.
struct Dest {
    cups_dest_t* dest = nullptr;
    explicit Dest(const QString& queue) {
        if (Cups::Get().loaded())
            dest = Cups::Get().getNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
    }
    ~Dest() {
        if (dest) Cups::Get().freeDests(1, dest);
    }
    QString Option(const char* name) const {
        const char* v = Cups::Get().getOption(name, dest->num_options, dest->options);
        return v ? QString::fromUtf8(v) : QString();
    }
};

struct Jobs {
    cups_job_t* jobs = nullptr;
    int count = 0;
    explicit Jobs(const QString& queue) {
        // The 1 limits the list to the user's own jobs. Finished ones are asked for as well, since
        // a job may be done or aborted before the first look.
        if (Cups::Get().loaded())
            count = Cups::Get().getJobs(&jobs, queue.toUtf8().constData(), 1, CUPS_WHICHJOBS_ALL);
    }
    ~Jobs() {
        if (jobs) Cups::Get().freeJobs(count, jobs);
    }
};

JobState StateOf(ipp_jstate_t s) {
    switch (s) {
    case IPP_JSTATE_PENDING:
        return JobState::Waiting;
    case IPP_JSTATE_PROCESSING:
        return JobState::Printing;
    case IPP_JSTATE_HELD:
    case IPP_JSTATE_STOPPED:
        return JobState::Held;
    case IPP_JSTATE_COMPLETED:
        return JobState::Done;
    default:
        return JobState::Failed; // canceled, aborted
    }
}

} // namespace

QueueState CupsQueues::State(const QString& queue) {
    QueueState s;
    Dest d(queue);
    if (!d.dest) return s;
    s.known = true;
    // Only an explicit "false" counts as refusing; a queue that does not report the option is
    // taken to accept jobs.
    s.accepting = d.Option("printer-is-accepting-jobs") != QStringLiteral("false");
    s.stopped = d.Option("printer-state") == QStringLiteral("5"); // IPP_PSTATE_STOPPED
    s.message = d.Option("printer-state-message");
    return s;
}

int CupsQueues::LastJob(const QString& queue) {
    Jobs j(queue);
    // Stays 0 when the list is empty or could not be read, as a negative count skips the loop.
    // Jobs 12, 15 and 9 give 15.
    int last = 0;
    for (int i = 0; i < j.count; ++i) last = std::max(last, j.jobs[i].id);
    return last;
}

// Looks about every 100 ms while the job is waiting or printing, and stops once more than 1500 ms
// have passed. A job still on its way is then returned as such, which RefusalAfter does not object
// to. The calling thread sleeps in between.
JobReport CupsQueues::JobAfter(const QString& queue, int after, const QString& title) {
    // The scheduler turns a job away at once, or a filter fails it within moments; a job still
    // waiting after that is on its way.
    QElapsedTimer waited;
    waited.start();
    JobReport report;
    for (;;) {
        // Cleared on each round so that a state from the round before cannot survive when the job
        // is no longer listed.
        report = {};
        Jobs j(queue);
        for (int i = 0; i < j.count; ++i) {
            const cups_job_t& job = j.jobs[i];
            // A job without a title is accepted on its number alone.
            if (job.id <= after || (job.title && QString::fromUtf8(job.title) != title)) continue;
            report.state = StateOf(job.state);
            break;
        }
        const bool onItsWay =
            report.state == JobState::Waiting || report.state == JobState::Printing;
        if (!onItsWay || waited.elapsed() > 1500) break;
        QThread::msleep(100);
    }
    if (report.state == JobState::Missing || report.state == JobState::Failed) {
        // The explanation comes from the queue, looked up afresh after the failure; a held job
        // gets none.
        const Dest d(queue);
        if (d.dest) report.message = d.Option("printer-state-message");
    }
    return report;
}

} // namespace plova
