#include "render/svg_text_filter.h"

#include <QByteArray>

namespace plova {

namespace {

bool AllowedInXml(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x20 || b == '\t' || b == '\n' || b == '\r';
}

} // namespace

qint64 SvgTextFilter::writeData(const char* data, qint64 len) {
    // Control bytes are never part of a longer UTF-8 sequence: each is dropped alone.
    QByteArray kept;
    kept.reserve(len);
    for (qint64 i = 0; i < len; ++i)
        if (AllowedInXml(data[i])) kept.append(data[i]);
    return out_.write(kept) == kept.size() ? len : -1;
}

} // namespace plova
