/*
 * Lays out the main window, restores its saved state and answers its buttons, boxes and pickers.
 * The constructor builds the widgets first, because loading writes the stored size, folders,
 * patterns and file names straight into them. Clicking a slot box empties it and makes it the
 * target, and the next file clicked in the picker of the same kind fills it. Box texts and the
 * canvas size have no second copy here: Slots() and CycleSize() read them back from the widgets.
 */
#include "app/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "app/app_paths.h"
#include "app/canvas_window.h"
#include "app/command_button.h"
#include "app/file_follower.h"
#include "app/message_reporter.h"
#include "app/repeat_filter.h"
#include "app/screen_drawing.h"
#include "app/size_setting.h"
#include "app/slot_box.h"
#include "app/usage_help_window.h"
#include "app/virtual_canvas_window.h"
#include "layout/page.h"

namespace plova {

namespace {
// Group tops (twips): the label of each kind; the pickers' rows stand 120 above it.
constexpr int kGroupTop[kFileKinds] = {720, 2760, 4800};
const char* const kGroupLabel[kFileKinds] = {"書式データファイル", "数値データファイル",
                                             "コメントデータファイル"};
const char* const kGroupButton[kFileKinds] = {"◆", "▲", "▲"};

QString FromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

MainWindow::MainWindow(DesktopState& state, Reporter* reporter, ScreenDrawing* drawing,
                       QWidget* parent)
    : QWidget(parent), state_(state), twips_(CurrentScreenTwips()) {
    // An own reporter or drawing is made just when the caller passes none; the raw pointers set
    // below then point at whichever is in use, and the other code goes through them.
    if (!reporter) ownReporter_ = std::make_unique<MessageBoxReporter>();
    if (!drawing) ownDrawing_ = MakeScreenDrawing();
    reporter_ = reporter ? reporter : ownReporter_.get();
    drawing_ = drawing ? drawing : ownDrawing_.get();
    // The lambda looks at follower_ when it is called, not now, since no follower exists yet;
    // until there is one, a file's state is the empty text.
    repeats_ = std::make_unique<RepeatFilter>(*reporter_, [this](const std::string& file) {
        return follower_ ? follower_->StateOf(file) : std::string();
    });
    // The pickers start on the current folder: on a first run the home folder, where the
    // user's files are, not the program's; the restore then moves them to the saved folders.
    QDir::setCurrent(QDir::homePath());
    BuildControls();
    Load();
}

// Defaulted here because the header only forward-declares types held by unique_ptr, and deleting
// them needs their full definitions.
MainWindow::~MainWindow() = default;

void MainWindow::BuildControls() {
    const ScreenTwips& t = twips_;
    // The layout is fixed: a larger window would only show grey.
    setFixedSize(t.Size(9075, 6720));
    setAcceptDrops(true);
    start_ = new CommandButton("描画開始", this);
    exit_ = new CommandButton("終了", this);
    help_ = new CommandButton("ヘルプ", this);
    size_ = new CommandButton(FromUtf8(kCanvasSizes[0].caption), this);
    start_->setGeometry(t.Rect(240, 120, 975, 375));
    exit_->setGeometry(t.Rect(1560, 120, 972, 372));
    help_->setGeometry(t.Rect(2880, 120, 972, 372));
    size_->setGeometry(t.Rect(4200, 120, 1095, 375));
    setTabOrder(start_, exit_);
    setTabOrder(exit_, help_);
    setTabOrder(help_, size_);
    QWidget* last = size_;

    for (int k = 0; k < kFileKinds; ++k) {
        const int top = kGroupTop[k];
        labels_[k] = new QLabel(QString::fromUtf8(kGroupLabel[k]), this);
        labels_[k]->move(t.Point(120, top));
        labels_[k]->adjustSize();
        for (int s = 0; s < kSlotCount; ++s) {
            // Box numbers carry the kind in the tens and the slot in the units, both from 1: k =
            // 1, s = 2 gives 23. slotBox() takes the number apart again.
            auto* box = new SlotBox((k + 1) * 10 + s + 1, this);
            // Rows are 240 twips apart but 270 high, so neighbours overlap by 30; the first
            // group's boxes start at 960, 1200 and so on.
            box->setGeometry(t.Rect(120, top + 240 + 240 * s, 3855, 270));
            box->setTextMargins(1, 0, 1, 0);
            connect(box, &SlotBox::clicked, this, &MainWindow::OnBoxClicked);
            connect(box, &SlotBox::filesDropped, this, &MainWindow::OnFilesDropped);
            boxes_[k][s] = box;
            // Tab order is one chain carried by last: the size button, a group's boxes, that
            // group's picker widgets, then the next group's boxes.
            setTabOrder(last, box);
            last = box;
        }
        // The pickers share driveFolders_ by reference, so that member has to stay declared before
        // pickers_ to outlive them.
        auto picker = std::make_unique<FilePicker>(
            k + 1, driveFolders_, this, [this](const QString& text) { ReportFailure(text); });
        picker->patternBox()->setGeometry(t.Rect(4080, top - 120, 1815, 270));
        picker->fileList()->setGeometry(t.Rect(4080, top + 240, 1815, 1170));
        picker->driveList()->setGeometry(t.Rect(6000, top - 120, 2172, 276));
        picker->folderList()->setGeometry(t.Rect(6000, top + 240, 2895, 1500));
        picker->groupButton()->setGeometry(t.Rect(8280, top - 120, 375, 255));
        for (QWidget* w :
             {static_cast<QWidget*>(picker->patternBox()),
              static_cast<QWidget*>(picker->fileList()), static_cast<QWidget*>(picker->driveList()),
              static_cast<QWidget*>(picker->folderList()),
              static_cast<QWidget*>(picker->groupButton())}) {
            setTabOrder(last, w);
            last = w;
        }
        connect(picker.get(), &FilePicker::fileClicked, this, &MainWindow::OnFileClicked);
        // The first group has none above it, so its button rereads the lists instead. For the
        // others k is also the kind of the group above: k = 1 copies picker 1 into picker 2.
        if (k == 0)
            connect(picker->groupButton(), &QPushButton::clicked, this, &MainWindow::RereadAll);
        else
            connect(picker->groupButton(), &QPushButton::clicked, this,
                    [this, k] { CopyPicker(k, k + 1); });
        pickers_[k] = std::move(picker);
    }

    connect(start_, &QPushButton::clicked, this, &MainWindow::StartDrawing);
    connect(exit_, &QPushButton::clicked, this, &MainWindow::exitRequested);
    connect(help_, &QPushButton::clicked, this, &MainWindow::OpenHelp);
    connect(size_, &QPushButton::clicked, this, &MainWindow::CycleSize);
}

void MainWindow::Load() {
    helpWindow_ = std::make_unique<UsageHelpWindow>();
    connect(helpWindow_.get(), &UsageHelpWindow::backRequested, this, &MainWindow::BackFromHelp);
    move(twips_.Point(1000, 1000));
    helpWindow_->move(twips_.Point(1000, 500));
    // The same place as the help window's, but left in twips where move() above needs converted
    // pixels.
    state_.CanvasLeft = 1000;
    state_.CanvasTop = 500;
    setWindowTitle(QStringLiteral("ＰＬＯＶＡ １．０４"));
    for (int k = 0; k < kFileKinds; ++k)
        pickers_[k]->groupButton()->setText(QString::fromUtf8(kGroupButton[k]));
    RestoreSize();
    RestorePickers();
    start_->setFocus();
}

void MainWindow::RestoreSize() {
    const std::optional<std::string_view> caption =
        CaptionFromStored(ReadStoredSize().toStdString());
    // Without a caption for the stored value the button keeps the first size, set in
    // BuildControls().
    if (caption) size_->setText(FromUtf8(*caption));
}

void MainWindow::CycleSize() {
    // The button's caption is the current size, so the next one is looked up from it; when there
    // is none, neither the setting nor the button changes.
    const CanvasSizeRow* next = NextCanvasSize(size_->text().toStdString());
    if (!next) return;
    QString error;
    const bool stored = WriteStoredSize(QString(QChar::fromLatin1(next->stored)), error);
    // The new size holds for this run either way; the box says so with the button changed.
    size_->setText(FromUtf8(next->caption));
    if (!stored)
        ReportFailure(QStringLiteral("キャンバスのサイズを保存できません。次の起動では元のサイズに"
                                     "なります。\n") +
                      error);
}

// Every step on its own: what cannot be restored is left as it is, without a word. The three
// lists are read first, in one go, so that another program's write cannot be seen half-way.
void MainWindow::RestorePickers() {
    QString ignored;
    const std::optional<std::array<ListRead, kFileKinds>> lists =
        ReadSavedLists(ProgramFolder(), ignored);
    if (!lists) return;
    for (int k = 0; k < kFileKinds; ++k) {
        QDir::setCurrent(ProgramFolder());
        const std::optional<QStringList>& lines = (*lists)[static_cast<std::size_t>(k)].lines;
        if (!lines || lines->isEmpty()) continue;
        FilePicker& p = *pickers_[k];
        // A saved list holds the drive, the folder, the pattern, then the box texts. With five
        // lines just the first two boxes are filled and the rest stay as they are.
        p.SetDrive(lines->value(0));
        if (lines->size() > 1) p.SetFolder(lines->value(1));
        // value() gives an empty string past the end, so a missing pattern line and an empty one
        // both lead to the kind's default.
        const QString pattern = lines->value(2);
        p.SetPatternText(pattern.isEmpty() ? DefaultPattern(k + 1) : pattern);
        for (int s = 0; s < kSlotCount && 3 + s < lines->size(); ++s)
            boxes_[k][s]->setText(lines->value(3 + s));
    }
}

SlotBox* MainWindow::slotBox(int number) const {
    // 23 gives k = 2, s = 3 and so boxes_[1][2]; numbers such as 0, 17 or 40 name no box and give
    // null.
    const int k = number / 10, s = number % 10;
    if (k < 1 || k > kFileKinds || s < 1 || s > kSlotCount) return nullptr;
    return boxes_[k - 1][s - 1];
}

void MainWindow::OnBoxClicked(int number) {
    slotBox(number)->clear();
    targetBox_ = number;
}

void MainWindow::OnFileClicked(int kind, const QString& path) {
    // With no target the number is 0, which matches no kind. A file of another kind is ignored and
    // the target keeps waiting.
    if (targetBox_ / 10 != kind) return;
    if (SlotBox* box = slotBox(targetBox_)) box->setText(path);
    // One click on a box takes one file; the next file needs a new click on a box.
    targetBox_ = 0;
}

void MainWindow::CopyPicker(int fromKind, int toKind) {
    FilePicker& from = *picker(fromKind);
    FilePicker& to = *picker(toKind);
    // The folder is tried even when the drive failed, so one copy can report two failures.
    if (!to.SetDrive(from.DriveText()))
        ReportFailure(QStringLiteral("ドライブ %1 は使用できません。").arg(from.DriveText()));
    if (!to.SetFolder(from.Folder()))
        ReportFailure(QStringLiteral("フォルダ %1 を開けません。").arg(from.Folder()));
}

void MainWindow::RereadAll() {
    for (auto& p : pickers_) p->Reread();
}

void MainWindow::OpenHelp() {
    hide();
    QDir::setCurrent(ProgramFolder());
    helpWindow_->Open();
}

void MainWindow::BackFromHelp() {
    helpWindow_->hide();
    show();
}

SlotSet MainWindow::Slots() const {
    SlotSet set;
    for (int s = 0; s < kSlotCount; ++s) {
        // boxes_ is indexed by kind and then slot, while the set goes by slot first; an empty box
        // gives an empty string.
        set[s].format = boxes_[0][s]->text().toStdString();
        set[s].numeric = boxes_[1][s]->text().toStdString();
        set[s].comment = boxes_[2][s]->text().toStdString();
    }
    return set;
}

std::array<PickerLines, kFileKinds> MainWindow::PickerState() const {
    std::array<PickerLines, kFileKinds> lines;
    // The pattern comes from the box as typed, which may differ from the FilePattern() the file
    // list uses. The order is the one RestorePickers() reads.
    for (int k = 0; k < kFileKinds; ++k)
        lines[k] = {pickers_[k]->DriveText(), pickers_[k]->Folder(),
                    pickers_[k]->patternBox()->text()};
    return lines;
}

void MainWindow::ReportFailure(const QString& text) {
    // The view passed on only borrows these bytes, so the array needs a name that lives through
    // the call.
    const QByteArray utf8 = text.toUtf8();
    reporter_->Report("PLOVA", std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// Closing through the frame ends the program, as "終了" does.
void MainWindow::closeEvent(QCloseEvent* e) {
    e->ignore();
    emit exitRequested();
}

} // namespace plova
