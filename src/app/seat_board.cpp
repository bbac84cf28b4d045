/*
 * Composes a table's board caption and takes texts back out of it, so the writer and the readers
 * have to agree on markers and bars.
 */
#include "seat_board.h"

#include "text.h"

QString seat_caption(const QString& name, const QString& number)
{
    return QStringLiteral("座子名称;") + name + QStringLiteral("|座子编号;") + number + QStringLiteral("|");
}

QString caption_seat_number(const QString& caption)
{
    const QString marker = QStringLiteral("|座子编号;");
    const qsizetype found = caption.lastIndexOf(marker);
    if (found < 0) return {};
    const qsizetype from = found + marker.size();
    const qsizetype to = caption.lastIndexOf(u'|');
    // Without a closing bar, the last bar is the marker's own, which lies before `from`: "|座子编号;7"
    // gives an empty text.
    if (to < from) return {};
    return caption.mid(from, to - from);
}

QString text_between(const QString& source, const QString& start_marker, const QString& end_marker, int start,
                     bool ignore_case)
{
    const QString quote_mark = QStringLiteral("#引号");
    const QString opening = ReplaceText(start_marker, quote_mark, QStringLiteral("\""));
    const QString closing = ReplaceText(end_marker, quote_mark, QStringLiteral("\""));
    const int found = FindText(source, opening, start, ignore_case);
    if (found < 0) return {};
    const int from = found + TextLength(opening);
    // The search starts behind the opening marker, so identical markers do not match the same
    // place twice.
    const int to = FindText(source, closing, from, ignore_case);
    if (to < 0) return {};
    return MidText(source, from, to - from);
}
