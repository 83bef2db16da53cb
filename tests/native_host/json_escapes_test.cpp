#include "native_host/json_escapes.h"
#include "escape_oracle.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace testing_support;
using namespace native_host;

namespace {

struct EscapeCase {
    std::string document;
    bool valid;
};

std::string backslashes(size_t count) { return std::string(count, '\\'); }

// The check works on 64-byte blocks, so every case is also tried shifted by every
// distance across two block boundaries: escapes, runs of backslashes and surrogate
// pairs split between blocks, and escapes at the very end of the last block.
TEST(JsonEscapesTest, AcceptsExactlyTheJsonEscapesWhereverTheyFall) {
    const std::vector<EscapeCase> cases = {
        {"", true},
        {"no escapes at all", true},
        {R"(\"\\\/\b\f\n\r\t)", true},
        {R"(\a)", false},
        {R"(\')", false},
        {R"(\x41)", false},
        {R"(\U0041)", false},
        {std::string("\\\0", 2), false},
        {"\\", false},
        {R"(\\\)", false},
        {backslashes(64) + "x", true},
        {backslashes(65) + "x", false},
        {backslashes(63) + "x", false},
        {backslashes(130) + "x", true},
        {backslashes(129) + "n", true},
        {R"(\u0041\u00e9\u00E9)", true},
        {R"(\u004)", false},
        {R"(\u004g)", false},
        {R"(\\u12)", true},
        {R"(\uD83D\uDE00)", true},
        {R"(\uD83D)", false},
        {R"(\uD83Dx)", false},
        {R"(\uD83D\n)", false},
        {R"(\uD83D\uD83D\uDE00)", false},
        {R"(\uD83D\uDE00\uDE00)", false},
        {R"(\uDE00)", false},
        {R"(\\\uDE00)", false},
        {R"(\uD83D\\uDE00)", false},
        {R"(\uD83D\uDE0)", false},
    };
    for (const auto& [document, valid] : cases) {
        for (size_t shift = 0; shift <= 130; ++shift) {
            const std::string shifted = std::string(shift, 'a') + document;
            ASSERT_EQ(validEscapes(shifted), valid) << document << " after " << shift << " bytes";
        }
    }
}

// Random texts, mostly of good escapes with a few broken pieces among them, so that
// both answers come up often, against the byte-by-byte reading.
TEST(JsonEscapesTest, AgreesWithTheByteByByteCheck) {
    const std::vector<std::string> good = {"a",     "xyz",       R"(\n)",           R"(\\)",          R"(\")",
                                           R"(\/)", R"(\u00e9)", R"(\uD83D\uDE00)", R"(\udbff\udc00)"};
    const std::vector<std::string> broken = {"\\", R"(\x)", R"(\uD83D)", R"(\uDE00)", R"(\u12)", "u", "D"};
    std::mt19937 random(20261216);
    const auto pick = [&](const std::vector<std::string>& pieces) {
        return pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
    };
    int validCount = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string document;
        const int pieces = std::uniform_int_distribution<int>(0, 120)(random);
        for (int i = 0; i < pieces; ++i) document += random() % 150 == 0 ? pick(broken) : pick(good);
        const bool expected = validEscapesOneByOne(document);
        validCount += expected;
        ASSERT_EQ(validEscapes(document), expected) << document;
    }
    EXPECT_GT(validCount, 2000);
    EXPECT_LT(validCount, 18000);
}

}  // namespace
