/*
 * Checks how files are read from disk and how pictures are measured from their encoded bytes. The
 * file tests write real files under the fixture's run directory, read them back whole, up to a
 * size limit or in pieces, and compare the bytes. Names that read nothing must end in empty bytes
 * or a null file, so that a caller can pass the result straight on. The measuring tests need no
 * fixture, since they work on bytes in memory and on built-in pictures.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "files.h"
#include "harness.h"
#include "text.h"

namespace {

// A GIF of 3 x 2 pixels, written by hand: header, logical screen, a two-colour table, one
// image whose LZW data sends a clear code before every pixel.
const QByteArray kGif3x2 = QByteArray::fromHex(
    "474946383961" "03000200" "800000" "000000ffffff" "2c00000000030002000000"
    "02050443300453" "00" "3b");
// The classic transparent GIF89a of 1 x 1 pixel.
const QByteArray kGif1x1 = QByteArray::fromHex(
    "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");

// Bytes that grow without a pattern, so that a cut in the wrong place shows.
QByteArray counting_bytes(int count)
{
    QByteArray bytes(count, '\0');
    // The odd factor 7 gives 256 different values in a row, and i / 256 shifts each further block
    // by one. Pieces cut at 10000 therefore start differently: byte 0 is 0, byte 10000 is 70039 &
    // 0xff = 151, byte 20000 is 46.
    for (int i = 0; i < count; ++i) bytes[i] = char((i * 7 + i / 256) & 0xff);
    return bytes;
}

using FilesTest = AppTest;

TEST_F(FilesTest, RunDirectoryComesFromTheReplaceableFunction)
{
    EXPECT_EQ(GetRunDirectory(), run_dir());
    set_run_directory_function([] { return QStringLiteral("/elsewhere"); });
    EXPECT_EQ(GetRunDirectory(), QStringLiteral("/elsewhere"));
    // An empty function brings back the default, the directory of the application.
    set_run_directory_function({});
    EXPECT_EQ(GetRunDirectory(), QCoreApplication::applicationDirPath());
}

TEST_F(FilesTest, ReadFileGivesTheWholeContent)
{
    const QByteArray bytes = counting_bytes(300000);
    EXPECT_EQ(ReadFile(write_file(QStringLiteral("图片.bin"), bytes)), bytes);
    EXPECT_EQ(ReadFile(write_file(QStringLiteral("empty.png"), QByteArray())), QByteArray());
    ASSERT_TRUE(QDir(run_dir()).mkdir(QStringLiteral("folder")));
    // A missing file, a folder and an empty name all read as empty bytes, the same result as for
    // the empty file above: ReadFile alone cannot tell them apart.
    for (const QString& path : {run_dir() + "/missing.png", run_dir() + "/folder", QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(ReadFile(path).isEmpty());
    }
}

TEST_F(FilesTest, APictureFileUpTo16MiBIsRead)
{
    const QString path = write_file(QStringLiteral("big.jpg"), "\xff\xd8");
    // Growing the two-byte file puts it exactly on the limit, which must still be accepted.
    ASSERT_TRUE(QFile::resize(path, kMaxPictureFileBytes));
    const std::optional<QByteArray> bytes = ReadPictureFile(path);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), kMaxPictureFileBytes);
    EXPECT_TRUE(bytes->startsWith("\xff\xd8"));

    const QByteArray png = png_bytes(100, 100);
    // An optional without a value equals no QByteArray, so this comparison also proves that the
    // file was not refused.
    EXPECT_EQ(ReadPictureFile(write_file(QStringLiteral("dish.png"), png)), png);
    // A name that reads nothing gives nothing, without a message: the caller shows no picture.
    EXPECT_EQ(ReadPictureFile(run_dir() + "/missing.png"), QByteArray());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(FilesTest, APictureFileOver16MiBIsRefusedWithAMessage)
{
    // A sparse file: as large as the limit allows plus one byte, without using the disk.
    const QString path = write_file(QStringLiteral("huge.png"), png_bytes(10, 10));
    ASSERT_TRUE(QFile::resize(path, kMaxPictureFileBytes + 1));
    // Announced before the call, because the message comes up while ReadPictureFile runs.
    dialogs.expect_message(QStringLiteral("图片文件太大，不能超过16MB"));
    EXPECT_FALSE(ReadPictureFile(path).has_value());
}

TEST_F(FilesTest, ReadFromFileGivesTheFileInPieces)
{
    const QByteArray bytes = counting_bytes(25000);
    const std::unique_ptr<QFile> file = OpenFile(write_file(QStringLiteral("qr.png"), bytes), 1, 1);
    ASSERT_NE(file, nullptr);
    // The QFile keeps the read position between calls, so their order matters: 25000 bytes come as
    // 10000, 10000 and 5000, then as an empty piece that marks the end.
    EXPECT_EQ(ReadFromFile(file.get(), 10000), bytes.first(10000));
    EXPECT_EQ(ReadFromFile(file.get(), 10000), bytes.sliced(10000, 10000));
    EXPECT_EQ(ReadFromFile(file.get(), 10000), bytes.sliced(20000));
    EXPECT_TRUE(ReadFromFile(file.get(), 10000).isEmpty());

    const QByteArray small = png_bytes(20, 20);
    // The temporary file pointer lives until the end of the whole expression, long enough for the
    // read through get().
    EXPECT_EQ(ReadFromFile(OpenFile(write_file(QStringLiteral("small.png"), small), 1, 1).get(), 10000), small);
}

TEST_F(FilesTest, OpenFileGivesNoFileForANameThatReadsNothing)
{
    ASSERT_TRUE(QDir(run_dir()).mkdir(QStringLiteral("folder")));
    // "无" is what the settings give for a path never set.
    for (const QString& path : {QStringLiteral("无"), run_dir() + "/missing.png", run_dir() + "/folder", QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(OpenFile(path, 1, 1), nullptr);
    }
    // A null file reads as empty, so the result of OpenFile can be handed on unchecked.
    EXPECT_TRUE(ReadFromFile(nullptr, 10000).isEmpty());
}

TEST_F(FilesTest, LoadPictureHoldsTheFileBytes)
{
    const QByteArray png = png_bytes(100, 100);
    const Picture picture = LoadPicture(write_file(QStringLiteral("dish.png"), png));
    EXPECT_EQ(picture.bytes, png);
    EXPECT_EQ(picture_size(picture.bytes), QSize(100, 100));
    EXPECT_EQ(picture_size(LoadPicture(run_dir() + "/missing.png").bytes), QSize(0, 0));
}

TEST(PictureSize, MeasuresGifPngAndJpeg)
{
    const QByteArray png = png_bytes(100, 100);
    // Sizes that differ in one side only, such as 99 x 100 and 100 x 99, reveal swapped sides.
    // Bytes that are no picture must give 0 x 0, not the -1 x -1 of a default QSize. The cut PNG
    // ends at byte 12, before its width at byte 16.
    const struct {
        const char* name;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"PNG 100 x 100", png, {100, 100}},
        {"PNG 99 x 100", png_bytes(99, 100), {99, 100}},
        {"PNG 100 x 99", png_bytes(100, 99), {100, 99}},
        {"JPEG 100 x 100", jpeg_bytes(100, 100), {100, 100}},
        {"JPEG 64 x 200", jpeg_bytes(64, 200), {64, 200}},
        {"GIF 3 x 2", kGif3x2, {3, 2}},
        {"GIF 1 x 1", kGif1x1, {1, 1}},
        {"text", QByteArray("这不是图片, just text\r\n"), {0, 0}},
        {"no bytes", QByteArray(), {0, 0}},
        {"the integer 0", ToBytes(0), {0, 0}},
        {"a PNG's signature alone", png.first(12), {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(picture_size(c.bytes), c.size);
    }
}

TEST(AssetBytes, GivesTheBuiltInPictures)
{
    const struct {
        const char* file;
        QSize size;
    } cases[] = {
        {"caption_close_image_normal.gif", {27, 27}},
        {"caption_maximise_image_normal.gif", {26, 19}},
        {"caption_minimise_image_normal.gif", {28, 11}},
        {"header_banner_wide.gif", {992, 85}},
        {"white_panel.png", {126, 93}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(picture_size(asset_bytes(QString::fromLatin1(c.file))), c.size);
    }
    // An unknown name gives empty bytes instead of a failure.
    EXPECT_TRUE(asset_bytes(QStringLiteral("no_such_picture.gif")).isEmpty());
}

} // namespace
