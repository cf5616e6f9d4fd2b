#include "app/native_title.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QWidget>

namespace plova {

namespace {
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}
} // namespace

void ClearNativeTitle(QWidget& window) {
    // Only on the X11 platform itself: others (offscreen) may offer the interface without a
    // connection of ours.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.windowTitle().isEmpty())
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    const auto w = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    // Both the EWMH name and the old one: a window manager reads one or the other.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, "_NET_WM_NAME"), utf8, 8, 0, "");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
}

} // namespace plova
