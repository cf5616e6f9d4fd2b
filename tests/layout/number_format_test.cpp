#include "layout/number_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace plova {
namespace {

struct Case {
    float v;
    int decimals;
    const char* text;
};

TEST(FormatNumber, PatternsOfEveryDecimalsCount) {
    const Case cases[] = {
        {0, 0, "0"},
        {0, 1, "0.0"},
        {0, 2, "0.00"},
        {0, 3, "0.000"},
        {0, 4, "0.0000"},
        {0, 5, "0.00000"},
        {0, 6, "0.000000"},
        {12.25f, 0, "12"},
        {12.25f, 1, "12.3"},
        {3.5f, 6, "3.500000"},
        {0.7f, 3, "0.700"},
        {123.456f, 6, "123.456001"},
        {-1.5f, 1, "-1.5"},
        {-0.5f, 2, "-0.50"},
        {-1234567, 0, "-1234567"},
        {0.0000015f, 6, "0.000002"}, // 1.50000005e-6: above the half
        {0.0000005f, 6, "0.000000"}, // 4.99999987e-7: below the half, and no sign
        // Wider than the pattern's seven places: written in full.
        {12345678, 0, "12345678"},
        {1e10f, 6, "10000000000.000000"},
        {std::numeric_limits<float>::max(), 0, "340282346638528859811704183484516925440"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.v, c.decimals), c.text) << c.v << " with " << c.decimals;
}

TEST(FormatNumber, ExactHalvesRoundAwayFromZeroOthersToTheNearest) {
    const Case cases[] = {
        // Exactly halfway in binary: away from zero, where to-even would go the other way.
        {2.5f, 0, "3"},
        {-2.5f, 0, "-3"},
        {0.5f, 0, "1"},
        {0.25f, 1, "0.3"},
        {0.125f, 2, "0.13"},
        {-0.125f, 2, "-0.13"},
        {0.0625f, 3, "0.063"},
        {0.03125f, 4, "0.0313"},
        {0.015625f, 5, "0.01563"},
        {0.0078125f, 6, "0.007813"},
        // Look halfway in decimal but are not: the float's own expansion decides.
        {1.005f, 2, "1.00"}, // 1.00499999523...
        {0.15f, 1, "0.2"},   // 0.150000006...
        {0.35f, 1, "0.3"},   // 0.349999994...
        {0.1f, 1, "0.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.v, c.decimals), c.text) << c.v << " with " << c.decimals;
}

TEST(FormatNumber, ZeroAfterRoundingHasNoMinusSign) {
    EXPECT_EQ(FormatNumber(-0.0f, 2), "0.00");
    EXPECT_EQ(FormatNumber(-0.004f, 2), "0.00");
    EXPECT_EQ(FormatNumber(-0.4f, 0), "0");
    EXPECT_EQ(FormatNumber(-0.006f, 2), "-0.01");
}

TEST(FormatNumber, NonFiniteValuesAndDecimalsOutOfRange) {
    EXPECT_EQ(FormatNumber(std::numeric_limits<float>::infinity(), 2), "inf");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<float>::infinity(), 0), "-inf");
    EXPECT_EQ(FormatNumber(std::numeric_limits<float>::quiet_NaN(), 3), "nan");
    EXPECT_EQ(FormatNumber(1.25f, -1), "1");
    EXPECT_EQ(FormatNumber(1.25f, 9), "1.250000");
}

TEST(DivisionValue, WorkedInFloat) {
    // 0.1f * 3 in float is 0.3000000119; a double would carry 0.30000000447 and a different
    // seventh digit after the point.
    EXPECT_EQ(DivisionValue(0, 0.1f, 3, 0, 1), 0.1f * 3.0f);
    EXPECT_EQ(FormatNumber(DivisionValue(0, 0.1f, 3, 0, 1), 6), "0.300000");
    // (k + S) * span / D, then + MN: -1 + 3 * 2 / 4.
    EXPECT_EQ(DivisionValue(-1, 1, 3, 0, 4), 0.5f);
    EXPECT_EQ(DivisionValue(0, 10, 0, 0.5f, 4), 1.25f);
    EXPECT_EQ(DivisionFraction(1, -0.5f, 3.6f), 0.5f / 3.6f);
}

std::vector<float> Visited(float D, float S) {
    std::vector<float> ks;
    ForEachNumberedDivision(D, S, [&](float k, float t) {
        EXPECT_GE(t, 0);
        EXPECT_LE(t, 1);
        ks.push_back(k);
    });
    return ks;
}

TEST(ForEachNumberedDivision, KeepsTheDivisionsOnOrInsideTheFrame) {
    EXPECT_EQ(Visited(5, 0), (std::vector<float>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Visited(4, 0.5f), (std::vector<float>{0, 1, 2, 3}));  // k = 4 lies at 1.125
    EXPECT_EQ(Visited(4, -0.5f), (std::vector<float>{1, 2, 3, 4})); // k = 0 lies at -0.125
    EXPECT_EQ(Visited(3.6f, -0.5f), (std::vector<float>{1, 2, 3})); // k stops at 3 <= 3.6
    EXPECT_EQ(Visited(2.5f, 0), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(Visited(1, 0), (std::vector<float>{0, 1}));
}

TEST(ForEachNumberedDivision, HugeDivisionCountsStayBoundedAndSpanTheAxis) {
    // Just within the bound: every division.
    EXPECT_EQ(Visited(9999, 0).size(), 10000u);
    for (float D : {10000.0f, 1e9f, std::numeric_limits<float>::max()}) {
        const std::vector<float> ks = Visited(D, 0);
        ASSERT_FALSE(ks.empty()) << D;
        EXPECT_LE(ks.size(), 10000u) << D;
        EXPECT_GE(ks.size(), 5000u) << D;
        EXPECT_EQ(ks.front(), 0) << D;
        EXPECT_GT(ks.back() / D, 0.99f) << D; // the numbers reach the far end
    }
    EXPECT_EQ(Visited(std::numeric_limits<float>::infinity(), 0), std::vector<float>{0});
    EXPECT_TRUE(Visited(std::numeric_limits<float>::quiet_NaN(), 0).empty());
}

} // namespace
} // namespace plova
