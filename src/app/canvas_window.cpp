#include "app/canvas_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/canvas_geometry.h"
#include "app/command_button.h"

namespace plova {

// The page picture: lies beneath the buttons and bars, moved by the scroll bars, and hands the
// mouse to the window in page millimetres. While a button is held it keeps the mouse, also over
// the scroll bars, which is what lets a drag scroll the page.
class PagePicture : public QWidget {
public:
    PagePicture(CanvasWindow& window, ScreenTwips twips)
        : QWidget(&window), window_(window), twips_(twips) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawImage(0, 0, window_.ShownImage());
    }
    void mousePressEvent(QMouseEvent* e) override { window_.PagePress(ToMm(e)); }
    void mouseMoveEvent(QMouseEvent* e) override { window_.PageMove(e->buttons(), ToMm(e)); }
    void mouseReleaseEvent(QMouseEvent* e) override { window_.PageRelease(ToMm(e)); }
    void wheelEvent(QWheelEvent* e) override { window_.Wheel(*e); }

private:
    PointMm ToMm(const QMouseEvent* e) const {
        const QPoint px = e->position().toPoint();
        return {static_cast<float>(px.x()) * twips_.perPixelX / kTwipsPerMm,
                static_cast<float>(px.y()) * twips_.perPixelY / kTwipsPerMm};
    }
    CanvasWindow& window_;
    ScreenTwips twips_;
};

namespace {
QScrollBar* MakeBar(Qt::Orientation o, const BarSpec& layout, const ScreenTwips& t,
                    QWidget* parent) {
    auto* bar = new QScrollBar(o, parent);
    bar->setRange(0, kScrollMaximum);
    bar->setSingleStep(layout.small);
    bar->setPageStep(layout.large);
    bar->setGeometry(t.Rect(layout.left, layout.top, layout.width, layout.height));
    return bar;
}
} // namespace

CanvasWindow::CanvasWindow(DesktopState& state, ScreenTwips twips, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), twips_(twips),
      picture_(new PagePicture(*this, twips)), print_(new CommandButton("印刷", this)),
      metaFile_(new CommandButton("MetaFile", this)), bitMap_(new CommandButton("BitMap", this)),
      back_(new CommandButton("戻る", this)), exit_(new CommandButton("終了", this)),
      hBar_(MakeBar(Qt::Horizontal, kHorizontalBar, twips, this)),
      vBar_(MakeBar(Qt::Vertical, kVerticalBar, twips, this)),
      follow_(new QCheckBox(QStringLiteral("追従(&F)"), this)) {
    setWindowTitle(QStringLiteral("PLV Canvas"));
    print_->setGeometry(twips.Rect(240, 0, 975, 375));
    metaFile_->setGeometry(twips.Rect(1320, 0, 975, 375));
    bitMap_->setGeometry(twips.Rect(2400, 0, 975, 375));
    back_->setGeometry(twips.Rect(3480, 0, 972, 372));
    exit_->setGeometry(twips.Rect(4560, 0, 975, 375));
    // Beside the buttons, under the horizontal bar; it takes no focus, so that the keys stay
    // with the buttons and the view.
    follow_->setGeometry(twips.Rect(5760, 280, 1215, 300));
    follow_->setFocusPolicy(Qt::NoFocus);
    follow_->setAutoFillBackground(true);
    follow_->setChecked(state.follow);
    follow_->setToolTip(
        QStringLiteral("ファイルが変わると描き直します (Alt+F)。F5 ですぐに描き直します。"));
    picture_->lower();

    setTabOrder(print_, metaFile_);
    setTabOrder(metaFile_, bitMap_);
    setTabOrder(bitMap_, back_);
    setTabOrder(back_, exit_);
    setTabOrder(exit_, hBar_);
    setTabOrder(hBar_, vBar_);

    connect(print_, &QPushButton::clicked, this, [this] { OnPrint(); });
    connect(metaFile_, &QPushButton::clicked, this, [this] { OnMetaFile(); });
    connect(bitMap_, &QPushButton::clicked, this, [this] { OnBitMap(); });
    connect(back_, &QPushButton::clicked, this, &CanvasWindow::Back);
    connect(exit_, &QPushButton::clicked, this, &CanvasWindow::exitRequested);
    connect(hBar_, &QScrollBar::valueChanged, this, &CanvasWindow::DoHScroll);
    connect(vBar_, &QScrollBar::valueChanged, this, &CanvasWindow::DoVScroll);
    connect(follow_, &QCheckBox::toggled, this, [this](bool on) {
        state_.follow = on;
        emit followToggled(on);
    });
    AddKeys();

    SetPage(QImage(twips.Size(kPageWidthTwips, kPageHeightTwips), QImage::Format_RGB32));
    page_.fill(Qt::white);
}

CanvasWindow::~CanvasWindow() = default;

QWidget* CanvasWindow::pagePicture() const {
    return picture_;
}

void CanvasWindow::SetView(std::int32_t viewWidth, std::int32_t viewHeight, bool horizontalBar) {
    resize(twips_.Size(viewWidth, viewHeight));
    hBar_->setVisible(horizontalBar);
    designedView_ = {viewWidth, viewHeight};
    state_.ViewWidth = viewWidth;
    state_.ViewHeight = viewHeight;
}

// A window resized or maximised shows more of the page: the view is the inner area, and the
// scroll bars' fractions move the page over what is left to see.
void CanvasWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // At the designed size the view keeps its twips exactly (the pixels are rounded).
    auto view = [](int pixels, int designedPixels, std::int32_t designed, float twipsPerPixel) {
        return pixels == designedPixels
                   ? designed
                   : static_cast<std::int32_t>(std::lround(float(pixels) * twipsPerPixel));
    };
    state_.ViewWidth =
        view(width(), twips_.X(designedView_.first), designedView_.first, twips_.perPixelX);
    state_.ViewHeight =
        view(height(), twips_.Y(designedView_.second), designedView_.second, twips_.perPixelY);
    DoHScroll();
    DoVScroll();
}

void CanvasWindow::SetPage(const QImage& page) {
    page_ = page.convertToFormat(QImage::Format_RGB32);
    sharp_ = QImage();
    shown_.reset();
    picture_->setGeometry(twips_.X(PageLeft()), twips_.Y(PageTop()), page_.width(), page_.height());
    picture_->update();
}

// A view wider or taller than the page (a maximised window) keeps the page at its corner.
float CanvasWindow::PageLeft() const {
    return PageOffset(state_.PageWidth, std::min(state_.ViewWidth, state_.PageWidth),
                      hBar_->value(), hBar_->maximum());
}

float CanvasWindow::PageTop() const {
    return PageOffset(state_.PageHeight, std::min(state_.ViewHeight, state_.PageHeight),
                      vBar_->value(), vBar_->maximum());
}

void CanvasWindow::DoHScroll() {
    picture_->move(twips_.X(PageLeft()), picture_->y());
}

void CanvasWindow::DoVScroll() {
    picture_->move(picture_->x(), twips_.Y(PageTop()));
}

QPoint CanvasWindow::ToPixels(PointMm p) const {
    return QPoint(RoundHalfEven(double(p.x) * kTwipsPerMm / twips_.perPixelX),
                  RoundHalfEven(double(p.y) * kTwipsPerMm / twips_.perPixelY));
}

// Inverting is its own undo, so the picture is always the page plus exactly the outline in
// shown_: whatever the presses and releases did, erasing never leaves a stray outline behind.
void CanvasWindow::DrawShown(std::optional<Outline> wanted) {
    if (shown_ == wanted) return;
    if (shown_) InvertOutline(page_, shown_->first, shown_->second);
    if (wanted) InvertOutline(page_, wanted->first, wanted->second);
    if (!sharp_.isNull()) {
        const double r = sharp_.devicePixelRatio();
        if (shown_) InvertOutline(sharp_, shown_->first, shown_->second, r);
        if (wanted) InvertOutline(sharp_, wanted->first, wanted->second, r);
    }
    shown_ = wanted;
    picture_->update();
}

void CanvasWindow::SetSharpPage(const QImage& sharp) {
    // Only a picture of this page at a larger ratio takes the page picture's place.
    const double r = sharp.devicePixelRatio();
    if (sharp.isNull() || r <= 1.0 || std::abs(sharp.width() - page_.width() * r) > r + 1 ||
        std::abs(sharp.height() - page_.height() * r) > r + 1) {
        sharp_ = QImage();
    } else {
        sharp_ = sharp.convertToFormat(QImage::Format_RGB32);
        sharp_.setDevicePixelRatio(r);
        if (shown_) InvertOutline(sharp_, shown_->first, shown_->second, r);
    }
    picture_->update();
}

void CanvasWindow::ReplacePage(const QImage& page, const QImage& sharp) {
    std::optional<Outline> outline = shown_;
    page_ = page.convertToFormat(QImage::Format_RGB32);
    sharp_ = QImage();
    shown_.reset();
    picture_->resize(page_.size());
    if (outline) {
        const QRect r = QRect(outline->first, outline->second).normalized();
        if (!page_.rect().contains(r)) outline.reset();
    }
    if (!sharp.isNull()) SetSharpPage(sharp);
    DrawShown(outline);
    picture_->update();
}

QImage CanvasWindow::PageWithoutBand() const {
    QImage page = page_.copy();
    if (shown_) InvertOutline(page, shown_->first, shown_->second);
    return page;
}

void CanvasWindow::PointerTwips(PointMm at, double& xw, double& yw) const {
    xw = double(at.x) * kTwipsPerMm + PageLeft();
    yw = double(at.y) * kTwipsPerMm + PageTop();
}

void CanvasWindow::PagePress(PointMm at) {
    leftDragged_ = false;
    SelectionBand& b = state_.band;
    if (!IsZero(b.BandEnd)) {
        b.BandEnd = {};
        b.BandTrack = {};
    }
    DrawShown(std::nullopt);
    b.BandAnchor = at;
}

void CanvasWindow::PageMove(Qt::MouseButtons buttons, PointMm at) {
    if (buttons != Qt::LeftButton) return;
    leftDragged_ = true;
    SelectionBand& b = state_.band;
    DrawShown(Outline{ToPixels(b.BandAnchor), ToPixels(at)});
    b.BandTrack = at;

    double xw, yw;
    PointerTwips(at, xw, yw);
    if (InsideBar(kVerticalBar, xw, yw))
        vBar_->setValue(AutoScrollValue(kVerticalBar, true, vBar_->value(), vBar_->maximum(), yw));
    // A hidden bar (size A) takes no part: the page cannot move sideways there.
    if (hBar_->isVisibleTo(this) && InsideBar(kHorizontalBar, xw, yw))
        hBar_->setValue(
            AutoScrollValue(kHorizontalBar, false, hBar_->value(), hBar_->maximum(), xw));
    picture_->update();
}

void CanvasWindow::PageRelease(PointMm at) {
    SelectionBand& b = state_.band;
    // Only a left-button drag makes a rectangle: after a click or a drag with another button
    // nothing is on the page, and the metafile copy takes the whole page, as the user sees it.
    if (!leftDragged_) {
        b.BandEnd = {};
        b.BandTrack = {};
        DrawShown(std::nullopt);
        return;
    }
    leftDragged_ = false;
    b.BandEnd = at;
    double xw, yw;
    PointerTwips(at, xw, yw);
    if (InsideBar(kVerticalBar, xw, yw)) b.BandEnd = b.BandTrack;
    if (hBar_->isVisibleTo(this) && InsideBar(kHorizontalBar, xw, yw)) b.BandEnd = b.BandTrack;
    // The page shows the rectangle the metafile copy will use.
    const bool area =
        !IsZero(b.BandEnd) && (b.BandEnd.x != b.BandAnchor.x || b.BandEnd.y != b.BandAnchor.y);
    DrawShown(area ? std::optional<Outline>(Outline{ToPixels(b.BandAnchor), ToPixels(b.BandEnd)})
                   : std::nullopt);
}

void CanvasWindow::EraseBand() {
    SelectionBand& b = state_.band;
    DrawShown(std::nullopt);
    if (!IsZero(b.BandEnd)) {
        b.BandEnd = {};
        b.BandTrack = {};
    }
}

void CanvasWindow::Back() {
    if (leaving_) return;
    leaving_ = true;
    EraseBand();
    state_.CanvasTop = twips_.ToTwipsY(y());
    state_.CanvasLeft = twips_.ToTwipsX(x());
    emit backRequested();
}

void CanvasWindow::closeEvent(QCloseEvent* e) {
    if (leaving_) {
        e->accept();
        return;
    }
    e->ignore(); // the main window closes us once it is back
    Back();
}

// The keys a viewer answers, in the scroll bars' own steps, wherever the focus is in the window:
// the buttons would take the arrows to move the focus, and they keep Space and Enter.
void CanvasWindow::AddKeys() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{print_, metaFile_, bitMap_, back_, exit_, hBar_, vBar_})
        w->installEventFilter(this);
}

bool CanvasWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && HandleKey(*static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool CanvasWindow::HandleKey(const QKeyEvent& e) {
    if (e.matches(QKeySequence::Save)) {
        OnSave();
        return true;
    }
    if (e.matches(QKeySequence::Print)) {
        OnPrintDialog();
        return true;
    }
    // The box's own mnemonic, where the platform's shortcuts do not take it first.
    if (e.key() == Qt::Key_F && e.modifiers() == Qt::AltModifier) {
        follow_->toggle();
        return true;
    }
    if (e.modifiers() & ~Qt::KeypadModifier) return false;
    if (e.key() == Qt::Key_F5) {
        emit redrawRequested();
        return true;
    }
    QScrollBar* bar = vBar_;
    QAbstractSlider::SliderAction action;
    switch (e.key()) {
    case Qt::Key_PageUp:
        action = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = QAbstractSlider::SliderPageStepAdd;
        break;
    case Qt::Key_Up:
        action = QAbstractSlider::SliderSingleStepSub;
        break;
    case Qt::Key_Down:
        action = QAbstractSlider::SliderSingleStepAdd;
        break;
    case Qt::Key_Home:
        action = QAbstractSlider::SliderToMinimum;
        break;
    case Qt::Key_End:
        action = QAbstractSlider::SliderToMaximum;
        break;
    case Qt::Key_Left:
        bar = hBar_;
        action = QAbstractSlider::SliderSingleStepSub;
        break;
    case Qt::Key_Right:
        bar = hBar_;
        action = QAbstractSlider::SliderSingleStepAdd;
        break;
    default:
        return false;
    }
    // A hidden bar (size A) moves nothing.
    if (bar->isVisibleTo(this)) bar->triggerAction(action);
    return true;
}

// The wheel anywhere over the window moves the page as it moves over a bar: lines of the
// desktop's setting, each one small step; Shift or a sideways wheel moves it sideways.
void CanvasWindow::wheelEvent(QWheelEvent* e) {
    Wheel(*e);
}

void CanvasWindow::Wheel(QWheelEvent& e) {
    e.accept();
    QPoint delta = e.angleDelta();
    if (e.modifiers() & Qt::ShiftModifier) delta = QPoint(delta.y() ? delta.y() : delta.x(), 0);
    QScrollBar* bar = delta.x() != 0 ? hBar_ : vBar_;
    if (!bar->isVisibleTo(this)) return;
    wheelAngle_ += bar == hBar_ ? delta.x() : delta.y();
    const int notches = wheelAngle_ / 120; // 120 eighths of a degree is one notch
    wheelAngle_ -= notches * 120;
    bar->setValue(bar->value() - notches * QApplication::wheelScrollLines() * bar->singleStep());
}

void CanvasWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Back();
        return;
    }
    if (HandleKey(*e)) return;
    QWidget::keyPressEvent(e);
}

} // namespace plova
