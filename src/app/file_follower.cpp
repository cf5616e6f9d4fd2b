/*
 * Compares the followed files with their state when last drawn and signals once a difference has
 * stopped changing. Follow takes the files' present state as the baseline; watcher events only
 * bring the next timed look nearer, and LookNow stamps the files, renews the watches, asks
 * SettleLogic and emits settled(). The signal repeats at later looks until MarkDrawn or Follow
 * sets a new baseline, so the drawing side has to set one as it starts reading.
 */
#include "app/file_follower.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace plova {

// A failed stat, for whatever reason, gives the default stamp, so two looks at an absent file
// compare equal.
FileStamp LookAt(const std::string& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.readable = ::access(path.c_str(), R_OK) == 0;
    s.size = std::int64_t(st.st_size);
    s.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // The change time also moves when a writer sets the modification time back, which size and
    // mtime alone would not show.
    s.ctimeNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.device = std::uint64_t(st.st_dev);
    s.inode = std::uint64_t(st.st_ino);
    return s;
}

std::string StampText(const FileStamp& s) {
    if (!s.exists) return "none";
    return std::to_string(s.device) + ":" + std::to_string(s.inode) + ":" + std::to_string(s.size) +
           ":" + std::to_string(s.mtimeNs) + ":" + std::to_string(s.ctimeNs) +
           (s.readable ? "" : ":unreadable");
}

void SettleLogic::Drawn(const std::vector<FileStamp>& stamps, std::int64_t now) {
    drawn_ = stamps;
    if (last_ != stamps) {
        last_ = stamps;
        lastChange_ = now;
    }
}

// With 200 ms to settle and a change first seen at 1000, looks up to 1199 give false and one at
// 1200 gives true. Another change seen at 1100 moves that to 1300. Files back exactly as drawn
// give false.
bool SettleLogic::Look(const std::vector<FileStamp>& stamps, std::int64_t now) {
    if (stamps != last_) {
        last_ = stamps;
        lastChange_ = now;
    }
    return last_ != drawn_ && now - lastChange_ >= settleMs_;
}

namespace {
std::int64_t SteadyMs() {
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

// Follow and StateOf both pass names through here, so different spellings of one path compare
// equal.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

FileFollower::FileFollower(QObject* parent, Clock clock, Timing timing)
    : QObject(parent), clock_(clock ? std::move(clock) : Clock(SteadyMs)), timing_(timing),
      logic_(timing.settleMs) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &FileFollower::LookNow);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FileFollower::OnEvent);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileFollower::OnEvent);
}

void FileFollower::Follow(const std::vector<std::string>& paths) {
    Stop();
    paths_.clear();
    for (const std::string& p : paths)
        if (!p.empty()) paths_.push_back(Absolute(p));
    watchedInode_.assign(paths_.size(), 0);
    following_ = true;
    const std::vector<FileStamp> now = LookAll();
    logic_.Drawn(now, clock_());
    Rewatch(now);
    timer_.start(timing_.idleLookMs);
}

void FileFollower::Stop() {
    following_ = false;
    timer_.stop();
    if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    watchedInode_.assign(paths_.size(), 0);
    watchedFolder_.clear();
}

void FileFollower::Resume() {
    // The drawn stamps stay from before Stop, so a change made during the pause still counts and
    // settles from the look that first sees it.
    if (following_) return;
    following_ = true;
    Rewatch(LookAll());
    timer_.start(0);
}

void FileFollower::MarkDrawn() {
    logic_.Drawn(LookAll(), clock_());
}

std::vector<FileStamp> FileFollower::LookAll() const {
    std::vector<FileStamp> stamps;
    stamps.reserve(paths_.size());
    for (const std::string& p : paths_) stamps.push_back(LookAt(p));
    return stamps;
}

// A watch follows the file, not the name: after a rename over it or a re-creation the name leads
// to another file, which is watched anew. The folders tell of a file that comes back.
void FileFollower::Rewatch(const std::vector<FileStamp>& stamps) {
    const QStringList files = watcher_.files(), dirs = watcher_.directories();
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        const QString name = Q(paths_[i]);
        const std::uint64_t inode = stamps[i].exists ? stamps[i].inode : 0;
        // The watcher drops a file that is removed, and adding one can fail; testing its own list
        // as well as the inode tries again at the next look.
        if (inode != watchedInode_[i] || (inode && !files.contains(name))) {
            if (files.contains(name)) watcher_.removePath(name);
            if (inode) watcher_.addPath(name);
            watchedInode_[i] = inode;
        }
        // A folder removed and made again is another folder: its watch is made anew too.
        const QString dir = QFileInfo(name).absolutePath();
        const FileStamp folder = LookAt(dir.toStdString());
        std::uint64_t& watched = watchedFolder_[dir.toStdString()];
        const std::uint64_t now = folder.exists ? folder.inode : 0;
        if (now != watched || (now && !dirs.contains(dir))) {
            if (dirs.contains(dir)) watcher_.removePath(dir);
            if (now) watcher_.addPath(dir);
            watched = now;
        }
    }
}

// Events come by the thousand from a busy writer: each only makes sure a look is near.
void FileFollower::OnEvent() {
    if (!following_) return;
    // Only ever brings the look forward: with 40 ms between looks, 700 left becomes 40 but 30 left
    // stays, so steady events cannot put it off for ever.
    if (!timer_.isActive() || timer_.remainingTime() > timing_.lookMs) timer_.start(timing_.lookMs);
}

void FileFollower::LookNow() {
    if (!following_) return;
    const std::vector<FileStamp> stamps = LookAll();
    Rewatch(stamps);
    const bool due = logic_.Look(stamps, clock_());
    // The timer is started before the signal, so that a Stop called from a slot is not undone
    // here.
    timer_.start(logic_.Pending() ? timing_.lookMs : timing_.idleLookMs);
    if (due) emit settled();
}

std::string FileFollower::StateOf(const std::string& path) const {
    std::string all;
    const std::string wanted = path.empty() ? path : Absolute(path);
    // The stamp is taken from the disk now, not from the last look. An empty name matches nothing,
    // as Follow skips empty ones.
    for (const std::string& p : paths_)
        if (p == wanted) return StampText(LookAt(p));
    // A file that is none of ours (or the page itself): the state of them all.
    for (const std::string& p : paths_) all += StampText(LookAt(p)) + ";";
    return all;
}

} // namespace plova
