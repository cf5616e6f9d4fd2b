#pragma once
// Faces and text fonts for the Qt surfaces. The format files name four faces ("ＭＳ Ｐ明朝",
// "ＭＳ 明朝", "ＭＳ Ｐゴシック", "ＭＳ ゴシック"); each maps to the first installed family of a
// list: the real face, then the IPA stand-ins, then Noto CJK.
//
// A text font has cell semantics: for a cell width w its cell (ascent + descent) is
// round(1.5 w) device units high and its average character width is round(w) units (halves to
// even). The IPA cells are about 1.10 em, so the em size is worked out from the font's own
// metrics, and the font is scaled horizontally to the average width. Both scales live in the
// drawing transform, so what is measured is exactly what is drawn, on any device.

#include <QFont>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "render/draw_surface.h"

class QPainter;

namespace plova {

// The families tried for a face, in order (the face itself first).
QStringList FamilyCandidates(const std::string& face);
// The first installed family for a face (needs a QGuiApplication). Unknown faces are returned
// as they are and left to the font matching.
QString ResolveFamily(const std::string& face);
// Registers the face names as substitutions of their families, so that a QFont made from a face
// name anywhere in the program finds the same family.
void InstallFaceSubstitutions();

// Said once per process on standard error, at the first text font made, when no installed
// family can draw Japanese: every kana and kanji would print as an empty box.
inline constexpr char kNoJapaneseFontWarning[] =
    "plova: no installed font can draw Japanese text, which shows as empty boxes; install "
    "fonts-ipafont (or fonts-noto-cjk)";
void WarnOnceWithoutJapaneseFont();

// A font made for a cell width, ready to measure and draw text in device units.
class CellFont {
public:
    CellFont() = default;
    CellFont(const std::string& face, double w, std::int32_t escapement);

    bool valid() const { return valid_; }
    double cellHeight() const { return cellHeight_; }     // device units
    double averageWidth() const { return averageWidth_; } // device units
    double ascent() const { return ascent_; }             // cell top to baseline, device units
    std::int32_t escapement() const { return escapement_; }
    const QFont& qfont() const { return font_; }

    // Advance of the text along its baseline, device units.
    double Advance(const QString& text) const;
    // Draws with the top-left corner of the cell at the start of the text at (x, y) device
    // units; for escapement 900 the text runs upwards and the cell's top is on the left.
    void Draw(QPainter& p, double x, double y, const QString& text) const;

private:
    QFont font_;
    double sx_ = 1, sy_ = 1;
    double cellHeight_ = 0, averageWidth_ = 0, ascent_ = 0;
    std::int32_t escapement_ = 0;
    bool valid_ = false;
};

// Measures text as the screen draws it, for the metafile and the printer's font fitting.
class QtTextMeasurer final : public TextMeasurer {
public:
    explicit QtTextMeasurer(float screenDotsPerMm);
    float WidthMm(const std::string& face, double cellWidthPx, std::int32_t escapement,
                  std::string_view text) override;

private:
    float dotsPerMm_;
};

inline QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace plova
