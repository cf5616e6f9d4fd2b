#include "model/comment_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "model/preread_files.h"
#include "model/text_codec.h"

namespace plova {

bool ReadCommentFile(const std::string& path, std::string& out) {
    const std::string* kept = PrereadBytes(path); // standard input or a FIFO, read once
    if (kept && kept->empty()) return true;
    std::FILE* f = kept ? fmemopen(const_cast<char*>(kept->data()), kept->size(), "rb")
                        : std::fopen(path.c_str(), "rb");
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
