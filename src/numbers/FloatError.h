#pragma once

#include <stdexcept>

// The one error of real arithmetic. Each kind carries the message the user sees in the error box.
class FloatError : public std::runtime_error {
public:
    enum class Kind { InvalidOperation, DivisionByZero, Overflow };

    explicit FloatError(Kind kind);

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};
