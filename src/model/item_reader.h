#pragma once
// Reads a format or numeric data file item by item and line by line.
//
// Items are separated by commas or line ends (CR LF, CR alone, LF alone); blanks before an item are
// skipped; a text item in double quotes may hold commas. Reading goes on exactly where the last
// item ended, and a label line is skipped whole from there. A number item that is not a number
// reads as 0; a number that does not fit its type throws DataError(OutOfRange); asking for an item
// or a line with no character left throws DataError(EndOfFile).
//
// The file is read through a fixed buffer, and an item keeps only its first 64 KiB (a longer
// number does not fit its type; a longer text is cut, in a UTF-8 file on a character), so a file
// of any size, even one endless item, takes bounded memory.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "model/text_codec.h"

namespace plova {

class ItemReader {
public:
    // Opens the file; returns nullptr when it cannot be opened or is not a regular file.
    static std::unique_ptr<ItemReader> Open(const std::string& path);
    // Reads from a byte string (tests, fuzzing).
    static std::unique_ptr<ItemReader> FromBytes(std::string bytes);
    ~ItemReader();
    ItemReader(const ItemReader&) = delete;
    ItemReader& operator=(const ItemReader&) = delete;

    bool AtEnd();    // no character left
    void SkipLine(); // the rest of the current line, including its line end
    std::int16_t ReadI16();
    std::int32_t ReadI32();
    float ReadF32();
    std::string ReadText(); // decoded to UTF-8 with the file's encoding

    // The encoding used for text items (decided from the file's start; see text_codec.h).
    TextEncoding encoding() const { return encoding_; }
    // The path the reader was opened on (empty for bytes).
    const std::string& path() const { return path_; }
    // The 1-based line of the item or line read last (or being read when it failed); 0 before
    // anything was read. An item asked for past the last line end is on the line after it.
    std::int32_t Line() const;

private:
    ItemReader() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::string path_;
};

} // namespace plova
