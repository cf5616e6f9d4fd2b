/*
 * Looks up plova-desktop beside the running executable and execs it in place, so neither PATH nor
 * the current folder matters.
 */
#include "cli/desktop_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace plova {

std::string DesktopProgramPath() {
    std::error_code ec;
    // The link gives the real file: plova started through a symlink still searches its own folder,
    // not the symlink's.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path p = self.parent_path() / "plova-desktop";
    return ::access(p.c_str(), X_OK) == 0 ? p.string() : std::string();
}

int ExecDesktopProgram(char** argv) {
    const std::string path = DesktopProgramPath();
    if (path.empty()) {
        std::cerr << "plova: the desktop program plova-desktop is not installed beside plova; "
                     "plova check and plova render work without it\n";
        return 1;
    }
    ::execv(path.c_str(), argv);
    // Reached only when execv fails, for instance if the file vanished after the access check.
    std::cerr << "plova: cannot start " << path << ": " << std::strerror(errno) << "\n";
    return 1;
}

} // namespace plova
