#pragma once
// The bytes of an SVG document on their way to a device: a buffer of 64 KiB, written out each
// time it fills, so a document of any size costs that much memory. Numbers are written with
// std::to_chars (whole values as integers, the rest in their shortest round-trip form) and texts
// as XML character data: escaped, and only characters XML 1.0 can hold.

#include <QIODevice>
#include <QStringView>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plova {

// Appends a number in the document's form (at most 32 characters).
void AppendSvgNumber(std::string& out, double v);

class SvgStream {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    explicit SvgStream(QIODevice& out);

    SvgStream& operator<<(std::string_view s);
    SvgStream& operator<<(char c);
    SvgStream& Number(double v);
    SvgStream& Int(long long v);
    // XML text: & < > " ' as references; the control characters XML has no place for (U+0000 to
    // U+001F other than tab, line feed and carriage return, U+FFFE, U+FFFF) left out, an unpaired
    // surrogate written
    // as U+FFFD, so the document stays well-formed UTF-8 whatever the text holds.
    SvgStream& Text(QStringView s);

    // Hands what is buffered to the device; false when any write failed.
    bool Flush();
    bool failed() const { return failed_; }

private:
    char* Room(std::size_t n); // at least n bytes free (n <= kBufferSize)
    void Spill();

    QIODevice& out_;
    std::vector<char> buf_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

} // namespace plova
