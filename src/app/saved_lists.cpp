#include "app/saved_lists.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/app_paths.h"
#include "app/list_lock.h"
#include "app/saved_slot_set.h"
#include "model/text_codec.h"

namespace plova {

namespace {
QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};
} // namespace

QString SlotListFileName(int kind) {
    return QStringLiteral("stock%1.txt").arg(kind);
}

QString DefaultPattern(int kind) {
    return kind == 3 ? QStringLiteral("*.txt") : QStringLiteral("*.dat");
}

SavedLists ListsToSave(const std::array<PickerLines, kFileKinds>& pickers,
                       const std::array<std::array<QString, kSlotCount>, kFileKinds>& boxes) {
    SavedLists lists;
    lists.pickers = pickers;
    for (int s = 0; s < kSlotCount; ++s) {
        if (boxes[0][s].isEmpty()) continue;
        for (int k = 0; k < kFileKinds; ++k) lists.boxes[k][s] = boxes[k][s];
    }
    return lists;
}

QByteArray SlotListBytes(const PickerLines& picker, const std::array<QString, kSlotCount>& boxes) {
    QByteArray out;
    auto line = [&out](const QString& s) {
        out += s.toUtf8();
        out += "\r\n";
    };
    line(picker.drive);
    line(picker.folder);
    line(picker.pattern);
    for (const QString& b : boxes) line(b);
    return out;
}

QStringList SlotListLines(const QByteArray& bytes) {
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::string text = DecodeText(view, DetectEncoding(view));

    QStringList lines;
    const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString cur;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (c == u'\r' || c == u'\n') {
            lines << cur;
            cur.clear();
            if (c == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n') ++i;
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty()) lines << cur; // a last line without its line end
    return lines;
}

std::optional<QStringList> ReadSlotListFile(const QString& path, QString* reason) {
    auto fail = [reason](const QString& why) -> std::optional<QStringList> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    // Non-blocking, so that a FIFO in the list's place cannot hang the program's start.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(errno == ENOENT ? QStringLiteral("no such file") : ErrnoText());
    const FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(ErrnoText());
    if (!S_ISREG(st.st_mode)) return fail(QStringLiteral("not a regular file"));
    // One byte past the bound tells a longer file.
    QByteArray bytes(kMaxSlotListBytes + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n =
            ::read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ErrnoText());
        }
        got += n;
    }
    bytes.truncate(got);
    if (got > kMaxSlotListBytes) {
        // Only whole lines of the bound count: a cut character would make the rest look CP932.
        bytes.truncate(kMaxSlotListBytes);
        const qsizetype lastEnd = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
        bytes.truncate(lastEnd + 1);
    }
    return SlotListLines(bytes);
}

namespace {

QString CommitMarkPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("stock.commit"));
}
QString NewListPath(const QString& folder, int kind) {
    return QDir(folder).filePath(SlotListFileName(kind)) + QStringLiteral(".new");
}

// Replaces `to` by `from` in one step (QFile::rename refuses an existing target).
bool RenameOver(const QString& from, const QString& to, QString& error) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    error = to + ": " + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// Finishes a write that was cut short after its commit mark, or drops one cut short before it.
bool FinishInterruptedWrite(const QString& folder, QString& error) {
    const bool committed = QFile::exists(CommitMarkPath(folder));
    for (int k = 1; k <= kFileKinds; ++k) {
        const QString pending = NewListPath(folder, k);
        if (!QFile::exists(pending)) continue;
        if (committed) {
            if (!RenameOver(pending, QDir(folder).filePath(SlotListFileName(k)), error))
                return false;
        } else {
            QFile::remove(pending);
        }
    }
    if (committed && !QFile::remove(CommitMarkPath(folder))) {
        error = CommitMarkPath(folder) + ": cannot be removed";
        return false;
    }
    return true;
}

// Each step is checked on its own, with errno taken right after it: Qt's own text for a failed
// flush is "Unknown error". A failure is told under the name the user knows (shownAs).
bool WriteWhole(const QString& path, const QByteArray& bytes, QString& error,
                const QString& shownAs) {
    QSaveFile f(path);
    auto step = [&](auto&& run) {
        errno = 0;
        if (run()) return true;
        error = shownAs + ": " + (errno != 0 ? ErrnoText() : f.errorString());
        return false;
    };
    // commit() does not see bytes that fail when its buffer is written out at close (Qt 6.4): a
    // full disk would leave an empty list in the old one's place. flush() first does see it, and
    // an uncommitted QSaveFile leaves the target alone.
    return step([&] { return f.open(QIODevice::WriteOnly); }) &&
           step([&] { return f.write(bytes) == bytes.size(); }) &&
           step([&] { return f.flush(); }) && step([&] { return f.commit(); });
}

} // namespace

QString SlotListPathToRead(const QString& folder, int kind) {
    const QString pending = NewListPath(folder, kind);
    if (QFile::exists(CommitMarkPath(folder)) && QFile::exists(pending)) return pending;
    return QDir(folder).filePath(SlotListFileName(kind));
}

bool WriteSavedLists(const QString& folder, const SavedLists& lists, QString& error) {
    const std::optional<ListLock> lock = ListLock::ForWriting(folder, error);
    if (!lock) return false;
    if (!FinishInterruptedWrite(folder, error)) return false;
    for (int k = 0; k < kFileKinds; ++k) {
        const QByteArray bytes = SlotListBytes(lists.pickers[k], lists.boxes[k]);
        if (!WriteWhole(NewListPath(folder, k + 1), bytes, error,
                        QDir(folder).filePath(SlotListFileName(k + 1)))) {
            for (int j = 1; j <= k + 1; ++j) QFile::remove(NewListPath(folder, j));
            return false; // the old lists stay
        }
    }
    // A list that cannot be replaced by a file (a folder in its place) must fail the write now,
    // while the old lists still count.
    for (int k = 1; k <= kFileKinds; ++k) {
        const QFileInfo target(QDir(folder).filePath(SlotListFileName(k)));
        if (target.exists() && !target.isFile()) {
            error = target.filePath() + ": not a file that can be replaced";
            for (int j = 1; j <= kFileKinds; ++j) QFile::remove(NewListPath(folder, j));
            return false;
        }
    }
    // From the mark on the new lists count, whatever happens next.
    if (!WriteWhole(CommitMarkPath(folder), QByteArray("3\r\n"), error, CommitMarkPath(folder))) {
        for (int k = 1; k <= kFileKinds; ++k) QFile::remove(NewListPath(folder, k));
        return false;
    }
    return FinishInterruptedWrite(folder, error);
}

std::optional<std::array<ListRead, kFileKinds>> ReadSavedLists(const QString& folder,
                                                               QString& error) {
    const std::optional<ListLock> lock = ListLock::ForReading(folder, error);
    if (!lock) return std::nullopt;
    std::array<ListRead, kFileKinds> read;
    for (int k = 1; k <= kFileKinds; ++k) {
        ListRead& r = read[static_cast<std::size_t>(k - 1)];
        r.path = SlotListPathToRead(folder, k);
        r.lines = ReadSlotListFile(r.path, &r.reason);
    }
    return read;
}

bool ReadSavedSlotSet(const std::string& dir, SlotSet& out, std::string& error) {
    const QString folder = dir.empty() ? ProgramFolder() : QString::fromStdString(dir);
    QString why;
    const std::optional<std::array<ListRead, kFileKinds>> lists = ReadSavedLists(folder, why);
    if (!lists) {
        error = "cannot read the saved slot lists: " + why.toStdString();
        return false;
    }
    SlotSet read;
    for (int k = 1; k <= kFileKinds; ++k) {
        const ListRead& list = (*lists)[static_cast<std::size_t>(k - 1)];
        if (!list.lines) {
            error = "cannot read the saved slot list " + list.path.toStdString() + ": " +
                    list.reason.toStdString();
            return false;
        }
        for (int s = 0; s < kSlotCount; ++s) {
            const int at = 3 + s;
            const std::string v =
                at < list.lines->size() ? (*list.lines)[at].toStdString() : std::string();
            SlotFiles& slot = read[static_cast<std::size_t>(s)];
            (k == 1 ? slot.format : k == 2 ? slot.numeric : slot.comment) = v;
        }
    }
    out = read;
    return true;
}

} // namespace plova
