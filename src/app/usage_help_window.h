#pragma once
// The help window "PLOVAの使い方": shows the usage notes of plova.txt and prints them with a line
// wrap of our own. The wrap and the paging are a pure computation (plova::help::LayoutHelpPrint),
// so they are tested without a printer.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPlainTextEdit;
class QPushButton;

namespace plova {

class OutputPrompts;
class PrintQueues;
class PrintTarget;

namespace help {

// The print rules of the help text, in mm on the printable page.
inline constexpr double kLeftMm = 15.0;     // left edge of every printed line
inline constexpr double kTopMm = 20.0;      // top of the first line of a page
inline constexpr double kPageEndMm = 277.0; // a page ends after a line that ends below this
inline constexpr double kWrapMm = 180.0;    // a piece is cut once it is this wide
inline constexpr int kFirstPieceChars = 50; // a piece is never cut shorter than this

// One printed line: the top-left corner of its text (mm) and the text.
struct PrintedLine {
    double xMm = 0;
    double yMm = 0;
    QString text;
};
using PrintedPage = std::vector<PrintedLine>;

// Width of a text as printed, in mm.
using WidthMm = std::function<double(const QString&)>;

// Cuts every line of the help file into pieces and lays them out one under the other, lineMm
// apart, starting a new page after a line that ends below kPageEndMm. A piece holds at least
// kFirstPieceChars characters (or the whole rest of the line) and grows a character at a time
// until it is the whole rest or its width reaches kWrapMm; the character that reaches it stays.
// Characters are code points, never halves of a surrogate pair. There is always one page.
std::vector<PrintedPage> LayoutHelpPrint(const QStringList& lines, const WidthMm& widthMm,
                                         double lineMm);

// The places plova.txt is looked for, in this order: beside the executable (a portable
// install), ../share/plova/ from the executable's folder (an installed tree moved as a whole),
// the configured install prefix's share folder, the source tree's share folder (development),
// and last the copy built into the program as a resource.
QStringList HelpFileCandidates();
inline constexpr const char* kBuiltInHelp = ":/plova/plova.txt";

// The help file's lines, or a message (in Japanese, naming the path) saying why there are none.
struct HelpFile {
    QString path;
    QStringList lines;
    std::optional<QString> error;
};
// Reads the first candidate that exists. Bytes are decoded as UTF-8 when they are valid UTF-8,
// otherwise as CP932. A line ends at CR LF, a lone CR or a lone LF.
HelpFile ReadHelpFile(const QStringList& candidates);
// Splits decoded text into lines as above; a line end after the last line adds no empty line.
QStringList SplitHelpLines(const QString& text);

// Prints the pages on a device that is not yet painted on, with the print font, in the
// device's own units. False when the device cannot be painted on (a job that cannot start).
bool PaintHelpPages(QPagedPaintDevice& device, const QStringList& lines);
// The same on any device; newPage() moves it on to the next sheet.
bool PaintHelpPages(QPaintDevice& device, const QStringList& lines,
                    const std::function<bool()>& newPage);

} // namespace help

class UsageHelpWindow : public QWidget {
    Q_OBJECT
public:
    // `candidates` are the paths tried for plova.txt (tests give their own).
    explicit UsageHelpWindow(QWidget* parent = nullptr,
                             QStringList candidates = help::HelpFileCandidates());
    ~UsageHelpWindow() override;

    // Open help: re-reads plova.txt into the text box (replacing what it held) and shows the
    // window. The caller hides the main window.
    void Open();

    QPlainTextEdit* textBox() const { return textBox_; }
    QPushButton* printButton() const { return printButton_; }
    QPushButton* backButton() const { return backButton_; }
    QPushButton* aboutButton() const { return aboutButton_; }
    // Where "印刷" prints and who answers its questions (the system's printer and dialogs
    // unless given); both outlive the window.
    void SetOutput(PrintTarget* printer, OutputPrompts* prompts);
    void Print();

signals:
    // "戻る", closing the window through its frame or Escape: the window is hidden and the
    // main window is to be shown again.
    void backRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Back();
    bool OfferPdf(const QStringList& lines, const QString& why);
    int Twips(double twips, bool vertical) const;

    QStringList candidates_;
    QPlainTextEdit* textBox_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* aboutButton_ = nullptr;
    PrintTarget* printer_ = nullptr;
    OutputPrompts* prompts_ = nullptr;
    // The system's, made at the first print when none was given.
    std::unique_ptr<PrintQueues> ownQueues_;
    std::unique_ptr<PrintTarget> ownSystem_, ownPrinter_;
    std::unique_ptr<OutputPrompts> ownPrompts_;
};

} // namespace plova
