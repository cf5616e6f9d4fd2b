#pragma once
// Runs the built plova executable in a scratch folder and collects what it did: the exit status
// and the lines of its two streams.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace plova {

// A format data file of one graph whose lines 4 and 9 and series lines can be changed.
inline std::string Format(const std::string& l4 = "60,0,10,0,15,4,4,0",
                          const std::string& l9 = "3,1,5,0",
                          const std::string& series = "0,1,2,0,0,1,5,\"L\"\r\n") {
    return "a\r\nb\r\nc\r\n" + l4 + "\r\nd\r\n50,0,10,0,5\r\ne\r\nf\r\n" + l9 +
           "\r\ng\r\n3,1,5,0\r\nh\r\ni\r\n3,1,\"X\"\r\nj\r\n3,1,\"Y\"\r\nk\r\nl\r\n" + series;
}

struct Outcome {
    int status = -1;
    std::vector<std::string> out, err;
};

class PlovaRun : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("plova-cli-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<std::string> Lines(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // Runs plova with the arguments (no blanks in them) and collects its two streams.
    Outcome Plova(const std::string& args) { return Shell("", args, ""); }
    // Runs `before plova args after` in bash, in the scratch folder: `before` may set the
    // environment or end in a pipe, `after` redirect the standard output.
    Outcome Shell(const std::string& before, const std::string& args, const std::string& after) {
        const std::filesystem::path out = dir / "stdout", err = dir / "stderr";
        const std::string script =
            "cd '" + dir.string() + "' && " + before + " '" + PLOVA_EXE + "' " + args + " " +
            (after.empty() ? ">'" + out.string() + "'" : after) + " 2>'" + err.string() + "'\n";
        std::ofstream(dir / "run.sh") << script;
        const int raw = std::system(("bash '" + (dir / "run.sh").string() + "'").c_str());
        Outcome r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = after.empty() ? Lines(out) : std::vector<std::string>{};
        r.err = Lines(err);
        std::filesystem::remove(out);
        return r;
    }
    // Whether two files of the folder hold the same bytes (and are there).
    bool Same(const std::string& a, const std::string& b) {
        return std::filesystem::exists(dir / a) && Read(dir / a) == Read(dir / b);
    }
    std::string Out(const char* name) { return (dir / name).string(); }
    static bool StartsWith(const std::filesystem::path& p, std::string_view magic) {
        std::ifstream in(p, std::ios::binary);
        std::string head(magic.size(), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        return in && head == magic;
    }
};

} // namespace plova
