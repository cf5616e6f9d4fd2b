#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/embedded_files.h"
#include "cli/headless.h"

namespace plova {

namespace {

// What a signal handler removes: the paths are made before the handler is set, and it only
// unlinks and removes folders, which are safe in a handler.
std::vector<std::string> removeOnSignal;
const int kCleanedSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void RemoveExampleAndDie(int sig) {
    for (std::size_t i = removeOnSignal.size(); i-- > 1;) ::unlink(removeOnSignal[i].c_str());
    if (!removeOnSignal.empty()) ::rmdir(removeOnSignal[0].c_str());
    // Die of the signal as if it had not been caught, so the caller sees how the run ended.
    std::signal(sig, SIG_DFL);
    ::raise(sig);
}

// A run stopped by Ctrl-C, a kill or a closed terminal leaves no folder behind either. A
// signal the caller chose to ignore stays ignored.
void RemoveOnSignal(const std::string& folder) {
    removeOnSignal.push_back(folder);
    for (const EmbeddedFile& f : ExampleFiles())
        removeOnSignal.push_back((std::filesystem::path(folder) / std::string(f.name)).string());
    for (const int sig : kCleanedSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = RemoveExampleAndDie;
        sigemptyset(&act.sa_mask);
        for (const int other : kCleanedSignals) sigaddset(&act.sa_mask, other);
        ::sigaction(sig, &act, nullptr);
    }
}

// The example files are written once per run into a private folder, removed at exit.
class ExampleFolder {
public:
    ~ExampleFolder() {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    bool Make(std::string& error) {
        if (!path_.empty()) return true;
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string templ = (base / "plova-example-XXXXXX").string();
        // No signal between making the folder and knowing to remove it.
        sigset_t signals, old;
        sigemptyset(&signals);
        for (const int sig : kCleanedSignals) sigaddset(&signals, sig);
        ::sigprocmask(SIG_BLOCK, &signals, &old);
        const bool made = mkdtemp(templ.data()) != nullptr;
        if (made) RemoveOnSignal(templ);
        ::sigprocmask(SIG_SETMASK, &old, nullptr);
        if (!made) {
            error = "cannot make a folder for the example page in " + base.string();
            return false;
        }
        for (const EmbeddedFile& f : ExampleFiles()) {
            std::ofstream out(std::filesystem::path(templ) / std::string(f.name), std::ios::binary);
            out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
            if (!out) {
                error = "cannot write the example page into " + templ;
                std::filesystem::remove_all(templ, ec);
                return false;
            }
        }
        path_ = templ;
        return true;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

ExampleFolder& Folder() {
    static ExampleFolder folder;
    return folder;
}

bool Has(std::string_view name) {
    for (const EmbeddedFile& f : ExampleFiles())
        if (f.name == name) return true;
    return false;
}

} // namespace

bool LoadExampleSlots(SlotSet& slots, std::string& error) {
    if (ExampleFiles().empty()) {
        error = "this build has no example page";
        return false;
    }
    if (!Folder().Make(error)) return false;
    const std::string dir = Folder().path() + "/";
    for (int i = 0; i < 6; ++i) {
        const std::string l(1, char('a' + i));
        SlotFiles files;
        if (Has(l + "_format.dat")) files.format = dir + l + "_format.dat";
        if (!files.format.empty() && Has(l + "_numeric.dat"))
            files.numeric = dir + l + "_numeric.dat";
        if (!files.format.empty() && Has(l + "_comment.txt"))
            files.comment = dir + l + "_comment.txt";
        slots[static_cast<std::size_t>(i)] = files;
    }
    return true;
}

} // namespace plova
