#pragma once
// "PLV Canvas": a view onto the drawn page, moved by two scroll bars, with a selection rectangle
// dragged by the left button and the output commands' buttons. Made anew for every drawing.

#include <QImage>
#include <QWidget>
#include <optional>
#include <utility>

#include "app/app_state.h"
#include "app/twips.h"

class QCheckBox;
class QScrollBar;
class QWheelEvent;

namespace plova {

class CommandButton;
class PagePicture;

class CanvasWindow : public QWidget {
    Q_OBJECT
public:
    CanvasWindow(DesktopState& state, ScreenTwips twips, QWidget* parent = nullptr);
    ~CanvasWindow() override;

    // Set by the screen scale set-up: the inner area (twips) and whether the page can move
    // sideways.
    void SetView(std::int32_t viewWidth, std::int32_t viewHeight, bool horizontalBar);
    void SetPage(const QImage& page);
    // A drawing again of the same page: the view stays where it is and the selection rectangle
    // stays on it where the page still reaches it; the sharp page follows when given.
    void ReplacePage(const QImage& page, const QImage& sharp = QImage());
    // The page drawn at the screen's device pixel ratio, shown in place of the page picture
    // (same layout); a null image shows the page picture itself.
    void SetSharpPage(const QImage& sharp);
    // What the view paints: the sharp page where there is one, else the page picture.
    const QImage& ShownImage() const { return sharp_.isNull() ? page_ : sharp_; }
    // The page picture as it is shown, the selection outline included while one is drawn.
    const QImage& PageImage() const { return page_; }
    // The page picture as drawn, without the selection outline.
    QImage PageWithoutBand() const;
    const ScreenTwips& twips() const { return twips_; }
    QWidget* pagePicture() const;

    CommandButton* printButton() const { return print_; }
    CommandButton* metaFileButton() const { return metaFile_; }
    CommandButton* bitMapButton() const { return bitMap_; }
    CommandButton* backButton() const { return back_; }
    CommandButton* exitButton() const { return exit_; }
    QScrollBar* horizontalBar() const { return hBar_; }
    QScrollBar* verticalBar() const { return vBar_; }
    // "追従": whether the page is drawn again when its files change (Alt+F); F5 draws at once.
    QCheckBox* followBox() const { return follow_; }

    void DoHScroll();
    void DoVScroll();
    // The page picture's offsets as the scroll bars give them (twips).
    float PageLeft() const;
    float PageTop() const;

    // The mouse on the page picture, in page millimetres.
    void PagePress(PointMm at);
    void PageMove(Qt::MouseButtons buttons, PointMm at);
    void PageRelease(PointMm at);
    // The wheel over the page or the window.
    void Wheel(QWheelEvent& e);
    // Removes the rectangle left on the page (back, print, bitmap): BandEnd and BandTrack become
    // (0, 0), BandAnchor stays.
    void EraseBand();
    const SelectionBand& band() const { return state_.band; }

    // "戻る": erases the rectangle, remembers where the window stands, then backRequested().
    void Back();

signals:
    void backRequested();
    void exitRequested();
    void printRequested();
    void metaFileRequested();
    void bitMapRequested();
    void saveRequested();        // Ctrl+S: "Save the page…"
    void printDialogRequested(); // Ctrl+P: the system's print dialog, then the print
    void redrawRequested();      // F5: the page drawn again from its files now
    void followToggled(bool on);

protected:
    // The output commands (OutputCommands) answer these signals.
    virtual void OnPrint() { emit printRequested(); }
    virtual void OnMetaFile() { emit metaFileRequested(); }
    virtual void OnBitMap() { emit bitMapRequested(); }
    virtual void OnSave() { emit saveRequested(); }
    virtual void OnPrintDialog() { emit printDialogRequested(); }

    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    using Outline = std::pair<QPoint, QPoint>;
    QPoint ToPixels(PointMm p) const;
    void DrawShown(std::optional<Outline> wanted);
    void PointerTwips(PointMm at, double& xw, double& yw) const;
    void AddKeys();
    bool HandleKey(const QKeyEvent& e);

    DesktopState& state_;
    ScreenTwips twips_;
    QImage page_;
    QImage sharp_; // the page at the device pixel ratio, the outline inverted on it as on page_
    std::optional<Outline> shown_; // the outline inverted on page_ right now
    bool leaving_ = false;
    bool leftDragged_ = false; // the left button moved since the last press
    int wheelAngle_ = 0;       // what the wheel turned short of a notch
    std::pair<std::int32_t, std::int32_t> designedView_{kCanvasSizes[0].viewWidth,
                                                        kCanvasSizes[0].viewHeight}; // twips
    PagePicture* picture_;
    CommandButton* print_;
    CommandButton* metaFile_;
    CommandButton* bitMap_;
    CommandButton* back_;
    CommandButton* exit_;
    QScrollBar* hBar_;
    QScrollBar* vBar_;
    QCheckBox* follow_;
};

} // namespace plova
