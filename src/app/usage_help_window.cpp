#include "app/usage_help_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <algorithm>
#include <string_view>

#include "app/about_box.h"
#include "app/output_commands.h"
#include "app/output_prompts.h"
#include "app/print_queues.h"
#include "app/print_target.h"
#include "model/text_codec.h"
#include "render/fonts.h"

namespace plova {

namespace help {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kTwipsPerInch = 1440.0;

// The print font is "ＭＳ 明朝" (or its stand-in) with a cell 36 dots high and 24 dots wide on
// average, weight 500, counted in dots of a 360-dpi printer (2.54 by 1.69 mm). Kept in mm so
// that today's 600- and 1200-dpi devices print it at the same size: in their own dots it would
// be too small to read, and 50 characters would no longer reach 180 mm.
constexpr double kFontReferenceDpi = 360.0;
constexpr double kFontCellWidthDots = 24.0;
constexpr char kPrintFace[] = "ＭＳ 明朝";

QString FromCodePoints(const QList<uint>& cps, qsizetype from, qsizetype count) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData() + from), count);
}

QString NotFoundText(const QStringList& candidates) {
    QString s =
        QStringLiteral("ヘルプファイル plova.txt が見つかりません。次の場所を探しました。\n");
    for (const QString& c : candidates)
        s += QStringLiteral("  ") + QDir::toNativeSeparators(c) + '\n';
    s += QStringLiteral("plova.txt をこのどれかに置いて、もう一度開いて下さい。");
    return s;
}

} // namespace

std::vector<PrintedPage> LayoutHelpPrint(const QStringList& lines, const WidthMm& widthMm,
                                         double lineMm) {
    std::vector<PrintedPage> pages(1);
    double y = kTopMm;
    bool pageFull = false;
    auto put = [&](QString text) {
        // The next page is begun only when a line follows, so a file that ends right after a
        // full page prints no blank page.
        if (pageFull) {
            pages.emplace_back();
            y = kTopMm;
            pageFull = false;
        }
        pages.back().push_back({kLeftMm, y, std::move(text)});
        y += lineMm;
        if (y > kPageEndMm) pageFull = true;
    };
    for (const QString& line : lines) {
        const QList<uint> cps = line.toUcs4();
        const qsizetype len = cps.size();
        qsizetype start = 0;
        do {
            const qsizetype rest = len - start;
            qsizetype n = std::min<qsizetype>(kFirstPieceChars, rest);
            while (n < rest && widthMm(FromCodePoints(cps, start, n)) < kWrapMm) ++n;
            put(FromCodePoints(cps, start, n));
            start += n;
        } while (start < len);
    }
    return pages;
}

QStringList HelpFileCandidates() {
    QStringList c;
    if (QCoreApplication::instance()) {
        const QDir exeDir(QCoreApplication::applicationDirPath());
        c << exeDir.filePath(QStringLiteral("plova.txt"));
        // An installed tree moved elsewhere as a whole still finds its share folder.
        c << QDir::cleanPath(exeDir.filePath(QStringLiteral("../share/plova/plova.txt")));
    }
#ifdef PLOVA_HELP_INSTALLED
    c << QStringLiteral(PLOVA_HELP_INSTALLED);
#endif
#ifdef PLOVA_HELP_SOURCE
    c << QStringLiteral(PLOVA_HELP_SOURCE);
#endif
    // Built in, so the help can never be missing; any file above wins, so users may edit theirs.
    c << QString::fromLatin1(kBuiltInHelp);
    c.removeDuplicates();
    return c;
}

QStringList SplitHelpLines(const QString& text) {
    QStringList lines;
    QString cur;
    bool open = false; // a line has begun and not been ended
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines << cur;
            cur.clear();
            open = false;
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += ch;
            open = true;
        }
    }
    if (open) lines << cur;
    return lines;
}

HelpFile ReadHelpFile(const QStringList& candidates) {
    HelpFile f;
    for (const QString& c : candidates) {
        if (QFileInfo::exists(c)) {
            f.path = c;
            break;
        }
    }
    if (f.path.isEmpty()) {
        f.error = NotFoundText(candidates);
        return f;
    }
    QFile file(f.path);
    if (!file.open(QIODevice::ReadOnly)) {
        f.error = QStringLiteral("ヘルプファイル「%1」を開けません（%2）。")
                      .arg(QDir::toNativeSeparators(f.path), file.errorString());
        return f;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        f.error = QStringLiteral("ヘルプファイル「%1」を読めません（%2）。")
                      .arg(QDir::toNativeSeparators(f.path), file.errorString());
        return f;
    }
    const std::string_view raw(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::string utf8 = DecodeText(raw, DetectEncoding(raw));
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    f.lines = SplitHelpLines(text);
    return f;
}

bool PaintHelpPages(QPagedPaintDevice& device, const QStringList& lines) {
    return PaintHelpPages(device, lines, [&device] { return device.newPage(); });
}

bool PaintHelpPages(QPaintDevice& device, const QStringList& lines,
                    const std::function<bool()>& newPage) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setPen(Qt::black);
    const double pxPerMmX = device.logicalDpiX() / kMmPerInch;
    const double pxPerMmY = device.logicalDpiY() / kMmPerInch;
    const CellFont font(kPrintFace, kFontCellWidthDots * device.logicalDpiX() / kFontReferenceDpi,
                        0);
    // A printed line moves the print position down by the height of the font's cell.
    const double lineMm = font.cellHeight() / pxPerMmY;
    const std::vector<PrintedPage> pages = LayoutHelpPrint(
        lines, [&](const QString& s) { return font.Advance(s) / pxPerMmX; }, lineMm);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0 && !newPage()) return false;
        for (const PrintedLine& l : pages[p])
            font.Draw(painter, l.xMm * pxPerMmX, l.yMm * pxPerMmY, l.text);
    }
    return painter.end();
}

} // namespace help

UsageHelpWindow::UsageHelpWindow(QWidget* parent, QStringList candidates)
    : QWidget(parent, Qt::Window), candidates_(std::move(candidates)) {
    setWindowTitle(QStringLiteral("PLOVAの使い方"));
    printButton_ = new QPushButton(QStringLiteral("印刷"), this);
    backButton_ = new QPushButton(QStringLiteral("戻る"), this);
    aboutButton_ = new QPushButton(QStringLiteral("バージョン情報"), this);
    textBox_ = new QPlainTextEdit(this);
    textBox_->setReadOnly(true);
    textBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textBox_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Fixed pitch, so the tables of the help text line up.
    QFont boxFont;
    boxFont.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
                         QStringLiteral("Noto Sans Mono CJK JP")});
    boxFont.setPointSize(10);
    textBox_->setFont(boxFont);

    connect(printButton_, &QPushButton::clicked, this, &UsageHelpWindow::Print);
    connect(backButton_, &QPushButton::clicked, this, &UsageHelpWindow::Back);
    connect(aboutButton_, &QPushButton::clicked, this, [this] { ShowAboutBox(this); });

    // Inner area and place as designed, in twips.
    resize(Twips(9885, false), Twips(7425, true));
    move(Twips(1000, false), Twips(500, true));
}

UsageHelpWindow::~UsageHelpWindow() = default;

int UsageHelpWindow::Twips(double twips, bool vertical) const {
    const double dpi = vertical ? logicalDpiY() : logicalDpiX();
    return qRound(twips * dpi / help::kTwipsPerInch);
}

void UsageHelpWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    printButton_->setGeometry(Twips(240, false), 0, Twips(975, false), Twips(375, true));
    backButton_->setGeometry(Twips(1560, false), 0, Twips(975, false), Twips(375, true));
    // Beside the designed buttons, one button's step further on.
    aboutButton_->setGeometry(Twips(2880, false), 0, Twips(1395, false), Twips(375, true));
    // As designed the box starts 15 twips above the buttons' bottom edge; here it starts just
    // below them, so no button edge is hidden. It takes the rest of the window when resized.
    const int top = Twips(375, true) + 1;
    textBox_->setGeometry(0, top, width(), std::max(0, height() - top));
}

void UsageHelpWindow::Open() {
    const help::HelpFile f = help::ReadHelpFile(candidates_);
    textBox_->setPlainText(f.error ? *f.error : f.lines.join('\n') + '\n');
    show();
    raise();
    activateWindow();
}

void UsageHelpWindow::Back() {
    hide();
    emit backRequested();
}

void UsageHelpWindow::keyPressEvent(QKeyEvent* event) {
    // The buttons and the read-only text box leave Escape to us.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Back();
        return;
    }
    QWidget::keyPressEvent(event);
}

void UsageHelpWindow::closeEvent(QCloseEvent* event) {
    // Closing through the frame is "戻る": the main window must come back, not the program end.
    event->ignore();
    Back();
}

void UsageHelpWindow::SetOutput(PrintTarget* printer, OutputPrompts* prompts) {
    printer_ = printer;
    prompts_ = prompts;
}

void UsageHelpWindow::Print() {
    if (!printer_) {
        ownQueues_ = std::make_unique<CupsQueues>();
        ownSystem_ = std::make_unique<SystemPrintTarget>();
        ownPrinter_ = std::make_unique<QueueCheckedTarget>(*ownSystem_, *ownQueues_);
        printer_ = ownPrinter_.get();
    }
    if (!prompts_) {
        ownPrompts_ = std::make_unique<DialogPrompts>();
        prompts_ = ownPrompts_.get();
    }
    setCursor(Qt::BusyCursor);
    struct NormalPointer {
        QWidget* w;
        ~NormalPointer() { w->unsetCursor(); }
    } normal{this};

    // The file is read again: what is printed is the file, not the text box.
    const help::HelpFile f = help::ReadHelpFile(candidates_);
    if (f.error) {
        unsetCursor();
        prompts_->Tell(this, *f.error);
        return;
    }
    QString why;
    bool sent = false;
    // Placed from the sheet's edge, as the page drawing is: the device has no margins.
    if (QPaintDevice* device = printer_->BeginJob(windowTitle(), why)) {
        const bool drawn =
            help::PaintHelpPages(*device, f.lines, [this] { return printer_->NewPage(); });
        sent = printer_->EndJob(why) && drawn;
        if (!sent && why.isEmpty()) why = QStringLiteral("印刷できませんでした。");
    }
    if (sent || OfferPdf(f.lines, why)) printButton_->setText(QStringLiteral("再印刷"));
}

bool UsageHelpWindow::OfferPdf(const QStringList& lines, const QString& why) {
    unsetCursor();
    if (!prompts_->OfferPdf(this, why)) return false;
    const QString path =
        prompts_->PdfPath(this, QDir(SaveFolder()).filePath(QStringLiteral("plova-help.pdf")));
    if (path.isEmpty()) return false;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    pdf.setDocName(windowTitle());
    // The sheet itself is the printable page: the margins are those of the help print.
    PlaceOnSheet(pdf);
    setCursor(Qt::BusyCursor);
    const bool ok = help::PaintHelpPages(pdf, lines);
    unsetCursor();
    if (!ok)
        prompts_->Tell(
            this,
            QStringLiteral("PDF ファイル「%1」を書けません。").arg(QDir::toNativeSeparators(path)));
    return ok;
}

} // namespace plova
