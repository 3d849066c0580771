/*
 * Turns an error kind into the text what() returns.
 */
#include "numbers/FloatError.h"

namespace {

const char* MessageOf(FloatError::Kind kind)
{
    switch (kind) {
    case FloatError::Kind::InvalidOperation: return "不正な浮動小数点数演算命令";
    case FloatError::Kind::DivisionByZero: return "0 による浮動小数点数除算";
    case FloatError::Kind::Overflow: return "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ";
    }
    // Reached only by a value outside the three kinds; runtime_error needs a non-null string.
    return "";
}

}  // namespace

FloatError::FloatError(Kind kind) : std::runtime_error(MessageOf(kind)), kind_(kind) {}
