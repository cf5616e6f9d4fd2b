#pragma once
// The canvas window's output commands: "印刷" draws the slots again on the printer, "BitMap"
// copies the page picture, "MetaFile" records the slots again as a metafile of the page or of
// the rectangle on it and copies that. The printer, the clipboard and the questions to the
// user come from outside, so that tests put their own in.

#include <QObject>
#include <QString>
#include <functional>

#include "app/app_state.h"
#include "layout/page.h"
#include "render/driver.h"

class QPushButton;

namespace plova {

class CanvasWindow;
class ClipboardPort;
class MainWindow;
class OutputPrompts;
class PrintTarget;

struct OutputServices {
    PrintTarget* printer = nullptr;
    OutputPrompts* prompts = nullptr;
    ClipboardPort* clipboard = nullptr;
};

// The resolution of the PDF file saved instead of a print.
inline constexpr int kPdfInsteadDpi = 600;
// A folder for the files the user saves: the documents folder where there is one, else home.
QString SaveFolder();

class OutputCommands : public QObject {
    Q_OBJECT
public:
    using SlotsSource = std::function<SlotSet()>;
    // Answers the canvas window's buttons; a child of the window, so it goes with it. The
    // slot boxes are read through `slotFiles` at each command; the services outlive the window.
    OutputCommands(CanvasWindow& canvas, DesktopState& state, SlotsSource slotFiles,
                   OutputServices services);

    void Print();
    void CopyBitmap();
    void CopyMetafile();
    // Ctrl+P: the system's print dialog for the next job, then the print.
    void PrintWithDialog();
    // Ctrl+S: "Save the page…".
    void SavePage();

private:
    MetaWindow MetaScl();
    bool SavePdfInstead(const QString& why, const SlotSet& slotFiles, const QString& atRest);
    void SetBusy(QPushButton* button, const QString& caption);
    void SetAtRest(QPushButton* button, const QString& caption);

    CanvasWindow& canvas_;
    DesktopState& state_;
    SlotsSource slotSource_;
    OutputServices services_;
};

// Gives every canvas window the main window makes its output commands.
void AttachOutputCommands(MainWindow& main, DesktopState& state, OutputServices services);

} // namespace plova
