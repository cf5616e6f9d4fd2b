#pragma once
// Reads a Windows metafile back into plain records: for the text dump and for tests that count
// and read records ("exactly one polygon of 36 points"). Strict: a file whose sizes do not add up
// is refused with the reason, since that is a fault of our writer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/draw_surface.h"

namespace plova::wmf {

struct Header {
    std::uint16_t type = 0, headerWords = 0, version = 0;
    std::uint32_t fileWords = 0;
    std::uint16_t objects = 0;
    std::uint32_t maxRecordWords = 0;
    std::uint16_t members = 0;
};

struct Placeable {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint16_t unitsPerInch = 0, checksum = 0;
    bool checksumOk = false;
};

struct Record {
    std::uint16_t function = 0;
    std::vector<std::uint16_t> words; // the parameters, after the size and the function

    std::uint16_t U(std::size_t i) const { return i < words.size() ? words[i] : 0; }
    std::int16_t S(std::size_t i) const { return static_cast<std::int16_t>(U(i)); }
    std::uint8_t Byte(std::size_t at) const {
        return static_cast<std::uint8_t>(at % 2 ? U(at / 2) >> 8 : U(at / 2) & 0xFF);
    }
    // `n` bytes of the parameters from byte offset `at`.
    std::string Bytes(std::size_t at, std::size_t n) const;
    Rgb Colour(std::size_t wordIndex) const;
    // Points of a polyline or polygon record.
    std::vector<DevicePoint> Points() const;
};

struct Metafile {
    std::optional<Placeable> placeable;
    Header header;
    std::vector<Record> records; // the end-of-file record included

    // Copies of the records of one function, in order.
    std::vector<Record> All(std::uint16_t function) const;
};

// nullopt with `error` set when the bytes are not a sound metafile.
std::optional<Metafile> ReadMetafile(const std::vector<std::uint8_t>& bytes,
                                     std::string* error = nullptr);

// The text of a text record, and the face name of a font record, as CP932 bytes.
std::string TextOutBytes(const Record& r);
std::string FaceNameBytes(const Record& r);

} // namespace plova::wmf
