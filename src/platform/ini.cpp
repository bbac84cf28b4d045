#include "ini.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace {

constexpr const char* kEncoding = "GBK";

// Names compare as the Windows routine compares them: ASCII letters in either case.
bool same_name(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

QString trimmed_blanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// One line of the file: its bytes as stored (without the line end) and what it means.
struct Line {
    enum class Kind { Other, Section, Key } kind = Kind::Other;
    QByteArray bytes;
    QString name;  // section name or key name
    QString value; // key lines only
};

Line parse_line(const QByteArray& bytes)
{
    Line line;
    line.bytes = bytes;
    const QString text = QStringDecoder(kEncoding).decode(bytes);
    const QString content = trimmed_blanks(text);
    if (content.startsWith(u';'))
        return line;
    if (content.startsWith(u'[')) {
        const qsizetype close = content.indexOf(u']');
        if (close > 0) {
            line.kind = Line::Kind::Section;
            line.name = trimmed_blanks(QStringView(content).sliced(1, close - 1));
        }
        return line;
    }
    const qsizetype equals = content.indexOf(u'=');
    if (equals > 0) {
        line.kind = Line::Kind::Key;
        line.name = trimmed_blanks(QStringView(content).first(equals));
        line.value = trimmed_blanks(QStringView(content).sliced(equals + 1));
    }
    return line;
}

// The file's lines: none for a missing file, nullopt for one that cannot be read or is no
// settings file: only a regular file of at most kMaxIniBytes is read, since a pipe would hold
// the program in the open and a device or a huge file would fill the memory.
std::optional<QList<Line>> read_lines(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return QList<Line>{};
    if (!info.isFile() || info.size() > kMaxIniBytes)
        return std::nullopt;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file that grew since it was measured is still read no further than the limit.
    QByteArray content = input.read(kMaxIniBytes + 1);
    if (content.size() > kMaxIniBytes)
        return std::nullopt;
    QList<Line> lines;
    if (content.isEmpty())
        return lines;
    if (content.endsWith('\n'))
        content.chop(1);
    for (QByteArray bytes : content.split('\n')) {
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        lines.append(parse_line(bytes));
    }
    return lines;
}

struct Place {
    qsizetype section = -1; // line of the section's header, -1 when there is none
    qsizetype key = -1;     // line of the key inside it, -1 when there is none
    qsizetype end = -1;     // line after the section's last line that is not blank
};

// The first key of that name in a section of that name; otherwise the first such section.
Place find(const QList<Line>& lines, const QString& section, const QString& key)
{
    Place first;
    qsizetype current = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == Line::Kind::Section) {
            current = same_name(line.name, section) ? i : -1;
            if (current >= 0 && first.section < 0)
                first = {i, -1, i + 1};
            continue;
        }
        if (current < 0)
            continue;
        if (line.kind == Line::Kind::Key && same_name(line.name, key))
            return {current, i, -1};
        if (current == first.section && !line.bytes.trimmed().isEmpty())
            first.end = i + 1;
    }
    return first;
}

std::optional<QByteArray> encoded(const QString& text)
{
    QStringEncoder encoder(kEncoding);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

// Texts that would not read back as written: a line end splits the line, a bracket ends the
// section name, an equals sign ends the key name, blanks around a name are dropped.
bool storable(const QString& section, const QString& key, const QString& value)
{
    const auto no_line_end = [](const QString& text) {
        return !text.contains(u'\r') && !text.contains(u'\n');
    };
    const auto plain_name = [](const QString& text) {
        return !text.isEmpty() && trimmed_blanks(text) == text;
    };
    return no_line_end(section) && no_line_end(key) && no_line_end(value) && plain_name(section)
           && plain_name(key) && !section.contains(u']') && !key.contains(u'=')
           && !key.startsWith(u'[') && !key.startsWith(u';');
}

} // namespace

QString ReadIniValue(const QString& file, const QString& section, const QString& key,
                     const QString& default_value)
{
    const std::optional<QList<Line>> lines = read_lines(file);
    if (!lines)
        return default_value;
    const Place place = find(*lines, section, key);
    return place.key >= 0 ? (*lines)[place.key].value : default_value;
}

int WriteIniValue(const QString& file, const QString& section, const QString& key, const QString& value)
{
    if (!storable(section, key, value))
        return 0;
    const std::optional<QByteArray> section_bytes = encoded(section);
    const std::optional<QByteArray> key_bytes = encoded(key);
    const std::optional<QByteArray> value_bytes = encoded(value);
    if (!section_bytes || !key_bytes || !value_bytes)
        return 0;
    // A file that exists but cannot be read would otherwise be replaced by one holding this key alone.
    std::optional<QList<Line>> read = read_lines(file);
    if (!read)
        return 0;
    QList<Line>& lines = *read;
    const Place place = find(lines, section, key);
    if (place.key >= 0) {
        // Keep the key as the file spells it; only the value changes.
        QByteArray& bytes = lines[place.key].bytes;
        bytes = bytes.first(bytes.indexOf('=') + 1) + *value_bytes;
    } else {
        Line key_line;
        key_line.bytes = *key_bytes + '=' + *value_bytes;
        if (place.section >= 0) {
            lines.insert(place.end, key_line);
        } else {
            Line section_line;
            section_line.bytes = '[' + *section_bytes + ']';
            lines.append(section_line);
            lines.append(key_line);
        }
    }

    QByteArray content;
    for (const Line& line : lines)
        content += line.bytes + "\r\n";
    // A file past the limit would never be read back.
    if (content.size() > kMaxIniBytes)
        return 0;
    QSaveFile output(file);
    // Unbuffered, so that write() tells a short write: a buffered one that stops half-way (disk
    // full) is reported to nobody, and commit() would put the cut file in place of the old one.
    if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 0;
    if (output.write(content) != content.size())
        return 0; // the new file is dropped uncommitted; the old one stays
    return output.commit() ? 1 : 0;
}
