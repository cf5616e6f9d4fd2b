// What the files' text makes of plova render and check outside the happy path: control
// characters in the SVG, files in encodings we do not read, a UTF-8 file cut inside its last
// character, the example page's folder when the run is stopped by a signal, and inputs whose
// drawing is bounded by what the sheet can show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plova_run.h"

namespace plova {
namespace {

class CliFileText : public PlovaRun {};

// Every C0 control in a title, an axis title, a label and a comment: the SVG stays XML, whole
// or cut to an area.
TEST_F(CliFileText, ControlCharactersLeaveTheSvgWellFormed) {
    std::string controls;
    for (char c = 1; c < 0x20; ++c)
        if (c != '\r' && c != '\n') controls += c; // those two end the label line
    const std::string fmt = "t" + controls +
                            "e\r\nb\r\nc\r\n60,0,10,0,15,4,4,0\r\nd\r\n"
                            "50,0,10,0,5\r\ne\r\nf\r\n3,1,5,0\r\ng\r\n3,1,5,0\r\nh\r\ni\r\n"
                            "3,1,\"X\x01\x1b[2J\"\r\nj\r\n3,1,\"Y\x0b\x0c\"\r\nk\r\nl\r\n"
                            "0,1,2,0,0,1,5,\"L\x1f\x08\"\r\n";
    Write("f.dat", fmt);
    Write("n.dat", "2\r\n1,1\r\n5,5\r\n");
    Write("c.txt", std::string("c\x07", 2) + std::string(1, '\0') + "d\x1b\r\n");
    const char* const selects[] = {"", " --select 0,0,210,150"};
    for (const char* select : selects) {
        const Outcome r =
            Plova(std::string("render --slot A=f.dat,n.dat,c.txt -o page.svg") + select);
        ASSERT_EQ(r.status, 0) << select;
        EXPECT_EQ(std::system(("xmllint --noout '" + Out("page.svg") + "'").c_str()), 0) << select;
        EXPECT_NE(Read(dir / "page.svg").find("<text"), std::string::npos) << select;
    }
}

// A UTF-16 or UTF-32 file is named in one line of our own on standard error; the screen's
// messages (here the value check's) stay as they are.
TEST_F(CliFileText, Utf16AndUtf32FilesAreNamed) {
    struct Case {
        const char* bom;
        std::size_t size;
        const char* name;
    };
    const Case cases[] = {{"\xFF\xFE", 2, "UTF-16LE"},
                          {"\xFE\xFF", 2, "UTF-16BE"},
                          {"\xFF\xFE\0\0", 4, "UTF-32LE"},
                          {"\0\0\xFE\xFF", 4, "UTF-32BE"}};
    for (const Case& c : cases) {
        // "a" after the mark: a UTF-16LE mark before a NUL character reads as UTF-32LE's.
        Write("f.dat", std::string(c.bom, c.size) + "a" + std::string(200, '\0'));
        for (const char* command : {"check", "render"}) {
            const Outcome r = Plova(std::string(command) + " --slot A=f.dat" +
                                    (command[0] == 'r' ? " -o page.png" : ""));
            EXPECT_EQ(r.status, 1) << c.name;
            const std::string line = std::string("plova: f.dat is ") + c.name +
                                     " text (it begins with that byte order mark); plova reads "
                                     "UTF-8 or Shift-JIS (CP932): save it in one of them";
            EXPECT_NE(std::find(r.err.begin(), r.err.end(), line), r.err.end())
                << c.name << " " << command;
        }
    }
    Write("plain.dat", Format());
    const Outcome plain = Plova("check --slot A=plain.dat");
    EXPECT_TRUE(plain.err.empty());
}

// The comment file ends inside its last character: the rest is still read as UTF-8 (the SVG
// holds the comment's Japanese), the cut character is one U+FFFD.
TEST_F(CliFileText, AUtf8CommentCutInsideItsLastCharacterStaysUtf8) {
    Write("f.dat", Format());
    Write("n.dat", "2\r\n1,1\r\n5,5\r\n");
    const std::string whole = "テスト\r\n漢字";
    Write("c.txt", whole.substr(0, whole.size() - 1));
    const Outcome r = Plova("render --slot A=f.dat,n.dat,c.txt -o page.svg");
    ASSERT_EQ(r.status, 0);
    const std::string svg = Read(dir / "page.svg");
    EXPECT_NE(svg.find("テスト"), std::string::npos);
    EXPECT_NE(svg.find(">漢<"), std::string::npos);
    EXPECT_NE(svg.find("\xEF\xBF\xBD"), std::string::npos); // drawn in a face of its own
}

// Stopped while it writes (its output a pipe nobody reads), plova render --example leaves no
// plova-example-* folder in the temporary folder, and dies of the signal.
TEST_F(CliFileText, TheExampleFolderGoesWithASignal) {
    for (const char* sig : {"TERM", "INT", "HUP"}) {
        const std::filesystem::path tmp = dir / (std::string("tmp-") + sig);
        std::filesystem::create_directories(tmp);
        const std::string script =
            "set -m\ncd '" + dir.string() + "'\nrm -f fifo && mkfifo fifo && exec 3<>fifo\n" +
            "TMPDIR='" + tmp.string() + "' '" + PLOVA_EXE +
            "' render --example -o - --format png >fifo 2>/dev/null &\npid=$!\n"
            "for i in $(seq 200); do ls '" +
            tmp.string() +
            "' | grep -q plova-example && break; sleep 0.1; done\n"
            "sleep 1\nkill -" +
            sig + " $pid\nwait $pid\necho $? >status\n";
        std::ofstream(dir / "stop.sh") << script;
        ASSERT_EQ(std::system(("bash '" + (dir / "stop.sh").string() + "'").c_str()), 0) << sig;
        const std::vector<std::string> status = Lines(dir / "status");
        ASSERT_EQ(status.size(), 1u) << sig;
        EXPECT_GT(std::stoi(status[0]), 128) << sig; // ended by the signal
        EXPECT_TRUE(std::filesystem::is_empty(tmp)) << sig;
    }
}

// Inputs that once drew far more than the sheet shows: the outputs hold what can be seen. (The
// recording-surface tests count the operations; here the user's side: status and file sizes.)
TEST_F(CliFileText, OutputsHoldWhatTheSheetShows) {
    std::string legends, blocks;
    for (int i = 0; i < 100000; ++i) {
        // No symbol, the point outside the frame: only the legend rows would draw.
        legends += "4,1,1,0,0,2,5,\"L\"\r\n";
        blocks += "1\r\n50,50\r\n";
    }
    std::string curve = "32767\r\n";
    for (int j = 0; j < 32767; ++j)
        curve += std::to_string(j * 10.0 / 32766) + "," +
                 std::to_string(5 + 4 * std::sin(j * 0.001)) + "\r\n";
    Write("legends.dat", Format("60,0,10,0,15,4,4,0", "3,1,5,0", legends));
    Write("blocks.dat", blocks);
    Write("long.dat", Format("1e30,0,10,0,15,4,4,0"));
    Write("line.txt", std::string(4 << 20, 'x'));
    Write("numbers.dat", "a\r\nb\r\nc\r\n60,0,10,0,15,4,4,0\r\nd\r\n100000,0,10,0,5\r\ne\r\nf\r\n"
                         "30,1,10000,0\r\ng\r\n30,1,10000,0\r\nh\r\ni\r\n3,1,\"X\"\r\nj\r\n"
                         "3,1,\"Y\"\r\nk\r\nl\r\n0,1,2,0,0,1,5,\"L\"\r\n");
    Write("dense.dat", Format("60,0,10,0,15,4,4,0", "3,1,5,0", "0,1,2,0,511,1,5,\"S\"\r\n"));
    Write("curve.dat", curve);
    Write("n.dat", "2\r\n1,1\r\n5,5\r\n");
    struct Case {
        const char* name;
        const char* slot;
        const char* out;
        int status;
        std::uintmax_t atMost; // bytes
    };
    const Case cases[] = {
        // 100 000 legend rows, some 30 on the sheet.
        {"legends", "legends.dat,blocks.dat", "x.svg", 0, 1 << 20},
        // One 4 MB comment line that never reaches the break width: drawn up to the page's edge.
        {"comment line", "long.dat,n.dat,line.txt", "x.svg", 0, 1 << 20},
        // 10 000 Y numbers on an axis of 100 m: those on the sheet.
        {"numbers", "numbers.dat,n.dat", "x.svg", 1, 1 << 20},
        // 16.8 million curve points: one record point per device point it passes.
        {"dense curve", "dense.dat,curve.dat", "x.wmf", 0, 16 << 20},
    };
    for (const Case& c : cases) {
        const Outcome r =
            Plova(std::string("render --keep-going --slot A=") + c.slot + " -o " + c.out);
        EXPECT_EQ(r.status, c.status) << c.name;
        ASSERT_TRUE(std::filesystem::exists(dir / c.out)) << c.name;
        EXPECT_LE(std::filesystem::file_size(dir / c.out), c.atMost) << c.name;
        std::filesystem::remove(dir / c.out);
    }
}

} // namespace
} // namespace plova
