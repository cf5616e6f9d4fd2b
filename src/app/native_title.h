#pragma once
// An empty window title stays empty on the desktop: Qt would put the program's name in its
// place ("plova" in the title bar of a slot E or F message).

class QWidget;

namespace plova {

// Sets the title the window manager shows to nothing, for a window whose title is empty and
// whose native window exists. Does nothing on other platforms than X11.
void ClearNativeTitle(QWidget& window);

} // namespace plova
