#pragma once
// The desktop program: main window first, until "終了".

#include "model/slot_set.h"

class QApplication;

namespace plova {

// Japanese captions need a face that has the glyphs: the IPA Gothic faces, else Noto CJK.
void ApplyDesktopFont(QApplication& app);

// With `view`, the canvas window of those slots comes first (`plova view`), the main window
// after "戻る".
int RunDesktopApp(int argc, char** argv, const SlotSet* view = nullptr);

} // namespace plova
