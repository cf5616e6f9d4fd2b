// Placeholder until the codec lands.
#include "model/text_codec.h"
namespace plova {
bool IsValidUtf8(std::string_view) { return true; }
TextEncoding DetectEncoding(std::string_view) { return TextEncoding::Utf8; }
std::string DecodeText(std::string_view b, TextEncoding) { return std::string(b); }
std::string Utf8ToCp932(std::string_view u) { return std::string(u); }
std::size_t Utf8Length(std::string_view u) {
    std::size_t n = 0;
    for (unsigned char c : u) n += (c & 0xC0) != 0x80;
    return n;
}
} // namespace plova
