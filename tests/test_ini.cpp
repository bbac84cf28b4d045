/*
 * Checks reading and writing single values in an INI file that is stored as GBK text with CR LF
 * line ends. Tables of cases hold the text in UTF-8; gbk() turns it into the stored bytes, the
 * fixture puts them into er.ini in a fresh temporary directory, and the results are compared as
 * values or as whole file contents. A write returns 1 on success and 0 when it is refused or
 * fails, and after a 0 the old file must be unchanged. The last tests bring about failures of the
 * file system itself.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

#include "ini.h"

namespace {

const QString kWeChat = QStringLiteral("微信支付");
const QString kAlipay = QStringLiteral("支付宝支付");
const QString kAddress = QStringLiteral("地址");
const QString kNone = QStringLiteral("无");

// The file as Windows would store it: GBK text.
QByteArray gbk(const char* utf8)
{
    QStringEncoder encoder("GBK");
    // The conversion to QByteArray is what runs the encoder, so hasError() has an answer only
    // after this line. The check below catches a table text that GBK cannot hold.
    QByteArray bytes = encoder.encode(QString::fromUtf8(utf8));
    EXPECT_FALSE(encoder.hasError()) << utf8;
    return bytes;
}

// Each test gets its own directory, in which er.ini does not exist until write() or the code under
// test creates it.
class IniTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString path() const { return dir_.filePath(QStringLiteral("er.ini")); }
    void write(const QByteArray& bytes)
    {
        // The file is closed when this object goes out of scope, so the bytes are on hand for the
        // next reader once write() returns.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray content() const
    {
        QFile file(path());
        // A missing file and an empty one both give empty bytes; a test that must tell them apart
        // asks QFile::exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Hidden entries count too, so a leftover temporary file with a leading dot would show. QDir
    // sorts by name unless told otherwise, which lets tests compare whole lists.
    QStringList entries() const { return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    QTemporaryDir dir_;
};

// GBK is not among the encodings built into QStringConverter and depends on how Qt was built.
// Without it the other tests would fail in ways harder to read.
TEST(GbkCodec, IsPresentInTheQtBuild)
{
    ASSERT_TRUE(QStringDecoder("GBK").isValid());
    ASSERT_TRUE(QStringEncoder("GBK").isValid());
    EXPECT_EQ(QStringDecoder("GBK").decode(QByteArray::fromHex("cea2d0c5")), QStringLiteral("微信"));
}

struct ReadCase {
    const char* name;
    // No file and an empty file are different cases, hence the optional around the pointer.
    std::optional<const char*> file; // UTF-8 here, stored as GBK; none: no file
    const char* section;
    const char* key;
    const char* expected;
};

// Where "无" is expected the value was not found; an empty value counts as found and gives "".
// Names are trimmed and then compared whole: in the last case "[微信支付 ]" matches, but 地址x is not
// 地址. The second byte of a GBK character can equal an ASCII bracket, so brackets must be looked
// for in characters, not in single bytes.
const ReadCase kReadCases[] = {
    {"no file", std::nullopt, "微信支付", "地址", "无"},
    {"empty file", "", "微信支付", "地址", "无"},
    {"value", "[微信支付]\r\n地址=D:\\图片\\微信.png\r\n", "微信支付", "地址", "D:\\图片\\微信.png"},
    {"second section", "[微信支付]\r\n地址=a.png\r\n[支付宝支付]\r\n地址=b.png\r\n", "支付宝支付", "地址", "b.png"},
    {"section missing", "[支付宝支付]\r\n地址=b.png\r\n", "微信支付", "地址", "无"},
    {"key missing", "[微信支付]\r\n名字=a.png\r\n", "微信支付", "地址", "无"},
    {"key before every section", "地址=a.png\r\n[微信支付]\r\n", "微信支付", "地址", "无"},
    {"blanks around names and value", "  [ 微信支付 ]\r\n\t地址 =  a b.png \t\r\n", "微信支付", "地址", "a b.png"},
    {"empty value", "[微信支付]\r\n地址=\r\n", "微信支付", "地址", ""},
    {"equals sign in the value", "[微信支付]\r\n地址=a=b\r\n", "微信支付", "地址", "a=b"},
    {"brackets in the value", "[微信支付]\r\n地址=[x]\r\n", "微信支付", "地址", "[x]"},
    {"first key wins", "[微信支付]\r\n地址=a\r\n地址=b\r\n", "微信支付", "地址", "a"},
    {"first section wins", "[微信支付]\r\n地址=a\r\n[微信支付]\r\n地址=b\r\n", "微信支付", "地址", "a"},
    {"comment", "[微信支付]\r\n;地址=a\r\n", "微信支付", "地址", "无"},
    {"LF line ends", "[微信支付]\n地址=a.png\n", "微信支付", "地址", "a.png"},
    {"no line end at the end", "[微信支付]\r\n地址=a.png", "微信支付", "地址", "a.png"},
    {"ASCII names in either case", "[Pay]\r\nPath=a\r\n", "pAY", "PATH", "a"},
    {"a GBK byte that looks like a bracket", "[沒有]\r\n地址=慮.png\r\n", "沒有", "地址", "慮.png"},
    {"other names differ", "[微信支付 ]\r\n地址x=a\r\n", "微信支付", "地址", "无"},
};

TEST_F(IniTest, ReadsTheStoredValueOrTheDefault)
{
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the case before, so that a case without a file really has none.
        QFile::remove(path());
        if (c.file) write(gbk(*c.file));
        EXPECT_EQ(ReadIniValue(path(), QString::fromUtf8(c.section), QString::fromUtf8(c.key), kNone).toStdString(),
                  c.expected);
    }
}

TEST_F(IniTest, ReadsOtherLinesPastBytesThatAreNoGbk)
{
    // The byte 0x81 opens a two-byte GBK character but is followed by CR. The damage must stay
    // within its own line, leaving the section after it readable.
    write("[\xff\xff]\r\nx=\x81\r\n" + gbk("[微信支付]\r\n地址=a.png\r\n"));
    EXPECT_EQ(ReadIniValue(path(), kWeChat, kAddress, kNone), QStringLiteral("a.png"));
}

TEST_F(IniTest, ADirectoryInPlaceOfTheFileGivesTheDefaultAndIsNotWritten)
{
    // A directory exists under the name but cannot be opened as a file, so reading falls back to
    // the default and writing must not remove it.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("er.ini")));
    EXPECT_EQ(ReadIniValue(path(), kWeChat, kAddress, kNone), kNone);
    EXPECT_EQ(WriteIniValue(path(), kWeChat, kAddress, QStringLiteral("a.png")), 0);
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

// A file of exactly the size limit is read and written; one that would grow past it is refused,
// since it would never be read back, and one already past it reads as missing.
TEST_F(IniTest, ReadsAndWritesAFileUpToTheSizeLimitOnly)
{
    const QByteArray section = gbk("[微信支付]\r\n地址=abc.png\r\n");
    // The 4 bytes taken off are "; " and the CR LF of the comment line, so comment and section
    // together fill the limit exactly.
    const QByteArray at_limit = "; " + QByteArray(kMaxIniBytes - section.size() - 4, 'x') + "\r\n" + section;
    ASSERT_EQ(at_limit.size(), kMaxIniBytes);
    write(at_limit);
    EXPECT_EQ(ReadIniValue(path(), kWeChat, kAddress, kNone), QStringLiteral("abc.png"));
    // "abcd.png" is one byte longer than "abc.png" and would push the file over the limit;
    // "xyz.png" below has the same length and fits.
    EXPECT_EQ(WriteIniValue(path(), kWeChat, kAddress, QStringLiteral("abcd.png")), 0);
    EXPECT_EQ(content(), at_limit);
    EXPECT_EQ(WriteIniValue(path(), kWeChat, kAddress, QStringLiteral("xyz.png")), 1);
    EXPECT_EQ(ReadIniValue(path(), kWeChat, kAddress, kNone), QStringLiteral("xyz.png"));

    write(" " + at_limit);
    EXPECT_EQ(ReadIniValue(path(), kWeChat, kAddress, kNone), kNone);
    // Reading treats the oversized file as missing, but writing must not, or a new small file
    // would replace all of its lines. Even a value of equal length is refused.
    EXPECT_EQ(WriteIniValue(path(), kWeChat, kAddress, QStringLiteral("xyz.png")), 0);
    EXPECT_EQ(content(), " " + at_limit);
}

struct WriteCase {
    const char* name;
    std::optional<const char*> before; // UTF-8 here, stored as GBK; none: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

// The last text of each case is the whole file afterwards. An added key goes below the last filled
// line of its section, ahead of the blank line that separates the next one. In a replaced line
// everything up to the equals sign stays: " Path = old" becomes " Path =new". Of two equal keys
// the first is changed, the same one that reading finds.
const WriteCase kWriteCases[] = {
    {"new file", std::nullopt, "微信支付", "地址", "D:\\图片\\微信.png", "[微信支付]\r\n地址=D:\\图片\\微信.png\r\n"},
    {"empty file", "", "微信支付", "地址", "a.png", "[微信支付]\r\n地址=a.png\r\n"},
    {"value replaced, every other line kept",
     "; 收款码\r\n[支付宝支付]\r\n地址=E:\\支付宝.png\r\n\r\n[微信支付]\r\n名字=x\r\n地址=old.png\r\n其他 = y \r\n\r\n",
     "微信支付", "地址", "D:\\图片\\微信.png",
     "; 收款码\r\n[支付宝支付]\r\n地址=E:\\支付宝.png\r\n\r\n[微信支付]\r\n名字=x\r\n地址=D:\\图片\\微信.png\r\n其他 = y \r\n\r\n"},
    {"key added after the section's last line",
     "[微信支付]\r\n名字=x\r\n\r\n[支付宝支付]\r\n地址=b.png\r\n", "微信支付", "地址", "a.png",
     "[微信支付]\r\n名字=x\r\n地址=a.png\r\n\r\n[支付宝支付]\r\n地址=b.png\r\n"},
    {"section added at the end", "[支付宝支付]\r\n地址=b.png\r\n", "微信支付", "地址", "a.png",
     "[支付宝支付]\r\n地址=b.png\r\n[微信支付]\r\n地址=a.png\r\n"},
    {"key spelled as the file spells it", "[Pay]\r\n Path = old\r\n", "pay", "path", "new", "[Pay]\r\n Path =new\r\n"},
    {"only the first of two keys", "[微信支付]\r\n地址=a\r\n地址=b\r\n", "微信支付", "地址", "c",
     "[微信支付]\r\n地址=c\r\n地址=b\r\n"},
    {"LF line ends become CR LF", "[微信支付]\n地址=old\n;x\n", "微信支付", "地址", "new", "[微信支付]\r\n地址=new\r\n;x\r\n"},
    {"no line end at the end", "[支付宝支付]\r\n地址=b", "微信支付", "地址", "a",
     "[支付宝支付]\r\n地址=b\r\n[微信支付]\r\n地址=a\r\n"},
    {"a GBK byte that looks like a bracket", std::nullopt, "沒有", "地址", "慮.png", "[沒有]\r\n地址=慮.png\r\n"},
    {"empty value", "[微信支付]\r\n地址=old\r\n", "微信支付", "地址", "", "[微信支付]\r\n地址=\r\n"},
};

TEST_F(IniTest, WritesTheValueAndKeepsEveryOtherLine)
{
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        if (c.before) write(gbk(*c.before));
        EXPECT_EQ(WriteIniValue(path(), QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value)), 1);
        EXPECT_EQ(content(), gbk(c.after));
        // Reading back ties both functions together: what was written must be found under the same
        // names.
        EXPECT_EQ(ReadIniValue(path(), QString::fromUtf8(c.section), QString::fromUtf8(c.key), kNone).toStdString(),
                  c.value);
    }
}

TEST_F(IniTest, StoresGbkBytes)
{
    // gbk() relies on Qt's encoder for its expected bytes; the bytes spelled out here do not.
    ASSERT_EQ(WriteIniValue(path(), kWeChat, kAddress, QStringLiteral("D:\\图片\\微信.png")), 1);
    // "[微信支付]", "地址=D:\图片\微信.png", each ended by CR LF, as GBK bytes.
    EXPECT_EQ(content(), QByteArray::fromHex("5bcea2d0c5d6a7b8b65d0d0a"
                                             "b5d8d6b73d443a5ccdbcc6ac5ccea2d0c52e706e670d0a"));
}

TEST_F(IniTest, BothSectionsKeepTheirOwnValue)
{
    ASSERT_EQ(WriteIniValue(path(), kWeChat, kAddress, QStringLiteral("/图片/微信.png")), 1);
    ASSERT_EQ(WriteIniValue(path(), kAlipay, kAddress, QStringLiteral("/图片/支付宝.png")), 1);
    // The third write returns to the first section while another one follows it with the same key,
    // so a search that ran past the section's end would show in the values below.
    ASSERT_EQ(WriteIniValue(path(), kWeChat, kAddress, QStringLiteral("/图片/新.png")), 1);
    EXPECT_EQ(ReadIniValue(path(), kWeChat, kAddress, kNone), QStringLiteral("/图片/新.png"));
    EXPECT_EQ(ReadIniValue(path(), kAlipay, kAddress, kNone), QStringLiteral("/图片/支付宝.png"));
}

struct RefusedCase {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
};

// Each text would change its meaning when read back. A line end in a value could open another
// section, a bracket would end the section name early, and an equals sign would split the key. The
// blank in "地址 " is trimmed on reading, so that key would not be found, and a leading semicolon
// makes the line a comment.
const RefusedCase kRefusedCases[] = {
    {"value beyond GBK", "微信支付", "地址", "D:\\图片\\😀.png"},
    {"section beyond GBK", "微信😀", "地址", "a.png"},
    {"key beyond GBK", "微信支付", "地址•", "a.png"},
    {"line end in the value", "微信支付", "地址", "a.png\r\n[支付宝支付]"},
    {"LF in the value", "微信支付", "地址", "a\nb"},
    {"line end in the section", "微信\n支付", "地址", "a.png"},
    {"bracket in the section", "微信]支付", "地址", "a.png"},
    {"equals sign in the key", "微信支付", "地=址", "a.png"},
    {"empty key", "微信支付", "", "a.png"},
    {"empty section", "", "地址", "a.png"},
    {"blank-edged key", "微信支付", "地址 ", "a.png"},
    {"key read as a comment", "微信支付", ";地址", "a.png"},
};

TEST_F(IniTest, RefusesTextsThatWouldNotReadBackAndLeavesTheFile)
{
    const QByteArray before = gbk("; 收款码\r\n[微信支付]\r\n地址=old.png\r\n");
    for (const RefusedCase& c : kRefusedCases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so that one case cannot spoil the next.
        write(before);
        EXPECT_EQ(WriteIniValue(path(), QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value)), 0);
        EXPECT_EQ(content(), before);
    }
    QFile::remove(path());
    EXPECT_EQ(WriteIniValue(path(), kWeChat, kAddress, QString::fromUtf8("😀")), 0);
    // A refused write must not leave an empty file behind either.
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniTest, ReplacesTheFileWholeLeavingNoTemporaryFile)
{
    write(gbk("[微信支付]\r\n地址=old.png\r\n"));
    // A second name for the old file: a file rewritten in place would change under it too.
    const QString second_name = dir_.filePath(QStringLiteral("old.ini"));
    // A hard link gives the same stored file a second name. Replacing er.ini by a new file leaves
    // that name on the old content, which is read below.
    ASSERT_EQ(::link(QFile::encodeName(path()).constData(), QFile::encodeName(second_name).constData()), 0);
    ASSERT_EQ(WriteIniValue(path(), kWeChat, kAddress, QStringLiteral("new.png")), 1);
    EXPECT_EQ(content(), gbk("[微信支付]\r\n地址=new.png\r\n"));
    QFile old(second_name);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), gbk("[微信支付]\r\n地址=old.png\r\n"));
    EXPECT_EQ(entries(), QStringList({QStringLiteral("er.ini"), QStringLiteral("old.ini")}));
}

TEST_F(IniTest, AFailedWriteLeavesTheOldFile)
{
    const QByteArray before = gbk("[微信支付]\r\n地址=old.png\r\n");
    write(before);
    // Files may grow to fewer bytes than the new content needs, so its write fails half-way.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process; when it is ignored, the write that passes the limit
    // returns an error instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again. The old file has 26 bytes and
    // fits into 64; the new one would need 219.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = WriteIniValue(path(), kWeChat, kAddress, QString(200, u'x'));
    // Put back before the checks, since the limit holds for the whole process and would also cut
    // other files, such as a test report.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(content(), before);
    EXPECT_EQ(entries(), QStringList({QStringLiteral("er.ini")}));
}

TEST_F(IniTest, AMissingDirectoryFailsTheWrite)
{
    const QString file = dir_.filePath(QStringLiteral("missing/er.ini"));
    EXPECT_EQ(WriteIniValue(file, kWeChat, kAddress, QStringLiteral("a.png")), 0);
    // The write does not create the directory on its own.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(ReadIniValue(file, kWeChat, kAddress, kNone), kNone);
}

} // namespace
