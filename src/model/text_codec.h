#pragma once
// Text in: UTF-8 when the bytes are valid UTF-8 (a BOM is dropped), otherwise CP932 (Shift-JIS).
// Text out to metafiles: CP932, a character CP932 cannot hold becomes '?'.
// Everything inside the program is UTF-8.

#include <string>
#include <string_view>

namespace plova {

enum class TextEncoding { Utf8, Cp932 };

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsValidUtf8(std::string_view bytes);
// Decides the encoding of a whole file's bytes.
TextEncoding DetectEncoding(std::string_view bytes);
// Bytes in the given encoding to UTF-8. Undecodable bytes become U+FFFD.
std::string DecodeText(std::string_view bytes, TextEncoding enc);
// UTF-8 to CP932; unmappable characters become '?'.
std::string Utf8ToCp932(std::string_view utf8);
// s without a UTF-8 sequence cut short at its very end: a prefix of a longer text may end inside
// a character, and judging the cut sequence would make good UTF-8 look like CP932.
std::string_view WithoutCutUtf8Tail(std::string_view s);
// Number of characters (code points) of a UTF-8 text.
std::size_t Utf8Length(std::string_view utf8);

} // namespace plova
