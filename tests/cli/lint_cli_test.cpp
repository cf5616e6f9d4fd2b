// plova check --lint on the page an older manual gave as its worked example: the screen says
// nothing about it, the lint sees what went off the sheet and onto the other graph.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::vector<std::string> out;
};

Outcome Check(const std::string& options) {
    const fs::path out =
        fs::temp_directory_path() / ("plova-lint-" + std::to_string(std::random_device{}()));
    const std::string d = PLOVA_TEST_DATA "/lint/";
    const std::string cmd = std::string("'") + PLOVA_EXE + "' check " + options + " --slot A=" + d +
                            "temp.dat," + d + "temp-data.dat," + d + "temp-memo.txt --slot B=" + d +
                            "gain.dat," + d + "gain-data.dat >'" + out.string() + "'";
    const int raw = std::system(cmd.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out);
    for (std::string l; std::getline(in, l);) r.out.push_back(l);
    fs::remove(out);
    return r;
}

TEST(CheckLint, WarnsOnlyWhenAsked) {
    const Outcome plain = Check("");
    EXPECT_EQ(plain.status, 0);
    EXPECT_TRUE(plain.out.empty());

    const Outcome lint = Check("--lint");
    EXPECT_EQ(lint.status, 0); // warnings, not errors
    const std::vector<std::string> want = {
        "Page Lint Warning\tスロット A の軸の文字「Temperature, indoor (°C)」が用紙の上端から"
        "はみ出します。",
        "Page Lint Warning\tスロット B の軸の文字「3」など 2 個が用紙の右端からはみ出します。",
        "Page Lint Warning\tスロット B の凡例「measured」が用紙の右端からはみ出します。",
        "Page Lint Warning\tスロット A の枠がスロット B の軸の文字「Gain」に重なります。",
    };
    EXPECT_EQ(lint.out, want);
}

} // namespace
