#include "render/fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <array>
#include <cmath>
#include <cstdio>

#include "layout/page.h"

namespace plova {

namespace {

struct FaceRow {
    std::array<const char*, 2> names; // the face's own name and its ASCII name
    std::array<const char*, 5> stand_ins;
};

// The fixed faces prefer fixed stand-ins, the proportional faces proportional ones; Mincho
// falls back to Mincho before Gothic.
constexpr std::array<FaceRow, 4> kFaces{{
    {{"ＭＳ Ｐ明朝", "MS PMincho"},
     {"IPAPMincho", "IPAMincho", "Noto Serif CJK JP", "IPAPGothic", "Noto Sans CJK JP"}},
    {{"ＭＳ 明朝", "MS Mincho"},
     {"IPAMincho", "IPAPMincho", "Noto Serif CJK JP", "IPAGothic", "Noto Sans Mono CJK JP"}},
    {{"ＭＳ Ｐゴシック", "MS PGothic"},
     {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "IPAPMincho", "Noto Serif CJK JP"}},
    {{"ＭＳ ゴシック", "MS Gothic"},
     {"IPAGothic", "IPAPGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP", "IPAMincho"}},
}};

const FaceRow* FindFace(const std::string& face) {
    for (const FaceRow& row : kFaces)
        for (const char* name : row.names)
            if (face == name) return &row;
    return nullptr;
}

bool Installed(const QString& family) {
    // An exact look-up: fontconfig aliases must not make an absent face look present.
    static const QStringList families = QFontDatabase::families();
    return families.contains(family, Qt::CaseInsensitive);
}

// Cell height per em of a family: the cell rule needs it to choose the em size.
double CellPerEm(const QString& family) {
    static QHash<QString, double> cache; // drawing runs on one thread
    auto it = cache.find(family);
    if (it != cache.end()) return *it;
    QFont f(family);
    f.setPixelSize(100);
    f.setHintingPreference(QFont::PreferNoHinting);
    QFontMetricsF m(f);
    double r = (m.ascent() + m.descent()) / 100.0;
    if (!(r > 0.1)) r = 1.0;
    cache.insert(family, r);
    return r;
}

} // namespace

QStringList FamilyCandidates(const std::string& face) {
    QStringList out;
    const FaceRow* row = FindFace(face);
    if (!row) {
        out << ToQString(face);
        return out;
    }
    for (const char* name : row->names) out << QString::fromUtf8(name);
    for (const char* name : row->stand_ins) out << QString::fromUtf8(name);
    return out;
}

QString ResolveFamily(const std::string& face) {
    static QHash<QString, QString> cache;
    const QString key = ToQString(face);
    auto it = cache.find(key);
    if (it != cache.end()) return *it;
    QString found = key;
    for (const QString& family : FamilyCandidates(face)) {
        if (Installed(family)) {
            found = family;
            break;
        }
    }
    cache.insert(key, found);
    return found;
}

void InstallFaceSubstitutions() {
    for (const FaceRow& row : kFaces) {
        const QString family = ResolveFamily(row.names[0]);
        for (const char* name : row.names) {
            const QString n = QString::fromUtf8(name);
            if (n != family && !Installed(n)) QFont::insertSubstitution(n, family);
        }
    }
}

void WarnOnceWithoutJapaneseFont() {
    static bool said = false;
    if (said) return;
    said = true;
    // Qt falls back on any family with the characters, so only none at all leaves boxes.
    if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        std::fprintf(stderr, "%s\n", kNoJapaneseFontWarning);
}

CellFont::CellFont(const std::string& face, double w, std::int32_t escapement)
    : escapement_(escapement) {
    WarnOnceWithoutJapaneseFont();
    // A cell too small to round to one unit still makes a (tiny) font rather than none.
    const double H = std::max(1, std::abs(RoundHalfEven(1.5 * w)));
    const double W = std::abs(RoundHalfEven(w));
    const QString family = ResolveFamily(face);
    const int em = std::max(1, RoundHalfEven(H / CellPerEm(family)));
    font_ = QFont(family);
    font_.setPixelSize(em);
    font_.setWeight(QFont::Medium);
    font_.setHintingPreference(QFont::PreferNoHinting);
    font_.setKerning(false);
    font_.setStyleStrategy(QFont::PreferOutline);
    const QFontMetricsF m(font_);
    const double cell = m.ascent() + m.descent();
    if (!(cell > 0)) return;
    sy_ = H / cell;
    // Width 0 keeps the face's own proportions, as the platform fonts do.
    sx_ = (W > 0 && m.averageCharWidth() > 0) ? W / m.averageCharWidth() : sy_;
    cellHeight_ = H;
    averageWidth_ = m.averageCharWidth() * sx_;
    ascent_ = m.ascent() * sy_;
    valid_ = true;
}

double CellFont::Advance(const QString& text) const {
    if (!valid_ || text.isEmpty()) return 0;
    return QFontMetricsF(font_).horizontalAdvance(text) * sx_;
}

void CellFont::Draw(QPainter& p, double x, double y, const QString& text) const {
    if (!valid_ || text.isEmpty()) return;
    p.save();
    p.translate(x, y);
    if (escapement_ != 0) p.rotate(-escapement_ / 10.0);
    p.scale(sx_, sy_);
    p.setFont(font_);
    p.drawText(QPointF(0, ascent_ / sy_), text);
    p.restore();
}

QtTextMeasurer::QtTextMeasurer(float screenDotsPerMm) : dotsPerMm_(screenDotsPerMm) {}

float QtTextMeasurer::WidthMm(const std::string& face, double cellWidthPx, std::int32_t escapement,
                              std::string_view text) {
    if (text.empty()) return 0;
    CellFont f(face, cellWidthPx, escapement);
    return static_cast<float>(f.Advance(ToQString(text)) / dotsPerMm_);
}

} // namespace plova
