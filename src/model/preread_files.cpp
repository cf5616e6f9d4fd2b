#include "model/preread_files.h"

#include <fcntl.h>
#include <poll.h>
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

// Seconds without a byte before the wait is said.
constexpr int kQuietSeconds = 3;

// Reads a descriptor opened without blocking to its end. A FIFO whose writer has not opened it
// yet reads as its end, so bytes are only read once poll says they (or the end) are there.
bool ReadAll(int fd, const std::string& name, std::string& out, std::string& error,
             const std::function<void(const std::string&)>& waiting) {
    char block[1 << 16];
    int quiet = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 1000);
        if (ready == 0) {
            if (++quiet == kQuietSeconds && waiting) waiting(name);
            continue;
        }
        if (ready < 0) {
            if (errno == EINTR) continue;
            error = name + ": cannot be read: " + std::strerror(errno);
            return false;
        }
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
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

bool PrereadIfPipe(const std::string& path, std::string& error,
                   const std::function<void(const std::string& name)>& waiting) {
    if (path.empty() || Kept().count(path)) return true;
    std::string bytes;
    if (path == "-") {
        if (!ReadAll(STDIN_FILENO, "standard input", bytes, error, waiting)) return false;
    } else {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)))
            return true; // a regular file, a folder or a missing one: the readers' to judge
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            error = path + ": cannot be opened: " + std::strerror(errno);
            return false;
        }
        const bool ok = ReadAll(fd, path, bytes, error, waiting);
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
