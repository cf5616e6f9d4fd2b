#include "app/list_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace plova {

namespace {

QString Reason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Polls rather than blocks, so that the wait has an end even when the holder never lets go.
// An empty text when the lock was taken, else why not.
QString TakeWithin(int fd, int operation) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kListLockWaitMs);
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0) return QString();
        if (errno != EWOULDBLOCK && errno != EINTR) return Reason();
        if (std::chrono::steady_clock::now() >= until)
            return QStringLiteral("held by another process");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Non-blocking, so that a FIFO put in the lock file's place cannot hang the open.
constexpr int kOpenFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

} // namespace

QString ListLockPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("stock.lock"));
}

std::optional<ListLock> ListLock::ForWriting(const QString& folder, QString& error) {
    const QString path = ListLockPath(folder);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | kOpenFlags, 0644);
    if (fd < 0) {
        error = path + ": " + Reason();
        return std::nullopt;
    }
    if (const QString why = TakeWithin(fd, LOCK_EX); !why.isEmpty()) {
        error = path + ": " + why;
        ::close(fd);
        return std::nullopt;
    }
    return ListLock(fd);
}

std::optional<ListLock> ListLock::ForReading(const QString& folder, QString& error) {
    const QString path = ListLockPath(folder);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | kOpenFlags);
    if (fd < 0) return ListLock(-1); // no writer of ours has been here
    if (const QString why = TakeWithin(fd, LOCK_SH); !why.isEmpty()) {
        error = path + ": " + why;
        ::close(fd);
        return std::nullopt;
    }
    return ListLock(fd);
}

ListLock::~ListLock() {
    if (fd_ >= 0) ::close(fd_); // closing lets go of the lock
}

} // namespace plova
