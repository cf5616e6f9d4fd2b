#pragma once
// Text in: UTF-8 when the bytes are valid UTF-8 (a BOM is dropped), otherwise CP932 (Shift-JIS).
// A file cut inside its last character (a copy broken off, a size limit) is still UTF-8 when the
// rest holds UTF-8's own kind of character (three or four bytes); the cut one is one U+FFFD.
// Text out to metafiles: CP932. A character CP932 lacks but holds in another form of the same
// meaning is written in that form (the micro sign as the Greek mu); one with no such form
// becomes '?'.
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
// UTF-8 to CP932; unmappable characters become '?', and `lost` (when given) is set then (not
// for U+FFFD, which stands for bytes that were never read as a character).
std::string Utf8ToCp932(std::string_view utf8, bool* lost = nullptr);
// The CP932 form of a character CP932 lacks (UTF-8 in, UTF-8 out), or an empty view when the
// character has none or needs none.
std::string_view Cp932Form(std::string_view utf8Character);
// UTF-8 to UTF-16 (the enhanced metafile's texts); a byte that is not UTF-8 becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// s without a UTF-8 sequence cut short at its very end: a prefix of a longer text may end inside
// a character, and judging the cut sequence would make good UTF-8 look like CP932.
std::string_view WithoutCutUtf8Tail(std::string_view s);
// The name of the encoding ("UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE") whose byte order
// mark the bytes begin with: encodings this program does not read. Empty for any other start.
std::string_view UnreadBomEncoding(std::string_view head);
// Number of characters (code points) of a UTF-8 text.
std::size_t Utf8Length(std::string_view utf8);

} // namespace plova
