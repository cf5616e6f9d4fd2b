#pragma once
// A file device hands a large write straight to the system and reports how much of it went out:
// under a file-size limit that is a part, with no error set, and the next write is the one that
// fails with the reason. Writers that must not lose bytes write the rest until it fails.

#include <QIODevice>

namespace plova {

// Every byte reached `out`; false when a write failed (its reason is the device's errorString).
inline bool WriteAll(QIODevice& out, const char* data, qint64 len) {
    while (len > 0) {
        const qint64 n = out.write(data, len);
        if (n <= 0) return false;
        data += n;
        len -= n;
    }
    return true;
}

} // namespace plova
