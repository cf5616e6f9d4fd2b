#include "model/comment_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "model/preread_files.h"
#include "model/text_codec.h"

namespace plova {

namespace {

// Opened without blocking, and only a regular file: a FIFO without a writer, a terminal or a
// device would hang the drawing (the headless commands read pipes beforehand, on purpose).
std::FILE* OpenRegular(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

} // namespace

bool ReadCommentFile(const std::string& path, std::string& out) {
    const std::string* kept = PrereadBytes(path); // standard input or a FIFO, read once
    if (kept && kept->empty()) return true;
    std::FILE* f =
        kept ? fmemopen(const_cast<char*>(kept->data()), kept->size(), "rb") : OpenRegular(path);
    if (!f) return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec)
        out.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxCommentBytes)));
    char block[1 << 16];
    std::size_t n;
    bool more = false;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        if (out.size() + n > kMaxCommentBytes) {
            out.append(block, kMaxCommentBytes - out.size());
            more = true;
            break;
        }
        out.append(block, n);
    }
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (more) {
        // Cut after the last whole line; without one, at least not inside a character.
        const std::size_t cr = out.rfind('\r');
        out.resize(cr != std::string::npos ? cr + 1 : WithoutCutUtf8Tail(out).size());
    }
    return ok;
}

} // namespace plova
