#pragma once
// Where "印刷" sends the page: the system's default printer, or in tests anything that can be
// painted on. A job is one page: begun, drawn on with a painter, ended.

#include <QPaintDevice>
#include <QString>
#include <memory>

class QPrinter;

namespace plova {

// Said when the system has no printer at all.
inline constexpr char kNoPrinterText[] = "プリンタが見つかりません。";

class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // Starts a one-page job: the device to paint the page on (A4, full page, origin at the
    // sheet's top-left corner, at the device's own resolution), or nullptr with `why`, a
    // sentence for the user, when there is no printer or the job cannot start.
    virtual QPaintDevice* BeginJob(QString& why) = 0;
    // The painter on the device has ended; false with `why` when the job did not go out.
    virtual bool EndJob(QString& why) = 0;
};

// The system's default printer (the first one there is when none is the default).
class SystemPrintTarget final : public PrintTarget {
public:
    SystemPrintTarget();
    ~SystemPrintTarget() override;
    QPaintDevice* BeginJob(QString& why) override;
    bool EndJob(QString& why) override;

private:
    std::unique_ptr<QPrinter> printer_;
};

} // namespace plova
