#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "cli/embedded_files.h"
#include "cli/headless.h"

namespace plova {

namespace {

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
        if (!mkdtemp(templ.data())) {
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
