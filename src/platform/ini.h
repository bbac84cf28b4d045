#pragma once
// Settings files in the Windows ini format, stored in GBK with CR LF line ends.

#include <QString>

// The stored value, or `default_value` when the file, section or key is missing.
QString ReadIniValue(const QString& file, const QString& section, const QString& key,
                     const QString& default_value);
// Creates file, section and key when missing and keeps every other line; the file is replaced
// whole (new file, then rename). 1 = written; 0 when GBK cannot carry a text or the write failed,
// and then the file is unchanged.
int WriteIniValue(const QString& file, const QString& section, const QString& key, const QString& value);
