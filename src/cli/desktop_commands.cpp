// The commands that open windows, in plova-desktop only: plova itself links no widgets.

#include <filesystem>
#include <iostream>

#include "app/desktop.h"
#include "cli/headless.h"

namespace plova {

int RunView(const CommandLine& cl, int argc, char** argv) {
    // The window reads the files from the disk whatever its current folder: names from here.
    SlotSet slotSet = cl.pages.front();
    for (SlotFiles& f : slotSet)
        for (std::string* path : {&f.format, &f.numeric, &f.comment}) {
            std::error_code ec;
            if (path->empty()) continue;
            const std::filesystem::path full = std::filesystem::absolute(*path, ec);
            if (!ec) *path = full.lexically_normal().string();
        }
    if (const std::string stream = StreamAmong(InputFiles(cl)); !stream.empty()) {
        std::cerr << "plova: plova view reads its files again after each change; " << stream
                  << " is a stream and cannot be\n";
        return 2;
    }
    return RunDesktopApp(argc, argv, &slotSet);
}

int RunDesktop(int argc, char** argv) {
    return RunDesktopApp(argc, argv);
}

} // namespace plova
