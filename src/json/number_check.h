#pragma once

#include <cstdint>
#include <string>

namespace json {

// Checks a JSON number byte by byte with the app's decoder's rule, keeping no more of it
// than a double's precision needs, so that a number of any length costs no memory: an
// integer (no fraction, no exponent) must fit 64 bits, signed when negative; any other
// number must round to a finite double, however long its digits or exponent
// (0e999999999999999999999 and 1e-999999999999999999999 are 0, 1e400 is refused).
class NumberCheck {
public:
    // Takes `c` when it continues the number; false, taking nothing, at the first byte that cannot.
    bool take(char c);
    // Whether the bytes taken are a whole number that the decoder reads.
    bool valid() const;

private:
    enum class Part { start, sign, zero, integer, point, fraction, exponentMark, exponentSign, exponent };

    void significantDigit(char c);

    Part part_ = Part::start;
    bool negative_ = false;
    // The integer's magnitude, while it fits.
    uint64_t integer_ = 0;
    bool integerOverflows_ = false;
    // The significant digits (from the first that is not 0) as far as they decide whether the
    // value rounds to a finite double, and whether a digit other than 0 follows them.
    std::string significant_;
    bool nonZeroBeyond_ = false;
    // The value is 0.<significant digits> times ten to `scale_` plus the exponent.
    int64_t scale_ = 0;
    // Saturated far beyond any exponent that could still matter.
    int64_t exponent_ = 0;
    bool exponentNegative_ = false;
};

}  // namespace json
