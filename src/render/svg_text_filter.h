#pragma once
// Qt's SVG generator writes the texts it is given as they are, and XML 1.0 has no place for the
// control characters U+0000..U+001F other than tab, line feed and carriage return (not even as
// character references): a title holding one made a file no XML reader takes. This device lies
// between the generator and the file and leaves them out. They draw nothing on the printer and
// the screen either, which is why the drawing's own texts keep them (the PDF and the pictures
// stay as they are).

#include <QIODevice>

namespace plova {

class SvgTextFilter final : public QIODevice {
public:
    explicit SvgTextFilter(QIODevice& out) : out_(out) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

private:
    QIODevice& out_;
};

} // namespace plova
