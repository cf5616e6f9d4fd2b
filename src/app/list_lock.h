#pragma once
// The lock that keeps a reader of the saved slot lists from seeing another process's write
// half-way: "stock.lock" in the lists' folder, taken exclusively by the writer for its whole
// write and shared by a reader while it reads the three lists. The file is made by the first
// write and stays; it holds nothing. Older versions took no lock, so a folder without the file
// is read unlocked.

#include <QString>
#include <optional>

namespace plova {

// How long a reader or a writer waits for the other before giving up. A write of the three
// short lists takes milliseconds; only a process stopped in the middle of one holds it longer.
inline constexpr int kListLockWaitMs = 2000;

class ListLock {
public:
    // The writer's lock, creating the lock file when it is missing; nullopt with error naming
    // the file when it cannot be made or is held past the wait.
    static std::optional<ListLock> ForWriting(const QString& folder, QString& error);
    // The reader's lock: an empty lock (nothing held) when the folder has no lock file; nullopt
    // with error when a writer holds it past the wait.
    static std::optional<ListLock> ForReading(const QString& folder, QString& error);

    ListLock(ListLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    ListLock& operator=(ListLock&&) = delete;
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
    ~ListLock();

private:
    explicit ListLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

QString ListLockPath(const QString& folder);

} // namespace plova
