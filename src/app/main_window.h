#pragma once
// "ＰＬＯＶＡ １．０４": the six graph slots, the three file pickers, the canvas size and the
// commands. The home window: hidden while the canvas or the help window is shown.

#include <QWidget>
#include <array>
#include <memory>

#include "app/app_state.h"
#include "app/file_picker.h"
#include "app/saved_lists.h"
#include "app/twips.h"

class QLabel;

namespace plova {

class CanvasWindow;
class CommandButton;
class FileFollower;
class RepeatFilter;
class Reporter;
class ScreenDrawing;
class SlotBox;
class UsageHelpWindow;
class VirtualCanvasWindow;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The reporter shows the drawing's messages (a message box unless tests give their own);
    // drawing is the screen pass (the real one unless tests give their own). Both outlive us.
    MainWindow(DesktopState& state, Reporter* reporter = nullptr, ScreenDrawing* drawing = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    SlotBox* slotBox(int number) const; // 11..16, 21..26, 31..36
    FilePicker* picker(int kind) const { return pickers_[kind - 1].get(); }
    int TargetBox() const { return targetBox_; }
    CommandButton* startButton() const { return start_; }
    CommandButton* exitButton() const { return exit_; }
    CommandButton* helpButton() const { return help_; }
    CommandButton* sizeButton() const { return size_; }
    CanvasWindow* canvasWindow() const { return canvas_.get(); }
    VirtualCanvasWindow* virtualCanvasWindow() const { return virtual_.get(); }
    UsageHelpWindow* helpWindow() const { return helpWindow_.get(); }

    // The commands, as their buttons run them.
    void StartDrawing();
    // `plova view`: the slots given, drawn at once, the main window hidden until "戻る".
    // The saved slot lists are not written (the user has not pressed "描画開始").
    void View(const SlotSet& slotSet);
    // The page drawn again on the open canvas window, on the same records (a change of the
    // files, or F5 when `asked`). Put off while a drawing, print or copy runs; returns whether
    // it drew.
    bool Redraw(bool asked);
    FileFollower* follower() const { return follower_.get(); }
    void CycleSize();
    void OpenHelp();
    // The slot boxes as the drawing passes read them.
    SlotSet Slots() const;
    // Files dropped on the window: in name order, each into the first empty box (slot A to F,
    // format, numeric, comment within a slot) of a kind whose pattern box matches its name.
    // Returns the files that found no box.
    QStringList DropFiles(QStringList paths);

signals:
    // "終了" in the main or canvas window: the program ends at once, storing nothing.
    void exitRequested();
    // A new canvas window exists (hidden yet): the output commands attach to its buttons here.
    void canvasCreated(CanvasWindow* canvas);

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void BuildControls();
    void Load();
    void RestoreSize();
    void RestorePickers();
    void OnBoxClicked(int number);
    void OnFileClicked(int kind, const QString& path);
    void OnFilesDropped(int number, QStringList paths);
    void TellUnplaced(const QStringList& paths);
    void CopyPicker(int fromKind, int toKind);
    void RereadAll();
    void ScreenScl();
    void WriteLists();
    void BackFromCanvas();
    void Open(bool writeLists);
    void FollowDrawnFiles();
    void BackFromHelp();
    void ReportFailure(const QString& text);
    std::array<PickerLines, kFileKinds> PickerState() const;

    DesktopState& state_;
    ScreenTwips twips_;
    std::unique_ptr<Reporter> ownReporter_;
    std::unique_ptr<ScreenDrawing> ownDrawing_;
    Reporter* reporter_;
    ScreenDrawing* drawing_;
    DriveFolders driveFolders_;
    std::array<std::unique_ptr<FilePicker>, kFileKinds> pickers_;
    std::array<std::array<SlotBox*, kSlotCount>, kFileKinds> boxes_{};
    std::array<QLabel*, kFileKinds> labels_{};
    int targetBox_ = 0;
    bool drawingNow_ = false;
    CommandButton* start_ = nullptr;
    CommandButton* exit_ = nullptr;
    CommandButton* help_ = nullptr;
    CommandButton* size_ = nullptr;
    std::unique_ptr<CanvasWindow> canvas_;
    std::unique_ptr<VirtualCanvasWindow> virtual_;
    std::unique_ptr<UsageHelpWindow> helpWindow_;
    std::unique_ptr<FileFollower> follower_;
    std::unique_ptr<RepeatFilter> repeats_;
};

} // namespace plova
