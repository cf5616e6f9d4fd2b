#pragma once
// Files built into the executable (the bundled example page).

#include <string_view>
#include <vector>

namespace plova {

struct EmbeddedFile {
    std::string_view name;
    std::string_view bytes;
};

const std::vector<EmbeddedFile>& ExampleFiles();

} // namespace plova
