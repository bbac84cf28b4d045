#pragma once
// The board's captions and reading them back.

#include <QString>

// "座子名称;" + name + "|座子编号;" + number + "|", the texts exactly as stored.
QString seat_caption(const QString& name, const QString& number);
// The whole number of a caption, bars included: from its last "|座子编号;" up to its final "|".
// Empty when the caption holds no such marker.
QString caption_seat_number(const QString& caption);

// The text between the first `start_marker` at or after `start` and the next `end_marker`;
// empty when either is missing. "#引号" in a marker stands for a double quote.
QString text_between(const QString& source, const QString& start_marker, const QString& end_marker, int start,
                     bool ignore_case);
