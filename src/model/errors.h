#pragma once
// The one failure type of reading and drawing a slot. The driver catches it and, in reporting mode,
// shows the message that fits the moment it was thrown (see driver.cpp); nothing else is caught.

#include <stdexcept>
#include <string>

namespace plova {

class DataError : public std::runtime_error {
public:
    enum class Kind {
        EndOfFile,   // an item was asked for with no character left
        OutOfRange,  // a number does not fit its type
        Computation, // zero divisor, non-finite result, table bound of a curve
        TooLarge,    // N > 32767, curve arrays too large
    };
    DataError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace plova
