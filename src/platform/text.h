#pragma once
// Text operations. Texts are compared exactly; positions and lengths count QString code units.

#include <QByteArray>
#include <QString>
#include <cstdint>

int TextLength(const QString& text);
// 0-based position of the first occurrence of `what` at or after `start`, or -1. A start before 0
// counts as 0; a start past the end finds nothing. An empty `what` is found at `start` itself.
int FindText(const QString& source, const QString& what, int start, bool ignore_case);
// `length` units from 0-based `start`; cut at the text's end. A start before 0 counts as 0; a
// negative length gives the empty text.
QString MidText(const QString& source, int start, int length);
// Every occurrence of `what` replaced by `with`; an empty `what` leaves the text as it is.
QString ReplaceText(const QString& source, const QString& what, const QString& with);
// The leading decimal number of a text (blanks before it allowed, sign, fraction), else 0. No
// exponent form ("1e3" gives 1); a number too large for a double gives the largest finite one.
double ToNumber(const QString& text);
// Cut toward zero, held to the 32-bit range (NaN gives 0).
int32_t ToInteger(double value);
QString ToText(int64_t value);
inline QString ToText(int32_t value) { return ToText(int64_t{value}); }
// The shortest digits that read back as the same value, never in exponent form ("12.5", "3").
QString ToText(double value);
// The text's bytes (UTF-8); ToBytes("") is the empty array.
QByteArray ToBytes(const QString& text);
// The 4 bytes of a 32-bit integer, least significant first.
QByteArray ToBytes(int32_t value);
