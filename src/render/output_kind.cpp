/*
 * Finds rows of the output kind table by value, word or path ending, and joins their names for
 * messages. KindOfPath only cuts out the ending and leaves the matching to KindNamed.
 */
#include "render/output_kind.h"

#include <algorithm>

namespace plova {

const OutputKindRow& RowOf(OutputKind kind) {
    // Dereferenced without an end check: every kind must have its row.
    return *std::find_if(kOutputKinds.begin(), kOutputKinds.end(),
                         [kind](const OutputKindRow& r) { return r.kind == kind; });
}

std::optional<OutputKind> KindNamed(std::string_view word) {
    for (const OutputKindRow& r : kOutputKinds) {
        if (r.name.size() != word.size()) continue;
        bool same = true;
        // Only the word is lowered, so table names must be lower case.
        for (std::size_t i = 0; same && i < word.size(); ++i)
            same = char(std::tolower(static_cast<unsigned char>(word[i]))) == r.name[i];
        if (same) return r.kind;
    }
    return std::nullopt;
}

std::optional<OutputKind> KindOfPath(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = base.rfind('.');
    // ".png" counts as a name without an ending; "page." yields an empty word, which matches no
    // row.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return KindNamed(base.substr(dot + 1));
}

std::string KindList(std::string_view prefix) {
    std::string s;
    for (std::size_t i = 0; i < kOutputKinds.size(); ++i) {
        if (i > 0) s += i + 1 == kOutputKinds.size() ? " or " : ", ";
        s += prefix;
        s += kOutputKinds[i].name;
    }
    return s;
}

} // namespace plova
