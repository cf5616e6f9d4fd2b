#pragma once
// Where "印刷" sends the page: the system's default printer, or in tests anything that can be
// painted on. A job is begun, drawn on with a painter (a new page where the device has one),
// ended.

#include <QPaintDevice>
#include <QString>
#include <memory>

class QPrinter;
class QWidget;

namespace plova {

// Said when the system has no printer at all.
inline constexpr char kNoPrinterText[] = "プリンタが見つかりません。";

class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // Starts a job named `title`: the device to paint on (A4, full page, origin at the sheet's
    // top-left corner, at the device's own resolution), or nullptr with `why`, a sentence for
    // the user, when there is no printer or the job cannot start.
    virtual QPaintDevice* BeginJob(const QString& title, QString& why) = 0;
    // The next sheet of the job; false when the device has no further pages.
    virtual bool NewPage() { return false; }
    // The painter on the device has ended; false with `why` when the job did not go out.
    virtual bool EndJob(QString& why) = 0;
    // The print system's queue the next job goes to; empty when there is none to ask.
    virtual QString QueueName() const { return {}; }
    // Lets the user choose the printer, copies and sides for the next job; false when the user
    // gave up.
    virtual bool Choose(QWidget* parent) {
        (void)parent;
        return true;
    }
};

// The system's default printer (the first one there is when none is the default), or the one
// chosen in the print dialog for the next job.
class SystemPrintTarget final : public PrintTarget {
public:
    SystemPrintTarget();
    ~SystemPrintTarget() override;
    QPaintDevice* BeginJob(const QString& title, QString& why) override;
    bool NewPage() override;
    bool EndJob(QString& why) override;
    QString QueueName() const override;
    bool Choose(QWidget* parent) override;

private:
    std::unique_ptr<QPrinter> printer_;
    bool chosen_ = false; // printer_ holds the dialog's choice for the next job
};

// A printer page placed from the sheet's edge: A4, full page, no margins, whatever margins the
// queue or Qt's defaults would add.
void PlaceOnSheet(QPrinter& printer);

} // namespace plova
