#pragma once
// The comment data file: read whole (up to a bound), then cut into lines in its raw bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace plova {

// The most of a comment file that is read: far more than an A4 page can show at any readable
// size, and a bound on the memory a huge file can take.
inline constexpr std::size_t kMaxCommentBytes = 4 * 1024 * 1024;

// The file, read in blocks into one string, at most kMaxCommentBytes of it (a longer file is cut
// after its last whole line within the limit). False when the file cannot be opened or a read
// fails (a folder opens but does not read).
bool ReadCommentFile(const std::string& path, std::string& out);

// Lines end at CR or CR LF, and the end of the file ends the last one; a lone LF stays in its
// line. A CR byte is never part of a UTF-8 or CP932 character, so lines can be cut in the raw
// bytes and decoded one at a time. f(line) returns false to stop.
template <class F> void ForEachCommentLine(std::string_view bytes, F&& f) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t cr = bytes.find('\r', pos);
        if (cr == std::string_view::npos) {
            f(bytes.substr(pos));
            return;
        }
        if (!f(bytes.substr(pos, cr - pos))) return;
        pos = cr + 1;
        if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
}

} // namespace plova
