#include "text.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

int clamp_to_int(qsizetype value)
{
    return static_cast<int>(std::min<qsizetype>(value, std::numeric_limits<int>::max()));
}

bool is_ascii_digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool is_blank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

} // namespace

int TextLength(const QString& text)
{
    return clamp_to_int(text.size());
}

int FindText(const QString& source, const QString& what, int start, bool ignore_case)
{
    const qsizetype from = std::max(start, 0);
    if (from > source.size())
        return -1;
    return clamp_to_int(source.indexOf(what, from, ignore_case ? Qt::CaseInsensitive : Qt::CaseSensitive));
}

QString MidText(const QString& source, int start, int length)
{
    const qsizetype from = std::clamp<qsizetype>(start, 0, source.size());
    const qsizetype count = std::clamp<qsizetype>(length, 0, source.size() - from);
    return source.sliced(from, count);
}

QString ReplaceText(const QString& source, const QString& what, const QString& with)
{
    // Qt would put `with` between every character for an empty `what`.
    if (what.isEmpty())
        return source;
    QString result = source;
    return result.replace(what, with, Qt::CaseSensitive);
}

double ToNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && is_blank(text[i]))
        ++i;

    // Only the plain decimal form is taken: "1e3" reads as 1, as a price typed as "1e3" means nothing else.
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Prices and quantities are short whole numbers, read on every press: up to 15 digits are
    // exact in a double, so they need no decimal conversion.
    const qsizetype digits_start = i;
    uint64_t whole = 0;
    qsizetype end = i;
    while (end < text.size() && end - digits_start < 15 && is_ascii_digit(text[end]))
        whole = whole * 10 + (text[end++].unicode() - u'0');
    if (end > digits_start && (end == text.size() || (!is_ascii_digit(text[end]) && text[end] != u'.'))) {
        if (whole == 0)
            return 0; // never -0
        return negative ? -double(whole) : double(whole);
    }

    std::string number;
    bool nonzero_whole_part = false;
    for (; i < text.size() && is_ascii_digit(text[i]); ++i) {
        nonzero_whole_part = nonzero_whole_part || text[i] != u'0';
        number += static_cast<char>(text[i].unicode());
    }
    if (i < text.size() && text[i] == u'.') {
        number += '.';
        for (++i; i < text.size() && is_ascii_digit(text[i]); ++i)
            number += static_cast<char>(text[i].unicode());
    }
    if (number.empty() || number == ".")
        return 0;

    double value = 0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::fixed);
    if (parsed.ec == std::errc::result_out_of_range)
        value = nonzero_whole_part ? std::numeric_limits<double>::max() : 0.0;
    if (value == 0)
        return 0; // never -0, which would print as "-0"
    return negative ? -value : value;
}

int32_t ToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    const double whole = std::trunc(value);
    if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
}

QString ToText(int64_t value)
{
    return QString::number(value);
}

QString ToText(double value)
{
    if (value == 0)
        value = 0; // -0 prints as "0"
    // Shortest digits that read back as the same value, never in exponent form. The widest such
    // text (the smallest subnormal) is some 330 characters.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QByteArray ToBytes(const QString& text)
{
    return text.toUtf8();
}

QByteArray ToBytes(int32_t value)
{
    QByteArray bytes(sizeof value, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}
