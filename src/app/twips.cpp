/*
 * Works out the twips one pixel covers as 1440 / logical dpi, so 120 dpi gives 12; without a
 * usable screen 15 stays.
 */
#include "app/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace plova {

ScreenTwips CurrentScreenTwips() {
    ScreenTwips t;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        if (s->logicalDotsPerInchX() > 0) t.perPixelX = float(1440.0 / s->logicalDotsPerInchX());
        if (s->logicalDotsPerInchY() > 0) t.perPixelY = float(1440.0 / s->logicalDotsPerInchY());
    }
    return t;
}

} // namespace plova
