// Following a page's files: when a change has settled (a fake clock), and the looks at a real
// folder through writes, appends in bursts, a rename over the file, a removal and a re-creation.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/file_follower.h"
#include "app/repeat_filter.h"
#include "app_test_support.h"

namespace plova {
namespace {

FileStamp Stamp(std::int64_t size) {
    FileStamp s;
    s.exists = true;
    s.readable = true;
    s.size = size;
    s.mtimeNs = size * 1000;
    return s;
}

// Each case: looks at (time, state) and the times at which a drawing is due; a drawing is made
// at once when due unless `busyUntil` has not passed (then it is due again at the next look).
struct SettleCase {
    const char* name;
    std::vector<std::pair<std::int64_t, std::int64_t>> looks; // ms, size of the one file
    std::vector<std::int64_t> due;
    std::int64_t busyUntil = 0;
};

TEST(SettleLogic, DrawsOnceAChangeHasSettledAndNeverWhileItGoesOn) {
    const SettleCase cases[] = {
        {"no change", {{0, 1}, {100, 1}, {500, 1}, {2000, 1}}, {}},
        {"one write", {{0, 2}, {40, 2}, {199, 2}, {200, 2}, {240, 2}, {2000, 2}}, {200}},
        // A writer appending every 40 ms for a second: nothing until it has stopped.
        {"appends",
         [] {
             std::vector<std::pair<std::int64_t, std::int64_t>> v;
             for (std::int64_t t = 0; t <= 1000; t += 40) v.push_back({t, 2 + t});
             for (std::int64_t t = 1040; t <= 1400; t += 40) v.push_back({t, 1002});
             return v;
         }(),
         {1200}},
        // Two bursts apart: two drawings.
        {"two bursts",
         {{0, 2}, {40, 3}, {240, 3}, {600, 4}, {640, 5}, {800, 5}, {840, 5}},
         {240, 840}},
        // Back to what was drawn before it settled: nothing to draw.
        {"changed back", {{0, 2}, {40, 1}, {300, 1}, {600, 1}}, {}},
        // A print runs: the drawing waits and comes at the first look after it.
        {"put off", {{0, 2}, {200, 2}, {240, 2}, {280, 2}, {320, 2}, {360, 2}}, {320}, 300},
    };
    for (const SettleCase& c : cases) {
        SettleLogic logic(200);
        logic.Drawn({Stamp(1)}, -1000);
        std::vector<std::int64_t> drawn;
        for (const auto& [t, size] : c.looks) {
            if (!logic.Look({Stamp(size)}, t) || t < c.busyUntil) continue;
            drawn.push_back(t);
            logic.Drawn({Stamp(size)}, t);
        }
        EXPECT_EQ(drawn, c.due) << c.name;
    }
}

TEST(FileStamp, TellsARenameOverTheFileEvenOfTheSameSizeAndTime) {
    QTemporaryDir dir;
    const std::string a = dir.filePath("a.dat").toStdString(), b = dir.filePath("b").toStdString();
    std::ofstream(a) << "1 2\n";
    std::ofstream(b) << "1 2\n";
    std::filesystem::last_write_time(b, std::filesystem::last_write_time(a));
    const FileStamp before = LookAt(a);
    std::filesystem::rename(b, a);
    EXPECT_NE(LookAt(a), before);
    EXPECT_FALSE(LookAt(dir.filePath("none").toStdString()).exists);
}

// The follower on a real folder, its looks driven by hand on a fake clock.
class FollowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("num.dat").toStdString();
        Write("3\n");
        follower.Follow({path, dir.filePath("fmt.dat").toStdString()});
    }
    void Write(const std::string& bytes, std::ios::openmode mode = std::ios::trunc) {
        std::ofstream(path, std::ios::binary | mode) << bytes;
    }
    // Looks every 40 ms for `ms`; the drawings made (each marks the files drawn).
    int LookFor(std::int64_t ms) {
        int drawn = 0;
        for (std::int64_t end = now + ms; now < end;) {
            now += 40;
            follower.LookNow();
            drawn += spy.count();
            if (!spy.isEmpty()) follower.MarkDrawn();
            spy.clear();
        }
        return drawn;
    }
    QTemporaryDir dir;
    std::string path;
    std::int64_t now = 0;
    FileFollower follower{nullptr, [this] { return now; }};
    QSignalSpy spy{&follower, &FileFollower::settled};
};

TEST_F(FollowerTest, EachSettledChangeIsDrawnOnceWhateverWayTheFileChanged) {
    EXPECT_EQ(LookFor(1000), 0) << "nothing changed";
    Write("4\n");
    EXPECT_EQ(LookFor(400), 1) << "a write";
    for (int i = 0; i < 20; ++i) {
        Write(std::to_string(i) + "\n", std::ios::app);
        EXPECT_EQ(LookFor(80), 0) << "appends still coming, " << i;
    }
    EXPECT_EQ(LookFor(400), 1) << "appends done";
    const std::string tmp = path + ".tmp";
    std::ofstream(tmp) << "5\n";
    std::filesystem::rename(tmp, path);
    EXPECT_EQ(LookFor(400), 1) << "renamed over";
    std::filesystem::remove(path);
    EXPECT_EQ(LookFor(400), 1) << "removed";
    Write("6\n");
    EXPECT_EQ(LookFor(400), 1) << "created again";
    std::ofstream(dir.filePath("fmt.dat").toStdString()) << "x\n";
    EXPECT_EQ(LookFor(400), 1) << "a followed file that was not there at first";
    std::ofstream(dir.filePath("other.dat").toStdString()) << "x\n";
    EXPECT_EQ(LookFor(400), 0) << "another file of the folder";
}

TEST_F(FollowerTest, AChangeWhileStoppedIsDrawnOnceFollowingResumes) {
    follower.Stop();
    Write("7\n");
    EXPECT_EQ(LookFor(400), 0);
    follower.Resume();
    EXPECT_EQ(LookFor(400), 1);
}

TEST_F(FollowerTest, AFolderThatDisappearsAndComesBackIsFollowedAgain) {
    const std::filesystem::path sub = std::filesystem::path(dir.path().toStdString()) / "run";
    std::filesystem::create_directory(sub);
    path = (sub / "num.dat").string();
    Write("1\n");
    follower.Follow({path});
    std::filesystem::remove_all(sub);
    EXPECT_EQ(LookFor(400), 1) << "gone";
    EXPECT_EQ(LookFor(2000), 0) << "said once";
    std::filesystem::create_directory(sub);
    Write("2\n");
    EXPECT_EQ(LookFor(400), 1) << "back";
    Write("3\n");
    EXPECT_EQ(LookFor(400), 1) << "and followed on";
}

// The watcher's own events, with the real clock: a write is seen without a look by hand.
TEST(FileFollowerEvents, AWriteIsSeenThroughTheWatcher) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("num.dat").toStdString();
    std::ofstream(path) << "1\n";
    FileFollower follower;
    follower.Follow({path});
    QSignalSpy spy(&follower, &FileFollower::settled);
    std::ofstream(path, std::ios::app) << "2\n";
    EXPECT_TRUE(spy.wait(3000));
}

TEST(RepeatFilter, AMessageIsShownOncePerStateOfItsFileUnlessTheUserAsks) {
    test::RecordingReporter shown;
    std::string state = "1";
    RepeatFilter filter(shown, [&](const std::string&) { return state; });
    const Message m{" 1st Format Data Error", "t", Severity::Warning, "a.dat", 4, 1};
    filter.ReportAt(m); // the drawing the user started: shown, and now known
    filter.HoldRepeats(true);
    filter.ReportAt(m);
    EXPECT_EQ(shown.messages.size(), 1u) << "same file state";
    filter.ReportAt(Message{" 1st Format Data Error", "t", Severity::Warning, "a.dat", 5, 1});
    EXPECT_EQ(shown.messages.size(), 2u) << "another line";
    state = "2";
    filter.ReportAt(m);
    EXPECT_EQ(shown.messages.size(), 3u) << "the file changed";
    filter.ReportAt(m);
    EXPECT_EQ(shown.messages.size(), 3u);
    filter.Forget();
    filter.HoldRepeats(false);
    filter.ReportAt(m);
    EXPECT_EQ(shown.messages.size(), 4u) << "F5";
}

} // namespace
} // namespace plova
