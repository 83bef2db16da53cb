/*
 * Validates a JSON number as its bytes arrive: take runs a state machine whose part_ records which
 * piece of the grammar the last byte ended, and valid judges the finished number. Integers are
 * accumulated exactly, with a sticky overflow flag. For other numbers only a bounded prefix of
 * significant digits is kept, along with a decimal scale and a saturated exponent. With these,
 * valid first compares the value's order of magnitude against the least value that rounds to
 * infinity, and then, if needed, its leading digits.
 */
#include "json/number_check.h"

#include <algorithm>
#include <string_view>

namespace json {

namespace {

// 2^1024 - 2^970, halfway between the largest double and the next power of two: the least
// value that rounds to infinity (a tie rounds to the even significand, the infinite one).
constexpr std::string_view roundsToInfinity =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797758720709633028641669"
    "28879109465555478519404026306574886715058206819089020007083836762738548458177115317644757302700698555713669596228"
    "42914819860834936475292719074168444365510704342711559699508093042880177904174497792";

// No file holds enough digits to move a value back from further than this.
constexpr int64_t exponentCeiling = int64_t{1} << 50;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Digits past the limit's length are dropped. Once a prefix of that length differs from the limit,
// no later digit can change which side of the limit the value lies on.
void NumberCheck::significantDigit(char c) {
    if (significant_.size() < roundsToInfinity.size()) significant_ += c;
}

bool NumberCheck::take(char c) {
    const bool digit = isDigit(c);
    const bool exponentMark = c == 'e' || c == 'E';
    switch (part_) {
        case Part::start:
            if (c == '-') {
                negative_ = true;
                part_ = Part::sign;
                return true;
            }
            [[fallthrough]];
        case Part::sign:
        case Part::integer:
            if (digit) {
                // A leading 0 moves to zero, which accepts only a point or an exponent mark, so in
                // "01" the 1 is refused.
                if (part_ != Part::integer && c == '0') {
                    part_ = Part::zero;
                    return true;
                }
                part_ = Part::integer;
                // Once set, the overflow flag stays set. For 18446744073709551616 (2^64), the last
                // multiply gives 18446744073709551610 and adding 6 overflows.
                integerOverflows_ = integerOverflows_ || __builtin_mul_overflow(integer_, 10u, &integer_) ||
                                    __builtin_add_overflow(integer_, static_cast<unsigned>(c - '0'), &integer_);
                significantDigit(c);
                // Each integer digit raises scale_ by one, so "123" is kept as 0.123 × 10^3.
                ++scale_;
                return true;
            }
            if (part_ != Part::integer) return false;
            [[fallthrough]];
        case Part::zero:
            if (c == '.') part_ = Part::point;
            else if (exponentMark) part_ = Part::exponentMark;
            else return false;
            return true;
        case Part::point:
        case Part::fraction:
            if (digit) {
                part_ = Part::fraction;
                // Zeros between the point and the first significant digit lower the scale instead.
                // "0.005" leaves scale_ at -2 and significant_ at "5", that is 0.5 × 10^-2.
                if (significant_.empty() && c == '0') --scale_;
                else significantDigit(c);
                return true;
            }
            // A point must be followed by at least one digit before an exponent mark may come.
            if (part_ != Part::fraction || !exponentMark) return false;
            part_ = Part::exponentMark;
            return true;
        case Part::exponentMark:
            if (c == '+' || c == '-') {
                exponentNegative_ = c == '-';
                part_ = Part::exponentSign;
                return true;
            }
            [[fallthrough]];
        case Part::exponentSign:
        case Part::exponent:
            if (!digit) return false;
            part_ = Part::exponent;
            // Saturating at the ceiling keeps exponent_ * 10 far from int64 overflow, however many
            // exponent digits follow.
            exponent_ = std::min(exponent_ * 10 + (c - '0'), exponentCeiling);
            return true;
    }
    return false;
}

bool NumberCheck::valid() const {
    switch (part_) {
        case Part::zero:
            return true;
        case Part::integer:
            // A negative integer may reach 2^63 in magnitude, the most negative int64; a positive
            // one may be any uint64.
            return !integerOverflows_ && (!negative_ || integer_ <= uint64_t{1} << 63);
        case Part::fraction:
        case Part::exponent:
            break;
        // A number that ends right after a sign, a point, an exponent mark or an exponent sign is
        // incomplete.
        default:
            return false;
    }
    // If every digit is zero, as in 0.000e999999, the value is 0 whatever the exponent.
    if (significant_.empty()) return true;
    // The value lies in [10^(digits - 1), 10^digits).
    const int64_t digits = scale_ + (exponentNegative_ ? -exponent_ : exponent_);
    const auto limitDigits = static_cast<int64_t>(roundsToInfinity.size());
    if (digits != limitDigits) return digits < limitDigits;
    std::string leading = significant_;
    // When the digit counts are equal, padding with zeros to the limit's length makes string order
    // match numeric order. A prefix equal to the limit counts as rounding to infinity.
    leading.resize(roundsToInfinity.size(), '0');
    return leading < roundsToInfinity;
}

}  // namespace json
