#pragma once
// Slot files that cannot be read twice: standard input ("-") and FIFOs such as a shell's
// process substitution. The headless commands read each once into memory before drawing; every
// later open of the same name (the screen, printer and metafile drawings each read the files
// again) is served those bytes, so a pipe reads like a regular file.

#include <cstddef>
#include <functional>
#include <string>

namespace plova {

// The most bytes kept of one such input: many times a full page of numbers (6 slots x 4
// series x 32767 points is about 45 MB as text).
inline constexpr std::size_t kMaxPrereadBytes = std::size_t{256} << 20;

// When `path` is "-", a FIFO or a character device, reads it whole and keeps it (once per name).
// False with a one-line reason when it cannot be read or is longer than kMaxPrereadBytes; true
// (and nothing kept) for any other file, which the readers open themselves.
// A pipe whose writer has not come (or written) after a few seconds calls `waiting` once with
// the name, so the user learns why nothing happens; the wait itself is the user's to end.
bool PrereadIfPipe(const std::string& path, std::string& error,
                   const std::function<void(const std::string& name)>& waiting = {});

// The kept bytes of `path`, or nullptr.
const std::string* PrereadBytes(const std::string& path);

} // namespace plova
