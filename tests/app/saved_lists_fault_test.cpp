// The saved slot lists under faults: a writer killed at any moment leaves the old three lists or
// the new three, never a mix. The writer runs in a child (this test program again, in the helper
// test below) that rewrites the lists in a loop with two alternating contents until it is killed.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <random>
#include <thread>

#include "app/list_lock.h"
#include "app/saved_lists.h"
#include "app/saved_slot_set.h"

namespace plova {
namespace {

constexpr char kDirVar[] = "PLOVA_LISTS_WRITER_DIR";
constexpr char kReadyVar[] = "PLOVA_LISTS_WRITER_READY_FD";
// Microseconds between two writes (none unless set): a writer that never pauses keeps the lock
// all but a few microseconds and starves every reader, which no program of ours does.
constexpr char kPauseVar[] = "PLOVA_LISTS_WRITER_PAUSE_US";

// Generation g of the lists: every line names it, and the two generations differ in length, so a
// file cut short or taken from the other generation shows.
SavedLists Generation(int g) {
    SavedLists l;
    const QString tag = g == 0 ? QStringLiteral("old") : QStringLiteral("new-and-longer");
    for (int k = 0; k < kFileKinds; ++k) {
        l.pickers[k] = {QStringLiteral("c: [%1]").arg(tag),
                        QStringLiteral("/data/%1/%2").arg(tag).arg(k),
                        QStringLiteral("*.%1").arg(tag)};
        for (int s = 0; s < kSlotCount; ++s)
            l.boxes[k][s] = QStringLiteral("/data/%1/kind%2/slot%3.dat").arg(tag).arg(k).arg(s);
    }
    return l;
}

// Which generation a list's lines are: 0, 1, or -1 when they are neither whole.
int GenerationOfLines(const std::optional<QStringList>& lines, int kind) {
    if (!lines) return -1;
    for (int g = 0; g < 2; ++g) {
        const SavedLists l = Generation(g);
        QStringList want{l.pickers[kind - 1].drive, l.pickers[kind - 1].folder,
                         l.pickers[kind - 1].pattern};
        for (const QString& b : l.boxes[kind - 1]) want << b;
        if (*lines == want) return g;
    }
    return -1;
}

int GenerationOf(const QString& path, int kind) {
    return GenerationOfLines(ReadSlotListFile(path), kind);
}

// Not a test: the writer loop of the child. Skipped unless the parent test started it.
TEST(SavedListsFault, DISABLED_WriterLoop) {
    const QString dir = qEnvironmentVariable(kDirVar);
    if (dir.isEmpty()) GTEST_SKIP();
    const int ready = qEnvironmentVariableIntValue(kReadyVar);
    const int pauseUs = qEnvironmentVariableIntValue(kPauseVar);
    for (int i = 0;; ++i) {
        QString error;
        if (!WriteSavedLists(dir, Generation(i % 2), error)) _exit(3);
        // The first full write is the "old" state the kills start from.
        if (i == 0 && ::write(ready, "x", 1) != 1) _exit(4);
        if (pauseUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
    }
}

// Starts the writer loop in a child (the directory in kDirVar) and returns its pid once it has
// written the lists once; -1 when it did not start.
pid_t StartWriter() {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    qputenv(kReadyVar, QByteArray::number(fds[1]));
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::close(fds[0]);
        char filter[] = "--gtest_filter=SavedListsFault.DISABLED_WriterLoop";
        char disabled[] = "--gtest_also_run_disabled_tests";
        char self[] = "/proc/self/exe";
        char* argv[] = {self, filter, disabled, nullptr};
        ::execv(self, argv);
        _exit(127);
    }
    ::close(fds[1]);
    char c = 0;
    const bool started = ::read(fds[0], &c, 1) == 1;
    ::close(fds[0]);
    if (!started) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

TEST(SavedListsFault, WriterKilledAtAnyMomentLeavesTheOldOrTheNewListsWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv(kDirVar, dir.path().toUtf8());
    std::mt19937 rng(20261220);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int seen[2] = {0, 0};
    for (int round = 0; round < 150; ++round) {
        const pid_t pid = StartWriter();
        ASSERT_GT(pid, 0) << "the writer did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        // Each list file on the disk is whole, and what a reader takes is one generation.
        int gen[kFileKinds];
        for (int k = 1; k <= kFileKinds; ++k) {
            const QString raw = QDir(dir.path()).filePath(SlotListFileName(k));
            ASSERT_NE(GenerationOf(raw, k), -1) << "round " << round << ": " << raw.toStdString();
            gen[k - 1] = GenerationOf(SlotListPathToRead(dir.path(), k), k);
        }
        ASSERT_NE(gen[0], -1) << "round " << round;
        EXPECT_EQ(gen[1], gen[0]) << "round " << round << ": stock2 from the other drawing";
        EXPECT_EQ(gen[2], gen[0]) << "round " << round << ": stock3 from the other drawing";
        ++seen[gen[0]];
    }
    qunsetenv(kDirVar);
    qunsetenv(kReadyVar);
    // Both generations came up, or the kills did not land across the writes at all.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);

    // The next write finishes or drops whatever the last kill left, and leaves only the lists
    // (and their lock file, which stays).
    QString error;
    ASSERT_TRUE(WriteSavedLists(dir.path(), Generation(1), error)) << error.toStdString();
    for (int k = 1; k <= kFileKinds; ++k)
        EXPECT_EQ(GenerationOf(QDir(dir.path()).filePath(SlotListFileName(k)), k), 1);
    const QStringList left = QDir(dir.path()).entryList({"stock*"}, QDir::Files);
    EXPECT_EQ(left, QStringList({"stock.lock", "stock1.txt", "stock2.txt", "stock3.txt"}));
}

// A reader in the middle of another process's writes takes the three lists of one write: 1000
// reads against a writer that rewrites them every millisecond. (Reading the lists one by one
// through their commit mark, without the lock, paired lists of two writes in about one read of
// seventy here.)
TEST(SavedListsFault, AReaderBesideALoopingWriterTakesTheListsOfOneWrite) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv(kDirVar, dir.path().toUtf8());
    qputenv(kPauseVar, "1000");
    // Killed on every way out, so that a failing test leaves no writer behind.
    struct Writer {
        pid_t pid = StartWriter();
        ~Writer() {
            if (pid > 0) ::kill(pid, SIGKILL), ::waitpid(pid, nullptr, 0);
        }
    } writer;
    qunsetenv(kPauseVar);
    ASSERT_GT(writer.pid, 0) << "the writer did not start";
    int seen[2] = {0, 0}, mixed = 0, notRead = 0;
    QString lastError;
    for (int i = 0; i < 1000; ++i) {
        const std::optional<std::array<ListRead, kFileKinds>> lists =
            ReadSavedLists(dir.path(), lastError);
        if (!lists) {
            ++notRead;
            continue;
        }
        int gen[kFileKinds];
        for (int k = 1; k <= kFileKinds; ++k)
            gen[k - 1] = GenerationOfLines((*lists)[std::size_t(k - 1)].lines, k);
        if (gen[0] == -1 || gen[1] != gen[0] || gen[2] != gen[0]) {
            ++mixed;
            continue;
        }
        ++seen[gen[0]];
        // A start of the program reads once; a pause leaves the writer room to run.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    int status = 0;
    EXPECT_EQ(::waitpid(writer.pid, &status, WNOHANG), 0)
        << "the writer stopped by itself, status " << status;
    qunsetenv(kDirVar);
    qunsetenv(kReadyVar);
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(notRead, 0) << lastError.toStdString();
    // Both generations came up, or the writer did not run between the reads at all.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

// A lock that another process keeps (one stopped in the middle of a write) is waited for a
// bounded time; then the reader gives up and the writer fails, and the old lists stay.
TEST(SavedListsFault, ALockHeldPastTheWaitFailsTheReadAndTheWriteAndChangesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    ASSERT_TRUE(WriteSavedLists(dir.path(), Generation(0), error)) << error.toStdString();
    // Another open of the lock file holds it as another process would.
    const int fd = ::open(QFile::encodeName(ListLockPath(dir.path())).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_FALSE(ReadSavedLists(dir.path(), error).has_value());
    EXPECT_TRUE(error.contains("stock.lock")) << error.toStdString();
    error.clear();
    EXPECT_FALSE(WriteSavedLists(dir.path(), Generation(1), error));
    EXPECT_TRUE(error.contains("stock.lock")) << error.toStdString();
    ::close(fd);
    for (int k = 1; k <= kFileKinds; ++k)
        EXPECT_EQ(GenerationOf(QDir(dir.path()).filePath(SlotListFileName(k)), k), 0);
    EXPECT_TRUE(ReadSavedLists(dir.path(), error).has_value()) << error.toStdString();
}

// The two halves of an interrupted write, set up by hand: before the commit mark the old lists
// count, after it the new ones, for a reader at once and for the next write.
TEST(SavedListsFault, InterruptedWriteIsDroppedBeforeItsMarkAndFinishedAfterIt) {
    for (bool marked : {false, true}) {
        SCOPED_TRACE(marked);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(WriteSavedLists(dir.path(), Generation(0), error));
        // Killed after stock1 was renamed: only stock2 and stock3 are still pending.
        for (int k = 2; k <= kFileKinds; ++k) {
            QFile f(QDir(dir.path()).filePath(SlotListFileName(k)) + ".new");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(SlotListBytes(Generation(1).pickers[k - 1], Generation(1).boxes[k - 1]));
        }
        {
            QFile f(QDir(dir.path()).filePath(SlotListFileName(1)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(SlotListBytes(Generation(marked ? 1 : 0).pickers[0],
                                  Generation(marked ? 1 : 0).boxes[0]));
        }
        if (marked) {
            QFile f(QDir(dir.path()).filePath("stock.commit"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const int want = marked ? 1 : 0;
        for (int k = 1; k <= kFileKinds; ++k)
            EXPECT_EQ(GenerationOf(SlotListPathToRead(dir.path(), k), k), want) << k;
        SlotSet saved;
        std::string e;
        ASSERT_TRUE(ReadSavedSlotSet(dir.path().toStdString(), saved, e)) << e;
        EXPECT_EQ(QString::fromStdString(saved[0].numeric), Generation(want).boxes[1][0]);
    }
}

} // namespace
} // namespace plova
