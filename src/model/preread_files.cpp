#include "model/preread_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace plova {

namespace {

std::map<std::string, std::string>& Kept() {
    static std::map<std::string, std::string> kept; // the commands run on one thread
    return kept;
}

bool ReadAll(int fd, const std::string& name, std::string& out, std::string& error) {
    char block[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = name + ": cannot be read: " + std::strerror(errno);
            return false;
        }
        if (out.size() + std::size_t(n) > kMaxPrereadBytes) {
            error = name + ": more than " + std::to_string(kMaxPrereadBytes >> 20) +
                    " MiB from a pipe; give it as a file";
            return false;
        }
        out.append(block, std::size_t(n));
    }
}

} // namespace

bool PrereadIfPipe(const std::string& path, std::string& error) {
    if (path.empty() || Kept().count(path)) return true;
    std::string bytes;
    if (path == "-") {
        if (!ReadAll(STDIN_FILENO, "standard input", bytes, error)) return false;
    } else {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)))
            return true; // a regular file, a folder or a missing one: the readers' to judge
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = path + ": cannot be opened: " + std::strerror(errno);
            return false;
        }
        const bool ok = ReadAll(fd, path, bytes, error);
        ::close(fd);
        if (!ok) return false;
    }
    Kept().emplace(path, std::move(bytes));
    return true;
}

const std::string* PrereadBytes(const std::string& path) {
    const auto it = Kept().find(path);
    return it == Kept().end() ? nullptr : &it->second;
}

} // namespace plova
