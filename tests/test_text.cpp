/*
 * Pins down the edge rules of the text helpers: finding, cutting, measuring and replacing text,
 * and converting between text, numbers and bytes. Most tests loop over a table of inputs and
 * expected results, with SCOPED_TRACE naming the failing row. Positions and lengths count UTF-16
 * units, so an emoji counts as two. Some helpers are also checked in combination, since callers
 * chain them: find, length and cut must agree on the unit, and ToNumber must read back what ToText
 * writes for a double.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "text.h"

namespace {

// Turns the text into UTF-8, so it can be compared with the plain literals in the tables and is
// readable in failure messages.
std::string show(const QString& text)
{
    return text.toStdString();
}

struct FindCase {
    const char* source;
    const char* what;
    int start;
    bool ignore_case;
    int expected;
};

// Positions count from 0 and -1 means not found. In the first row 座子编号; begins at 8, after five
// units of label, two of name and the bar. A negative start counts as 0. An empty search text is
// found at the start itself up to the text's length, so 3 works in "abc" and 4 does not.
const FindCase kFindCases[] = {
    {"座子名称;一号|座子编号;12|", "座子编号;", 0, false, 8},
    {"座子名称;一号|座子编号;12|", "|座子编号;", 0, false, 7},
    {"座子名称;一号|座子编号;12|", "|", 13, false, 15},
    {"座子名称;😀|座子编号;12|", "|", 0, false, 7}, // the emoji counts as two units
    {"abcabc", "c", 3, false, 5},
    {"abcabc", "c", 6, false, -1},
    {"aaa", "aa", 1, false, 1},
    {"abc", "a", -5, false, 0},
    {"abc", "a", 4, false, -1},
    {"", "a", 0, false, -1},
    {"abc", "", 1, false, 1},
    {"abc", "", 3, false, 3},
    {"abc", "", 4, false, -1},
    {"ABC", "b", 0, false, -1},
    {"ABC", "b", 0, true, 1},
    {"a b", "b ", 0, false, -1},
};

TEST(FindText, FindsTheFirstOccurrenceAtOrAfterTheStart)
{
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(std::string(c.source) + " / " + c.what + " from " + std::to_string(c.start));
        EXPECT_EQ(FindText(QString::fromUtf8(c.source), QString::fromUtf8(c.what), c.start, c.ignore_case),
                  c.expected);
    }
}

struct MidCase {
    const char* source;
    int start;
    int length;
    const char* expected;
};

// A negative start moves to 0 without shortening the length: -2 for 2 gives "ab". A negative
// length gives nothing, unlike QString::mid, where -1 means the rest of the text.
const MidCase kMidCases[] = {
    {"abcdef", 2, 3, "cde"}, {"abcdef", 4, 10, "ef"}, {"abcdef", 6, 1, ""},  {"abcdef", 7, 1, ""},
    {"abcdef", -2, 2, "ab"}, {"abcdef", 1, -1, ""},   {"abcdef", 0, 0, ""},  {"😀ab", 2, 2, "ab"},
    {"😀ab", 0, 2, "😀"},   {"座子编号", 2, 2, "编号"},
};

TEST(MidText, CutsAtTheEndsOfTheText)
{
    for (const MidCase& c : kMidCases) {
        SCOPED_TRACE(std::string(c.source) + " at " + std::to_string(c.start) + " for " + std::to_string(c.length));
        EXPECT_EQ(show(MidText(QString::fromUtf8(c.source), c.start, c.length)), c.expected);
    }
}

// The way the board reads a number out of an item caption: find, step over the marker, find
// the end, cut. It works only when the three operations count in the same unit.
QString between(const QString& source, const QString& start_marker, const QString& end_marker)
{
    const int found = FindText(source, start_marker, 0, false);
    // Must come before the addition: -1 plus a marker length of 6 would give 5, which looks like a
    // valid position.
    if (found < 0) return QString();
    const int p = found + TextLength(start_marker);
    // Searches from p, not from found, because the start marker may itself begin with the end
    // marker. With "座子名称;一号|座子编号;12|", found is 7, p is 13 and end is 15, which cuts "12";
    // searching from 7 would hit the marker's own bar.
    const int end = FindText(source, end_marker, p, false);
    if (end < 0) return QString();
    return MidText(source, p, end - p);
}

TEST(TextOperations, CountInOneUnitSoThatMarkersCutCleanly)
{
    // The last three captions give an empty result for different reasons: an empty number, no
    // closing bar, and no start marker. The caller cannot tell them apart.
    const struct {
        const char* caption;
        const char* number;
    } cases[] = {
        {"座子名称;一号|座子编号;12|", "12"},
        {"座子名称;😀😀|座子编号;A😀7|", "A😀7"},
        {"座子名称;x|座子编号;|", ""},
        {"座子名称;x|座子编号;12", ""},
        {"座子名称;x|", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(show(between(QString::fromUtf8(c.caption), QStringLiteral("|座子编号;"), QStringLiteral("|"))),
                  c.number);
    }
    EXPECT_EQ(TextLength(QString()), 0);
    EXPECT_EQ(TextLength(QStringLiteral("座子")), 2);
    EXPECT_EQ(TextLength(QString::fromUtf8("😀")), 2);
}

TEST(ReplaceText, ReplacesEveryOccurrenceExactly)
{
    EXPECT_EQ(show(ReplaceText(QStringLiteral("名#引号字#引号"), QStringLiteral("#引号"), QStringLiteral("\""))),
              "名\"字\"");
    // Matching respects case, so only the middle letter changes.
    EXPECT_EQ(show(ReplaceText(QStringLiteral("AaA"), QStringLiteral("a"), QStringLiteral("x"))), "AxA");
    // Matches are taken from the left and do not overlap: the first two letters become b and the
    // third stays.
    EXPECT_EQ(show(ReplaceText(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b"))), "ba");
    // An empty search text leaves the source as it is, where QString::replace would insert the new
    // text between the letters.
    EXPECT_EQ(show(ReplaceText(QStringLiteral("abc"), QString(), QStringLiteral("x"))), "abc");
    EXPECT_EQ(show(ReplaceText(QStringLiteral("abc"), QStringLiteral("z"), QStringLiteral("x"))), "abc");
}

struct NumberCase {
    const char* text;
    double expected;
};

// Leading blanks are skipped, a sign must touch its number, and reading stops at the first
// character that does not fit, so "1e3" gives 1 and "1.2.3" gives 1.2. Only ASCII digits count.
// 9007199254740993 is 2^53 + 1, which a double cannot hold, so the even neighbour ending in 2 is
// expected.
const NumberCase kNumberCases[] = {
    {"12.5元", 12.5}, {"12.50", 12.5}, {" 7", 7},     {"\t7", 7},      {"-3", -3},     {"+2", 2},
    {"abc", 0},       {"", 0},         {"1e3", 1},    {".5", 0.5},     {"5.", 5},      {"-.5", -0.5},
    {".", 0},         {"-", 0},        {"- 3", 0},    {"1.2.3", 1.2},  {"12 5", 12},   {"0012", 12},
    {"3,5", 3},       {"１２", 0},     {"٣", 0},      {"元12", 0},     {"0.1", 0.1},   {"2147483648", 2147483648.0},
    {"-0012", -12},   {"000", 0},      {"-000", 0},   {"7元", 7},      {"12\n", 12},  {"999999999999999", 999999999999999.0},
    {"9007199254740993", 9007199254740992.0},         {"123456789012345678901", 123456789012345678901.0},
    {"1234567890123456.5", 1234567890123456.5},        {"123456789012345.5", 123456789012345.5},
};

TEST(ToNumber, TakesTheLeadingDecimalNumber)
{
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.text);
        // Compares exactly, without tolerance, so the result must be the same double the compiler
        // makes from the literal.
        EXPECT_EQ(ToNumber(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(ToNumber, StaysFiniteForEndlessDigits)
{
    const QString nines(400, u'9');
    // 400 nines are far above the largest double, about 1.8e308; the result stops at that limit
    // instead of becoming infinity.
    EXPECT_EQ(ToNumber(nines), DBL_MAX);
    EXPECT_EQ(ToNumber('-' + nines), -DBL_MAX);
    // The 1 stands at the 401st decimal place, too small for any double, so the value becomes 0.
    EXPECT_EQ(ToNumber("0." + QString(400, u'0') + '1'), 0.0);
    const double minus_zero = ToNumber(QStringLiteral("-0"));
    EXPECT_EQ(minus_zero, 0.0);
    // Needed beside the comparison above, because -0.0 == 0.0 holds and would hide a negative
    // zero.
    EXPECT_FALSE(std::signbit(minus_zero));
}

struct IntegerCase {
    double value;
    int32_t expected;
};

// Values beyond the range stop at its ends and NaN gives 0. A plain C++ cast is undefined for
// these inputs, so the limits have to be checked before converting.
const IntegerCase kIntegerCases[] = {
    {37.5, 37},
    {-37.5, -37},
    {0.999, 0},
    {-0.999, 0},
    {24.0, 24},
    {2147483647.0, INT32_MAX},
    {2147483647.9, INT32_MAX},
    {2147483648.0, INT32_MAX},
    {1e300, INT32_MAX},
    {std::numeric_limits<double>::infinity(), INT32_MAX},
    {-2147483648.0, INT32_MIN},
    {-2147483648.9, INT32_MIN},
    {-1e300, INT32_MIN},
    {-std::numeric_limits<double>::infinity(), INT32_MIN},
    {std::numeric_limits<double>::quiet_NaN(), 0},
};

TEST(ToInteger, CutsTowardZeroWithinThe32BitRange)
{
    for (const IntegerCase& c : kIntegerCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ToInteger(c.value), c.expected);
    }
    // An amount: 12.5 x 3 counts 37, the product of the texts as the order list holds them.
    EXPECT_EQ(ToInteger(ToNumber(QStringLiteral("12.5")) * ToNumber(QStringLiteral("3"))), 37);
}

TEST(ToText, WritesWholeNumbers)
{
    EXPECT_EQ(show(ToText(int64_t{0})), "0");
    EXPECT_EQ(show(ToText(int64_t{-12})), "-12");
    EXPECT_EQ(show(ToText(std::numeric_limits<int64_t>::max())), "9223372036854775807");
    // The smallest value has no positive counterpart in 64 bits, so code that negates first and
    // then writes the digits would overflow here.
    EXPECT_EQ(show(ToText(std::numeric_limits<int64_t>::min())), "-9223372036854775808");
}

// No exponent may appear, because ToNumber stops at the letter e: "1e-7" would be read back as 1.
// 0.1 + 0.2 needs all 17 digits to return to the same double.
TEST(ToText, WritesDoublesInTheirShortestPlainForm)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12.5, "12.5"},       {3.0, "3"},   {-0.25, "-0.25"},          {-0.0, "0"},
        {1000000.0, "1000000"}, {1e-7, "0.0000001"}, {1234567.5, "1234567.5"}, {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(show(ToText(c.value)), c.text);
        // For -0.0 the text is "0" and reads back as 0.0, which still compares equal.
        EXPECT_EQ(ToNumber(ToText(c.value)), c.value);
    }
}

// Text becomes UTF-8, three bytes for 座 and one for a. An integer becomes four bytes, lowest
// first, with negative values in two's complement: -2 gives fe ff ff ff.
TEST(ToBytes, GivesUtf8AndLittleEndianIntegers)
{
    EXPECT_TRUE(ToBytes(QString()).isEmpty());
    EXPECT_TRUE(ToBytes(QStringLiteral("")).isEmpty());
    EXPECT_EQ(ToBytes(QStringLiteral("座a")), QByteArray::fromHex("e5baa761"));
    // Built from a count and a fill byte, since a plain string literal would end at its first zero
    // byte.
    EXPECT_EQ(ToBytes(0), QByteArray(4, '\0'));
    EXPECT_EQ(ToBytes(1), QByteArray::fromHex("01000000"));
    EXPECT_EQ(ToBytes(-2), QByteArray::fromHex("feffffff"));
    EXPECT_EQ(ToBytes(0x12345678), QByteArray::fromHex("78563412"));
    // A box emptied by a cancelled choice holds no bytes, which is not the integer 0's bytes.
    EXPECT_NE(ToBytes(QString()), ToBytes(0));
}

} // namespace
