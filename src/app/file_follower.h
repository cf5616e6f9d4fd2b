#pragma once
// Following the files of a drawn page: a look at them (size, time, which file the name leads to)
// on every file event and a few times a second while they change, and a signal once the change
// has settled, so that a writer still appending is never drawn half-way. The clock is given, so
// that the settling can be tested without waiting.

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plova {

// What one look at a file sees: enough to tell a write, an append, a rename over it, a removal
// and a re-creation from no change at all.
struct FileStamp {
    bool exists = false;
    bool readable = false;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;
    std::uint64_t device = 0, inode = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp LookAt(const std::string& path);
// The stamp as a short text, for telling one state of a file from another.
std::string StampText(const FileStamp& s);

// When a change has settled, decided on looks at the files taken at given times (milliseconds).
class SettleLogic {
public:
    explicit SettleLogic(std::int64_t settleMs) : settleMs_(settleMs) {}
    // The files as the drawing that starts now reads them.
    void Drawn(const std::vector<FileStamp>& stamps, std::int64_t now);
    // A look at `now`. True when the files differ from the drawn ones and nothing changed for
    // the settling time; true again at every look until Drawn (a drawing put off comes later).
    bool Look(const std::vector<FileStamp>& stamps, std::int64_t now);
    // The files changed since they were drawn.
    bool Pending() const { return last_ != drawn_; }

private:
    std::int64_t settleMs_;
    std::vector<FileStamp> drawn_, last_;
    std::int64_t lastChange_ = 0;
};

struct FollowTiming {
    int settleMs = 200;    // unchanged this long: the writer is done
    int lookMs = 40;       // looks while a change settles
    int idleLookMs = 1000; // looks without events: watches lost with a folder, a network disk
};

class FileFollower : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<std::int64_t()>; // milliseconds
    using Timing = FollowTiming;
    explicit FileFollower(QObject* parent = nullptr, Clock clock = {}, Timing timing = {});

    // Follows these files (empty names are skipped; relative ones are taken from the current
    // folder now); their current state counts as drawn.
    void Follow(const std::vector<std::string>& paths);
    // Stops looking; Resume goes on with the same files, a change meanwhile drawn once it settles.
    void Stop();
    void Resume();
    bool Following() const { return following_; }
    // The files as a drawing that starts now will read them.
    void MarkDrawn();
    // One look at the files (the watcher and the timer call it; tests call it with their clock).
    void LookNow();
    // The state of one followed file (or, for an empty name, of all of them) as text.
    std::string StateOf(const std::string& path) const;
    const std::vector<std::string>& Paths() const { return paths_; }

signals:
    // The files changed and settled: draw again (and call MarkDrawn as the drawing starts).
    void settled();

private:
    std::vector<FileStamp> LookAll() const;
    void Rewatch(const std::vector<FileStamp>& stamps);
    void OnEvent();

    Clock clock_;
    Timing timing_;
    SettleLogic logic_;
    QFileSystemWatcher watcher_;
    QTimer timer_;
    std::vector<std::string> paths_;
    std::vector<std::uint64_t> watchedInode_;            // 0: not watched
    std::map<std::string, std::uint64_t> watchedFolder_; // the folders' inodes, 0: not watched
    bool following_ = false;
};

} // namespace plova
