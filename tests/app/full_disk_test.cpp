// The desktop program's own files on a full disk and under a file-size limit: the saved slot
// lists and the canvas size setting are either written whole or not at all, the old files stay,
// and the failure is told with the file's name. Each write runs in a child process, so that the
// limit (or a settings folder moved onto a small disk) touches nothing else of the test program.

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>

#include "app/saved_lists.h"
#include "app/size_setting.h"
#include "app_test_support.h"

namespace plova {
namespace {

using test::ReadFile;
using test::WriteFile;

struct Written {
    bool ok = false;
    std::string error;
};

// Runs write in a child whose files may grow to at most limit bytes. SIGXFSZ is ignored there,
// as a program that checks its writes does, so a write past the limit fails with EFBIG.
Written InChild(const std::function<bool(QString&)>& write, rlim_t limit = RLIM_INFINITY) {
    int fds[2];
    if (::pipe(fds) != 0) return {false, "no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(2);
        QString error;
        const bool ok = write(error);
        const QByteArray said = (ok ? "1" : "0") + error.toUtf8();
        const bool sent =
            ::write(fds[1], said.constData(), std::size_t(said.size())) == said.size();
        _exit(sent ? 0 : 3);
    }
    ::close(fds[1]);
    QByteArray said;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || said.isEmpty())
        return {false, "the child failed, status " + std::to_string(status)};
    return {said[0] == '1', said.mid(1).toStdString()};
}

std::array<PickerLines, kFileKinds> Pickers(const QString& tag) {
    return {{{"/", "/data/" + tag, "*.dat"}, {"/", "/num/" + tag, "*.dat"}, {"/", "/", "*.txt"}}};
}

SavedLists Lists(const QString& tag) {
    std::array<std::array<QString, kSlotCount>, kFileKinds> boxes;
    for (int k = 0; k < kFileKinds; ++k)
        for (int s = 0; s < kSlotCount; ++s)
            boxes[k][s] = QStringLiteral("/data/%1/%2/%3.dat").arg(tag).arg(k).arg(s);
    return ListsToSave(Pickers(tag), boxes);
}

QByteArray ListBytes(const QString& tag, int k) {
    const SavedLists l = Lists(tag);
    return SlotListBytes(l.pickers[k], l.boxes[k]);
}

// The folder holds the old lists byte for byte and nothing of the failed write.
void ExpectOldListsOnly(const QString& folder) {
    for (int k = 0; k < kFileKinds; ++k)
        EXPECT_EQ(ReadFile(QDir(folder).filePath(SlotListFileName(k + 1))).toStdString(),
                  ListBytes("old", k).toStdString())
            << k;
    EXPECT_EQ(QDir(folder).entryList({"stock*"}, QDir::Files | QDir::System),
              QStringList({"stock.lock", "stock1.txt", "stock2.txt", "stock3.txt"}));
}

QString SettingsFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "plova", "plvcfg").fileName();
}

TEST(FullDisk, ListsUnderAFileSizeLimitKeepTheOldOnesAndNameTheFile) {
    // 0: nothing can be written; 40: each list is cut in its first line.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{40}}) {
        SCOPED_TRACE(limit);
        QTemporaryDir dir;
        QString error;
        ASSERT_TRUE(WriteSavedLists(dir.path(), Lists("old"), error)) << error.toStdString();
        const Written w = InChild(
            [&](QString& e) { return WriteSavedLists(dir.path(), Lists("new"), e); }, limit);
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.error, dir.filePath("stock1.txt").toStdString() + ": " + std::strerror(EFBIG));
        ExpectOldListsOnly(dir.path());
    }
    // The same child with room enough writes them: the limit, not the child, made the failure.
    QTemporaryDir dir;
    const Written w =
        InChild([&](QString& e) { return WriteSavedLists(dir.path(), Lists("new"), e); }, 1 << 20);
    EXPECT_TRUE(w.ok) << w.error;
    EXPECT_EQ(ReadFile(dir.filePath("stock2.txt")), ListBytes("new", 1));
}

TEST(FullDisk, TheSizeSettingUnderAFileSizeLimitKeepsTheOldValue) {
    test::StoreSize("c");
    const QByteArray before = ReadFile(SettingsFile());
    ASSERT_TRUE(before.contains("frmsize=c")) << before.toStdString();
    for (const rlim_t limit : {rlim_t{0}, rlim_t{8}}) {
        SCOPED_TRACE(limit);
        const Written w = InChild([](QString& e) { return WriteStoredSize("d", e); }, limit);
        EXPECT_FALSE(w.ok);
        EXPECT_NE(w.error.find("plvcfg.ini"), std::string::npos) << w.error;
        EXPECT_EQ(ReadFile(SettingsFile()), before);
    }
    const Written w = InChild([](QString& e) { return WriteStoredSize("d", e); }, 1 << 20);
    EXPECT_TRUE(w.ok) << w.error;
    EXPECT_TRUE(ReadFile(SettingsFile()).contains("frmsize=d"));
}

// A small tmpfs filled to the last page: creating a file still works, its bytes do not, which
// is the case that used to leave empty lists behind. Needs the right to mount (root in CI).
class FullTmpfs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        disk_ = dir_.filePath("disk");
        ASSERT_TRUE(QDir().mkpath(disk_));
        if (::mount("tmpfs", QFile::encodeName(disk_).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=64k,mode=0755") != 0)
            GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) ::umount2(QFile::encodeName(disk_).constData(), MNT_DETACH);
    }
    // Fills the disk with a file of its own until no byte more fits.
    void Fill() {
        QFile filler(QDir(disk_).filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
    }
    void Empty() { ASSERT_TRUE(QFile::remove(QDir(disk_).filePath("filler"))); }

    QTemporaryDir dir_;
    QString disk_;
    bool mounted_ = false;
};

TEST_F(FullTmpfs, ListsKeepTheOldOnesAndNameTheFile) {
    QString error;
    ASSERT_TRUE(WriteSavedLists(disk_, Lists("old"), error)) << error.toStdString();
    Fill();
    const Written w = InChild([&](QString& e) { return WriteSavedLists(disk_, Lists("new"), e); });
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.error,
              QDir(disk_).filePath("stock1.txt").toStdString() + ": " + std::strerror(ENOSPC));
    ExpectOldListsOnly(disk_);
    Empty();
    EXPECT_TRUE(WriteSavedLists(disk_, Lists("new"), error)) << error.toStdString();
    EXPECT_EQ(ReadFile(QDir(disk_).filePath("stock3.txt")), ListBytes("new", 2));
}

TEST_F(FullTmpfs, TheSizeSettingKeepsTheOldValue) {
    const QString root = QDir(disk_).filePath("config");
    const QString file = root + "/plova/plvcfg.ini";
    ASSERT_TRUE(QDir().mkpath(root + "/plova"));
    WriteFile(file, "[cnvs]\nfrmsize=c\n");
    // The settings folder moves onto the small disk in the child only.
    auto store = [&](QString& e) {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root);
        return WriteStoredSize("d", e);
    };
    Fill();
    const Written w = InChild(store);
    EXPECT_FALSE(w.ok);
    EXPECT_NE(w.error.find(file.toStdString()), std::string::npos) << w.error;
    EXPECT_EQ(ReadFile(file), "[cnvs]\nfrmsize=c\n");
    Empty();
    const Written again = InChild(store);
    EXPECT_TRUE(again.ok) << again.error;
    EXPECT_TRUE(ReadFile(file).contains("frmsize=d"));
}

} // namespace
} // namespace plova
