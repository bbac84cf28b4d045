#pragma once
// Files, the run directory and picture measures.

#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// A picture file larger than this is never read into memory.
constexpr qint64 kMaxPictureFileBytes = 16 * 1024 * 1024;

// The program's directory, without a trailing separator. Tests replace it.
QString GetRunDirectory();
using RunDirectoryFunction = std::function<QString()>;
void set_run_directory_function(RunDirectoryFunction function); // empty: the real one

// The whole content of a file; empty when it is missing or unreadable.
QByteArray ReadFile(const QString& path);
// A file the user chose as a picture: its whole content, or nullopt when it is larger than
// kMaxPictureFileBytes, after telling the user so; the caller then keeps what it shows. Empty
// for anything but a regular file (a folder, a pipe, a device), as for a missing one.
std::optional<QByteArray> ReadPictureFile(const QString& path);

// Opens a file for reading (mode and share are accepted for the callers' sake); null on failure.
std::unique_ptr<QFile> OpenFile(const QString& path, int mode, int share);
// Up to `count` bytes from an opened file; empty for a null file.
QByteArray ReadFromFile(QFile* file, qint64 count);

// A picture as the bytes of its image file.
struct Picture {
    QByteArray bytes;
};
Picture LoadPicture(const QString& path);
// Pixel size of GIF, PNG or JPEG bytes without decoding them; 0 x 0 for bytes that are no picture.
QSize picture_size(const QByteArray& bytes);

// The bytes of one of the program's built-in pictures (":/assets/<file>").
QByteArray asset_bytes(const QString& file_name);
