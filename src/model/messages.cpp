/*
 * Builds the message titles and texts that depend on a slot number or a file path. Titles come
 * from a switch on the slot, while the path messages all go through one helper that joins fixed
 * UTF-8 text around the path. Each result is a new string that the caller owns; Message holds only
 * views, so the string must outlive the report.
 */
#include "model/messages.h"

namespace plova {

std::string FormatTitle(int slotNo) {
    switch (slotNo) {
    case 1:
        return " 1st Format Data Error";
    case 2:
        return " 2nd Format Data Error";
    case 3:
        return " 3rd Format Data Error";
    case 4:
        return " 4th Format Data Error";
    // Slots 5 and 6 land here, as does any number outside 1..6: an empty title, not a failure.
    default:
        return "";
    }
}

std::string NumericTitle(int slotNo) {
    switch (slotNo) {
    case 1:
        return " 1st Graph Data Error";
    case 2:
        return " 2nd Graph Data Error";
    case 3:
        return " 3rd Graph Data Error";
    case 4:
        return " 4th Graph Data Error";
    default:
        return "";
    }
}

namespace msg {
namespace {
// The path is copied byte for byte, so an empty one leaves 「」; lead "ファイル" with path "a.dat"
// starts the text as ファイル「a.dat」.
std::string Quoted(std::string_view lead, std::string_view path, std::string_view tail) {
    std::string s(lead);
    s += "「";
    s += path;
    s += "」";
    s += tail;
    return s;
}
} // namespace

std::string CannotOpenFormat(std::string_view path) {
    return Quoted("書式データファイル", path,
                  "を開けません。ファイルを見直して下さい。描画を中断します。");
}
std::string CannotOpenNumeric(std::string_view path) {
    return Quoted("数値データファイル", path,
                  "を開けません。ファイルを見直して下さい。描画を中断します。");
}
std::string FormatTooShort(std::string_view path) {
    return Quoted("書式データファイル", path,
                  "が途中で終わっています。ファイルを見直して下さい。描画を中断します。");
}
std::string BadValueBeforeData(std::string_view path) {
    return Quoted("ファイル", path,
                  "に読めない値があります。ファイルを見直して下さい。描画を中断します。");
}
// Unlike the other path messages, this one says that drawing continues, matching the Warning
// severity Cmt reports it with.
std::string CannotOpenComment(std::string_view path) {
    return Quoted("コメントデータファイル", path,
                  "を開けません。コメントを描かずに描画を継続します。");
}
} // namespace msg

} // namespace plova
