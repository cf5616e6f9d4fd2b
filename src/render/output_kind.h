#pragma once
// The kinds of file a page is written as, in one table: the headless renderer's -o and
// --format read it, and a new kind is one row here plus its writer.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace plova {

enum class OutputKind { Png, Pdf, Svg, Wmf, Emf };

struct OutputKindRow {
    OutputKind kind;
    std::string_view name;  // the file ending without its dot, and the --format word
    bool holdsSeveralPages; // else several pages go to numbered files
    std::string_view description;
};

inline constexpr std::array<OutputKindRow, 5> kOutputKinds{{
    {OutputKind::Png, "png", false, "the screen picture, or with --raster-dpi the printer drawing"},
    {OutputKind::Pdf, "pdf", true, "the printer drawing at --printer-dpi, every page in one file"},
    {OutputKind::Svg, "svg", false, "the printer drawing"},
    {OutputKind::Wmf, "wmf", false, "the metafile drawing (placeable, 1440 units per inch)"},
    {OutputKind::Emf, "emf", false, "the metafile drawing as an enhanced metafile (UTF-16 texts)"},
}};

const OutputKindRow& RowOf(OutputKind kind);
// The kind named by a word ("png", "PDF"), or none.
std::optional<OutputKind> KindNamed(std::string_view word);
// The kind a file name's ending names ("page.PNG"), or none.
std::optional<OutputKind> KindOfPath(std::string_view path);
// "png, pdf, svg or wmf" (each after `prefix`, e.g. "."): the kinds for a message.
std::string KindList(std::string_view prefix = "");

} // namespace plova
