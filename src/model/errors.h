#pragma once
// The one failure type of reading and drawing a slot. Whatever ends a slot early is thrown as a
// DataError and caught in one place, the driver, which knows where the slot stood (its phase and
// file) and says the message that fits; nothing else is caught.

#include <stdexcept>
#include <string>

namespace plova {

class DataError : public std::runtime_error {
public:
    enum class Kind {
        EndOfFile,   // an item was asked for with no character left
        OutOfRange,  // a number does not fit its type
        Computation, // zero divisor, non-finite result, table bound of a curve
        TooLarge,    // curve arrays too large
        CannotOpen,  // the file cannot be opened (or is no regular file)
        Checked,     // a check ended the slot; it has said its own message already
    };
    DataError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace plova
