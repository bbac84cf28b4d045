#include "files.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

#include "dialogs.h"

namespace {

RunDirectoryFunction& run_directory_function()
{
    static RunDirectoryFunction function;
    return function;
}

} // namespace

QString GetRunDirectory()
{
    if (run_directory_function())
        return run_directory_function()();
    return QCoreApplication::applicationDirPath();
}

void set_run_directory_function(RunDirectoryFunction function)
{
    run_directory_function() = std::move(function);
}

QByteArray ReadFile(const QString& path)
{
    // A cancelled file dialog leaves the empty name; QFile would complain about it on stderr.
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::optional<QByteArray> ReadPictureFile(const QString& path)
{
    // Only a regular file is read: a pipe would hold the program in the open, a device such as
    // /dev/zero would never end.
    const QFileInfo info(path);
    if (!info.isFile())
        return QByteArray();
    if (info.size() > kMaxPictureFileBytes) {
        MessageBox(QStringLiteral("图片文件太大，不能超过16MB"));
        return std::nullopt;
    }
    return ReadFile(path);
}

std::unique_ptr<QFile> OpenFile(const QString& path, int /*mode*/, int /*share*/)
{
    if (path.isEmpty())
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

QByteArray ReadFromFile(QFile* file, qint64 count)
{
    if (!file || count <= 0)
        return {};
    return file->read(count);
}

Picture LoadPicture(const QString& path)
{
    return Picture{ReadFile(path)};
}

QSize picture_size(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QSize(0, 0);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Every image handler of Qt tells the size from the file's header, without decoding it.
    const QSize size = QImageReader(&buffer).size();
    return size.isValid() ? size : QSize(0, 0);
}

QByteArray asset_bytes(const QString& file_name)
{
    return ReadFile(QStringLiteral(":/assets/") + file_name);
}
