// What plova render and check do when the disk, the names or the inputs work against them:
// nothing lost, no input overwritten, no node replaced, no silent hang, clear bounds.

#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plova_run.h"

namespace plova {
namespace {

class CliReliability : public PlovaRun {
protected:
    void SetUp() override {
        PlovaRun::SetUp();
        Write("f.dat", Format());
        Write("n.dat", "3\r\n1,1\r\n2,4\r\n3,9\r\n");
        Write("c.txt", "comment\r\n");
    }
};

const char* const kKinds[] = {"png", "pdf", "svg", "wmf", "emf"};

TEST_F(CliReliability, AFileSizeLimitLeavesTheOldOutputAndSaysSo) {
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        const std::string out = std::string("out.") + kind;
        // Without the limit the output is larger than it: the limit cuts it.
        ASSERT_EQ(Plova("render --slot A=f.dat,n.dat,c.txt -o " + out).status, 0);
        ASSERT_GT(std::filesystem::file_size(dir / out), 1024u);
        Write(out, "old");
        const Outcome r = Shell("ulimit -f 1;", "render --slot A=f.dat,n.dat,c.txt -o " + out, "");
        EXPECT_EQ(r.status, 3);
        ASSERT_EQ(r.err.size(), 1u);
        EXPECT_EQ(r.err[0].rfind("plova: cannot write", 0), 0u) << r.err[0];
        EXPECT_EQ(Read(dir / out), "old");
    }
    // Nothing half-written is left beside it.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".out."), std::string::npos) << e.path();
}

// A large output reaches the file in writes larger than the file's own buffer: under the limit
// such a write goes out in part without an error, and only the next one fails. That part must
// not be taken for the whole (the SVG and the PDF were once replaced by their first kilobyte).
TEST_F(CliReliability, AFileSizeLimitCutsNoLargeOutputShort) {
    std::string points = "20000\r\n";
    for (int i = 0; i < 20000; ++i)
        points += std::to_string(i / 2000.0) + "," + std::to_string((i * 7919) % 1000 / 100.0) +
                  "\r\n"; // a noise that does not compress
    Write("big.dat", points);
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        const std::string out = std::string("big.") + kind;
        ASSERT_EQ(Plova("render --slot A=f.dat,big.dat -o " + out).status, 0);
        ASSERT_GT(std::filesystem::file_size(dir / out), 16384u); // the file buffer
        Write(out, "old");
        const Outcome r = Shell("ulimit -f 1;", "render --slot A=f.dat,big.dat -o " + out, "");
        EXPECT_EQ(r.status, 3);
        ASSERT_EQ(r.err.size(), 1u);
        EXPECT_EQ(r.err[0], "plova: cannot write " + out + ": File too large");
        EXPECT_EQ(Read(dir / out), "old");
    }
}

TEST_F(CliReliability, AFullDiskLeavesNothingBehind) {
    const std::filesystem::path small = dir / "small";
    std::filesystem::create_directories(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=4k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount(at.c_str()); }
    } unmount{small.string()};
    Write("small/full", std::string(3000, 'x')); // the one page the disk has
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        const Outcome r =
            Plova("render --slot A=f.dat,n.dat,c.txt -o small/out." + std::string(kind));
        EXPECT_EQ(r.status, 3);
        ASSERT_EQ(r.err.size(), 1u);
        EXPECT_EQ(r.err[0].rfind("plova: cannot write", 0), 0u) << r.err[0];
    }
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(small))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"full"}) << "no empty or half-written output";
}

TEST_F(CliReliability, AnOutputNamedLikeAnInputIsRefusedBeforeDrawing) {
    const std::string before = Read(dir / "f.dat");
    std::filesystem::create_symlink("n.dat", dir / "link.png");
    struct Case {
        std::string args;
    } cases[] = {
        {"render --slot A=f.dat,n.dat -o f.dat --format png"},
        {"render --slot A=f.dat,n.dat -o link.png"},
        {"render --slot A=f.dat,n.dat -o ./f.dat --format wmf"},
        {"render --slot A=f.dat,n.dat,c.txt -o ok.png -o c.txt --format svg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = Plova(c.args);
        EXPECT_EQ(r.status, 2);
        ASSERT_EQ(r.err.size(), 1u);
        EXPECT_NE(r.err[0].find("is the input"), std::string::npos) << r.err[0];
    }
    EXPECT_EQ(Read(dir / "f.dat"), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "ok.png")) << "refused before anything is drawn";
}

TEST_F(CliReliability, AFifoOrADeviceNamedAsOutputIsWrittenThroughNotReplaced) {
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const Outcome r =
        Shell("{ cat pipe > got.png & } ;", "render --slot A=f.dat,n.dat -o pipe --format png",
              "> /dev/null; st=$?; wait; exit $st"); // the reader has its bytes by then
    EXPECT_EQ(r.status, 0);
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Read(dir / "got.png").substr(0, 4), "\x89PNG");

    std::filesystem::create_symlink("/dev/null", dir / "null.wmf");
    EXPECT_EQ(Plova("render --slot A=f.dat,n.dat -o null.wmf").status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "null.wmf"));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(CliReliability, ACommentFifoWithoutAWriterIsSaidAndNeverHangsWithAWriter) {
    ASSERT_EQ(::mkfifo((dir / "late").c_str(), 0600), 0);
    // A writer that comes after a second: read once like a file.
    const Outcome late =
        Shell("{ (sleep 1; echo later > late) & } ;", "check --slot A=f.dat,n.dat,late", "");
    EXPECT_EQ(late.status, 0);
    EXPECT_TRUE(late.err.empty());
    // No writer at all: said after a few seconds, and the user's interrupt ends it.
    const Outcome none = Shell("timeout -s INT 5", "check --slot A=f.dat,n.dat,late", "");
    EXPECT_NE(none.status, 0);
    ASSERT_FALSE(none.err.empty());
    EXPECT_NE(none.err[0].find("waiting for late"), std::string::npos) << none.err[0];
}

TEST_F(CliReliability, BoundsOfTheCommandLine) {
    struct Case {
        std::string args, says;
        int status;
    } cases[] = {
        {"render --slot A=f.dat -o x.wmf --select 300,300,400,400", "lies off the page", 2},
        {"render --slot A=f.dat -o x.png --screen-dpi 4800", "10 to 1200", 2},
        {"check --slot A=f.dat --screen-dpi 1201", "10 to 1200", 2},
        {"render --slot A=f.dat -o x.pdf --printer-dpi 599.9", "whole number", 2},
        {"check --slot A=", "no slot names a format data file", 2},
        {"check --slot A=f.dat --screen-dpi 1200", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = Plova(c.args);
        EXPECT_EQ(r.status, c.status);
        if (c.says.empty()) continue;
        ASSERT_EQ(r.err.size(), 1u);
        EXPECT_NE(r.err[0].find(c.says), std::string::npos) << r.err[0];
    }
    // A rectangle partly off the page is cut to the page: the metafile's window ends at its edge.
    ASSERT_EQ(Plova("render --slot A=f.dat -o part.wmf --select 150,250,260,320").status, 0);
    const std::string wmf = Read(dir / "part.wmf");
    ASSERT_GT(wmf.size(), 22u);
    auto word = [&](std::size_t at) {
        return int(static_cast<unsigned char>(wmf[at]) | static_cast<unsigned char>(wmf[at + 1])
                                                             << 8);
    };
    EXPECT_NEAR(word(10), 11907, 1); // placeable header: right edge = the page's width in twips
    EXPECT_NEAR(word(12), 16840, 1); // bottom edge = the page's height
}

// plova starts the desktop program from beside itself; a plova copied on its own says so in
// one line rather than failing to start the windows some other way.
TEST_F(CliReliability, WithoutPlovaDesktopBesideItTheDesktopCommandsSaySo) {
    std::filesystem::copy_file(PLOVA_EXE, dir / "plova");
    for (const char* args : {"", "view --example"}) {
        const int raw = std::system(
            ("'" + (dir / "plova").string() + "' " + args + " 2>'" + (dir / "err").string() + "'")
                .c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << args;
        const std::vector<std::string> err = Lines(dir / "err");
        ASSERT_EQ(err.size(), 1u) << args;
        EXPECT_NE(err[0].find("plova-desktop is not installed beside plova"), std::string::npos);
    }
}

} // namespace
} // namespace plova
