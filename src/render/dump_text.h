#pragma once
// How both metafile dumps write values: colours as #rrggbb, points as (x,y), texts quoted with
// control characters, quotes and backslashes escaped, so that a dump line is one line.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "render/draw_surface.h"

namespace plova::dump {

inline std::string Hex(Rgb c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

inline std::string Point(std::int32_t x, std::int32_t y) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

inline std::string Quoted(std::string_view utf8) {
    std::string out = "\"";
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

} // namespace plova::dump
