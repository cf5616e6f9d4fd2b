// plova render --watch through a real folder: written once, then once after every settled change
// (a write in bursts, a rename over the file, a removal, a re-creation), one line each on stderr,
// never a file half-written; SIGTERM ends it with status 0 and no temporary file left.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "plova_run.h"

extern char** environ;

namespace plova {
namespace {

using namespace std::chrono_literals;

class WatchCli : public PlovaRun {
protected:
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        PlovaRun::TearDown();
    }
    void Start(const std::vector<std::string>& args) {
        std::vector<std::string> all = {PLOVA_EXE};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 2, Out("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        ASSERT_EQ(posix_spawn(&pid, PLOVA_EXE, &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
    }
    // The render lines so far, once there are `n` of them (or what there is after a while).
    std::vector<std::string> Renders(std::size_t n) {
        std::vector<std::string> lines;
        for (auto until = std::chrono::steady_clock::now() + 15s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
            lines.clear();
            for (const std::string& l : Lines(dir / "err"))
                if (l.find(" status ") != std::string::npos) lines.push_back(l);
            if (lines.size() >= n) break;
        }
        return lines;
    }
    pid_t pid = -1;
};

TEST_F(WatchCli, EachSettledChangeIsRenderedOnceWholeUntilSigterm) {
    const std::string fmt = Write("f.dat", Format());
    const std::string num = Write("n.dat", "3\r\n1,1\r\n2,4\r\n3,9\r\n");
    Start({"render", "--watch", "--slot", "A=" + fmt + "," + num, "-o", Out("out.png")});
    std::vector<std::string> r = Renders(1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0].find("status 0: wrote " + Out("out.png")), std::string::npos) << r[0];
    const std::string first = Read(dir / "out.png");

    // A writer putting a block in point by point: half-way the block would end the slot.
    {
        std::ofstream f(num, std::ios::binary | std::ios::trunc);
        for (const char* part : {"3\r\n", "1,9\r\n", "2,4\r\n", "3,1\r\n"}) {
            f << part << std::flush;
            std::this_thread::sleep_for(40ms);
        }
    }
    r = Renders(2);
    ASSERT_EQ(r.size(), 2u);
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(Renders(2).size(), 2u) << "one render for the burst";
    EXPECT_NE(r[1].find("status 0: wrote"), std::string::npos) << r[1];
    EXPECT_NE(Read(dir / "out.png"), first);

    Write("n.new", "3\r\n1,1\r\n2,4\r\n3,9\r\n");
    std::filesystem::rename(dir / "n.new", num);
    r = Renders(3);
    ASSERT_EQ(r.size(), 3u) << "renamed over";
    EXPECT_EQ(Read(dir / "out.png"), first);

    std::filesystem::remove(num);
    r = Renders(4);
    ASSERT_EQ(r.size(), 4u) << "removed";
    EXPECT_NE(r[3].find("status 1: nothing written"), std::string::npos) << r[3];
    EXPECT_EQ(Read(dir / "out.png"), first) << "the last good picture stays";

    Write("n.dat", "3\r\n1,9\r\n2,4\r\n3,1\r\n");
    r = Renders(5);
    ASSERT_EQ(r.size(), 5u) << "created again";
    EXPECT_NE(r[4].find("status 0: wrote"), std::string::npos) << r[4];

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int raw = 0;
    ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
    pid = -1;
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"err", "f.dat", "n.dat", "out.png"}));
}

// The window of `plova view` on the offscreen platform: up and waiting on the user, its files
// drawn without a word (the example page has no message).
TEST_F(WatchCli, ViewStaysUpOnItsPageAndAWrongLineIsRefused) {
    Start({"view", "--example"});
    std::this_thread::sleep_for(1500ms);
    int raw = 0;
    EXPECT_EQ(::waitpid(pid, &raw, WNOHANG), 0) << "the canvas window waits on the user";
    EXPECT_EQ(Read(dir / "err"), "");
    for (const char* line : {"view --example --page --example", "view --example -o x.png"}) {
        const Outcome o = Plova(line);
        EXPECT_EQ(o.status, 2) << line;
        ASSERT_EQ(o.err.size(), 1u) << line;
    }
    const Outcome help = Plova("view --help");
    EXPECT_EQ(help.status, 0);
    ASSERT_FALSE(help.out.empty());
    EXPECT_EQ(help.out[0], "usage: plova view SLOTS");
}

} // namespace
} // namespace plova
