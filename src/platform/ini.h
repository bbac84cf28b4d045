#pragma once
// Settings files in the Windows ini format, stored in GBK with CR LF line ends.
// "[section]" lines open sections, "key=value" lines hold values, lines starting with ";" are
// comments. Section and key names compare with ASCII letters in either case, as Windows does;
// blanks around names and values are dropped. The first such key in such a section counts.

#include <QString>

// A settings file larger than this, or anything but a regular file, reads as missing and is
// never written.
constexpr qint64 kMaxIniBytes = 64 * 1024;

// The stored value, or `default_value` when the file, section or key is missing, and when the
// file is no regular file or is larger than kMaxIniBytes.
QString ReadIniValue(const QString& file, const QString& section, const QString& key,
                     const QString& default_value);
// Creates file, section and key when missing and keeps every other line; the file is replaced
// whole (new file, then rename). 1 = written; 0 when GBK cannot carry a text, when a text would
// not read back as written (a line end anywhere, "]" in the section, "=" in the key, an empty or
// blank-edged name), when an existing file cannot be read (or is no regular file of at most
// kMaxIniBytes), when the file would grow past that limit, or when the write failed; the file is
// then unchanged.
int WriteIniValue(const QString& file, const QString& section, const QString& key, const QString& value);
