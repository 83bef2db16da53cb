/*
 * Tests that json::NumberCheck, fed one byte at a time, reads exactly the numbers that simdjson's
 * DOM parser reads. `checked` passes bytes to `take` until it refuses one, and counts the text as
 * read only when every byte was taken and `valid()` holds at the end. `decoded` parses the same
 * text inside an array with simdjson. Each case names the verdict both must give, so the table
 * fixes the limits: unsigned and signed 64-bit integer bounds, exponent overflow and underflow,
 * and malformed forms.
 */
#include "json/number_check.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <string>

namespace {

// The bytes the check takes of `text` and its verdict; a number is read only when it takes them all.
bool checked(const std::string& text) {
    json::NumberCheck check;
    size_t taken = 0;
    while (taken < text.size() && check.take(text[taken])) ++taken;
    return taken == text.size() && check.valid();
}

// The app's decoder on the same number, in an array as it stands in a library file.
bool decoded(const std::string& text) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    // A bare number is wrapped as "[1e5]", the form the number takes in a library file.
    // `padded_string` supplies the padding simdjson's parser reads past the end.
    return parser.parse(simdjson::padded_string("[" + text + "]")).get(root) == simdjson::SUCCESS;
}

TEST(NumberCheck, ReadsWhatTheDecoderReads) {
    const std::string nines(30, '9');
    const std::string zeros(400, '0');
    struct Case {
        std::string text;
        bool read;
    };
    // Worked bounds: "0." with 400 zeros then "1" is 1e-401, so the exponent 708 gives 1e307, 709
    // gives 1e308 (read) and 710 gives 1e309 (not read). "1" with 400 zeros is 1e400, so e-100
    // gives 1e300 and e-90 gives 1e310. Zero mantissas and negative exponents stay read however
    // long the exponent is.
    const std::vector<Case> cases = {
        {"0", true},
        {"-0", true},
        {"-0.0e-0", true},
        {"123", true},
        {"18446744073709551615", true},
        {"18446744073709551616", false},
        {"99999999999999999999", false},
        {"-9223372036854775808", true},
        {"-9223372036854775809", false},
        {"1" + zeros, false},
        {"1.5", true},
        {"1E+2", true},
        {"0e" + nines, true},
        {"0.000e" + nines, true},
        {"-0E+" + nines, true},
        {"1e-" + nines, true},
        {"1e" + nines, false},
        {"1e-400", true},
        {"1e400", false},
        {"1e308", true},
        {"1e309", false},
        {"0." + zeros + "1e" + std::to_string(400 + 308), true},
        {"0." + zeros + "1e" + std::to_string(400 + 309), true},
        {"0." + zeros + "1e" + std::to_string(400 + 310), false},
        {"1" + zeros + "e-100", true},
        {"1" + zeros + "e-90", false},
        {"1.7976931348623157e308", true},
        {"1.7976931348623158e308", true},
        {"1.797693134862315807e308", true},
        {"1.797693134862315808e308", false},
        {"179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330"
         "286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069"
         "855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497791.9"
         "e0",
         true},
        {"-1.797693134862315808e308", false},
        {"01", false},
        {"-", false},
        {"1.", false},
        {".5", false},
        {"1.e5", false},
        {"1e", false},
        {"1e+", false},
        {"+1", false},
        {"1e5.5", false},
        {"--1", false},
    };
    for (const auto& c : cases) {
        // Texts over 60 bytes, such as the 400-zero cases, are shown as their first and last 30
        // bytes around an ellipsis, so a failure message stays short.
        const auto shown = c.text.size() > 60 ? c.text.substr(0, 30) + "…" + c.text.substr(c.text.size() - 30) : c.text;
        EXPECT_EQ(checked(c.text), c.read) << shown;
        EXPECT_EQ(decoded(c.text), c.read) << shown;
    }
}

}  // namespace
