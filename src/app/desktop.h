#pragma once
// The desktop program: main window first, until "終了".

class QApplication;

namespace plova {

// Japanese captions need a face that has the glyphs: the IPA Gothic faces, else Noto CJK.
void ApplyDesktopFont(QApplication& app);

int RunDesktopApp(int argc, char** argv);

} // namespace plova
