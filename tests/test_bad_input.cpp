// Hostile input through the real windows: dining-table names and numbers that look like SQL,
// 10,000 characters, characters outside GBK; picture files that are empty, cut short, 50 MB, a
// folder, a pipe, a text file; an er.ini that is empty, garbage, 5 MB, or holds a key twice.
// Nothing crashes, every table stays, and only the intended row or table changes.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringEncoder>
#include <QTest>
#include <random>

#include "app/program_values.h"
#include "app/seat_board.h"
#include "app/窗口_餐饮管理.h"
#include "dishes/窗口_菜品添加.h"
#include "dishes/窗口_菜品管理.h"
#include "files.h"
#include "harness.h"
#include "ini.h"
#include "list_view.h"
#include "ordering/qr_settings.h"
#include "ordering/窗口_点餐系统.h"
#include "ordering/窗口_设置.h"
#include "staff/窗口_添加员工.h"
#include "tables/delete_dining_table.h"
#include "tables/窗口_创建餐座.h"

namespace {

class BadInputTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        for (int i = 1; i <= 2; ++i) {
            insert_row(QStringLiteral("座子"), {png_bytes(20, 20), QStringLiteral("桌%1").arg(i), QString::number(i)});
            exec_sql(QStringLiteral("CREATE TABLE \"菜单_%1\" (图片 Image, 菜名称 Text, 价格 Text, 菜类型 Text)").arg(i));
        }
        exec_sql(QStringLiteral("INSERT INTO \"菜单_1\" VALUES (NULL, '鱼', '12', '2')"));
        insert_row(QStringLiteral("菜谱"), {png_bytes(100, 100), QStringLiteral("鱼"), QStringLiteral("12"), QString(),
                                            QStringLiteral("热菜"), QStringLiteral("主食")});
        insert_row(QStringLiteral("分类设置"), {QString(), QStringLiteral("主食")});
        insert_row(QStringLiteral("分类设置"), {QString(), QStringLiteral("凉菜")});
    }

    QMap<QString, QList<QVariantList>> everything()
    {
        QMap<QString, QList<QVariantList>> tables;
        for (const QVariantList& entry : rows(QStringLiteral("sqlite_master")))
            if (entry[0].toString() == QStringLiteral("table")) tables[entry[1].toString()] = rows(entry[1].toString());
        return tables;
    }

    // "创建" in a new create window; the window is closed afterwards.
    void create_seat(const QString& name, const QString& number, const QByteArray& picture)
    {
        auto* w = Window::Load<窗口_创建餐座>();
        w->编辑框_名字->set_content(name);
        w->编辑框_编号->set_content(number);
        w->图片框_操作图片->set_picture(picture);
        QTest::mouseClick(w->按钮2, Qt::LeftButton);
        w->Close();
        process_events();
    }
};

struct SeatTexts {
    const char* what;
    QString name;
    QString number;
};

void PrintTo(const SeatTexts& c, std::ostream* os)
{
    *os << c.what;
}

class HostileSeatTest : public BadInputTest, public ::testing::WithParamInterface<SeatTexts> {};

// Created, found, ordered on and deleted: each time exactly the one row and the one order table.
TEST_P(HostileSeatTest, TouchesOnlyItsOwnRowAndOrderTable)
{
    const SeatTexts& c = GetParam();
    const QString order_table = QStringLiteral("菜单_") + c.number;
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    const auto before = everything();

    const QByteArray picture = png_bytes(40, 40, Qt::darkGreen);
    dialogs.expect_message(QStringLiteral("添加成功"));
    dialogs.expect_message(QStringLiteral("创建成功"));
    create_seat(c.name, c.number, picture);
    auto expected = before;
    expected[QStringLiteral("座子")].append({picture, c.name, c.number});
    expected[order_table] = {};
    EXPECT_EQ(everything(), expected);
    EXPECT_EQ(column_names(order_table),
              (QStringList{QStringLiteral("图片"), QStringLiteral("菜名称"), QStringLiteral("价格"), QStringLiteral("菜类型")}));
    EXPECT_EQ(main->超级列表框_菜单->GetItemText(2), seat_caption(c.name, c.number));
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("3  客座"));
    main->repaint();

    main->编辑框_搜索->set_content(c.number);
    QTest::mouseClick(main->按钮1, Qt::LeftButton);
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 1);
    EXPECT_EQ(main->超级列表框_菜单->GetItemText(0), seat_caption(c.name, c.number));
    QTest::mouseClick(main->超级列表框_菜单->view()->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 3);

    auto* ordering = Window::Load<窗口_点餐系统>();
    ordering->编辑框_编号->set_content(c.number);
    QTest::mouseClick(ordering->按钮_查询, Qt::LeftButton);
    ordering->超级列表框_选餐->set_current_index(0);
    QTest::mouseClick(ordering->按钮_加, Qt::LeftButton);
    expected[order_table] = {{QVariant(), QStringLiteral("鱼"), QStringLiteral("12"), QStringLiteral("1")}};
    EXPECT_EQ(everything(), expected);
    ordering->Close();
    process_events();

    selected_seat_no = c.number;
    dialogs.expect_question(QStringLiteral("你是否删除此{") + c.number + QStringLiteral("}吗"), IDOK);
    dialogs.expect_message(QStringLiteral("成功操作"));
    delete_dining_table(*main);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("2  客座"));
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, HostileSeatTest,
    ::testing::Values(
        SeatTexts{"statement after a double quote", QStringLiteral("名\"; DROP TABLE \"座子\"; --"),
                  QStringLiteral("1\"; DROP TABLE \"座子\"; --")},
        SeatTexts{"statement after a single quote", QStringLiteral("x'); DELETE FROM \"座子\"; --"),
                  QStringLiteral("3'); DELETE FROM \"菜单_1\"; --")},
        SeatTexts{"brackets", QStringLiteral("[包间]"), QStringLiteral("[4]")},
        SeatTexts{"lone closing bracket and semicolons", QStringLiteral("];;"), QStringLiteral("];5;")},
        SeatTexts{"quotes only", QStringLiteral("\"\""), QStringLiteral("\"")},
        SeatTexts{"a whole statement", QStringLiteral("DROP TABLE 菜谱;"), QStringLiteral("CREATE TABLE x (a); DROP TABLE 菜谱")},
        SeatTexts{"10,000 characters", QString(10000, QChar(u'厅')), QString(10000, QChar(u'9'))},
        SeatTexts{"outside GBK", QStringLiteral("拉面🍜ก"), QStringLiteral("🍜6ก")},
        SeatTexts{"blanks", QStringLiteral("  "), QStringLiteral(" 7 ")}));

// A picture file of each bad kind; what a window that takes any file then holds.
struct BadPicture {
    const char* what;
    // Makes the file in `dir` and gives its path.
    QString (*make)(const QString& dir);
    bool too_large; // refused with the size message
    // The bytes a window that takes any file shows; ignored when too large.
    QByteArray (*content)();
};

void PrintTo(const BadPicture& c, std::ostream* os)
{
    *os << c.what;
}

QByteArray no_bytes()
{
    return {};
}

QByteArray cut_jpeg()
{
    const QByteArray whole = jpeg_bytes(300, 200, Qt::darkCyan);
    return whole.left(whole.size() / 2);
}

QByteArray some_text()
{
    return QByteArrayLiteral("这不是图片\r\nnot a picture\r\n");
}

QByteArray huge_picture()
{
    static const QByteArray bytes = huge_png(30000, 30000);
    return bytes;
}

QString file_with(const QString& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir + '/' + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

const BadPicture kBadPictures[] = {
    {"empty file", [](const QString& dir) { return file_with(dir, "empty.jpg", {}); }, false, no_bytes},
    {"truncated JPEG", [](const QString& dir) { return file_with(dir, "cut.jpg", cut_jpeg()); }, false, cut_jpeg},
    {"text file", [](const QString& dir) { return file_with(dir, "text.png", some_text()); }, false, some_text},
    {"50 MB sparse file",
     [](const QString& dir) {
         QFile file(dir + "/huge.jpg");
         EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(50 * 1024 * 1024));
         return file.fileName();
     },
     true, no_bytes},
    {"folder",
     [](const QString& dir) {
         EXPECT_TRUE(QDir(dir).mkdir("folder.jpg"));
         return dir + "/folder.jpg";
     },
     false, no_bytes},
    // Opening a pipe for reading waits for a writer: the program would hang.
    {"pipe",
     [](const QString& dir) {
         const QString path = dir + "/pipe.jpg";
         EXPECT_EQ(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
         return path;
     },
     false, no_bytes},
    // Its header declares 30000 x 30000 pixels: each decode would take seconds.
    {"3 MB PNG of 30000 x 30000", [](const QString& dir) { return file_with(dir, "huge.png", huge_picture()); }, false,
     huge_picture},
};

const QString kTooLarge = QStringLiteral("图片文件太大，不能超过16MB");

class BadPictureTest : public BadInputTest, public ::testing::WithParamInterface<BadPicture> {
    // A picture that holds the program (a pipe opened, a huge picture decoded) fails the test.
    Deadline deadline_{std::chrono::seconds(5), std::string("a window given the bad picture ") + GetParam().what};
};

TEST_P(BadPictureTest, CreateWindowStoresWhatItShowsAndTheBoardPaints)
{
    const BadPicture& c = GetParam();
    const QString path = c.make(run_dir());
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    auto* w = Window::Load<窗口_创建餐座>();
    const QByteArray shown_before = w->图片框_操作图片->picture();
    dialogs.expect_file(path);
    if (c.too_large) dialogs.expect_message(kTooLarge);
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    const QByteArray shown = c.too_large ? shown_before : c.content();
    EXPECT_EQ(w->图片框_操作图片->picture(), shown);
    w->repaint();

    w->编辑框_名字->set_content(QStringLiteral("新桌"));
    w->编辑框_编号->set_content(QStringLiteral("3"));
    dialogs.expect_message(QStringLiteral("添加成功"));
    dialogs.expect_message(QStringLiteral("创建成功"));
    QTest::mouseClick(w->按钮2, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("座子")).size(), 3);
    EXPECT_EQ(rows(QStringLiteral("座子")).last()[0].toByteArray(), shown);
    main->repaint();
    // No picture shows for bytes that are none or too large to decode (a cut JPEG may show its
    // first part).
    if (!c.too_large && shown != cut_jpeg()) {
        EXPECT_TRUE(main->超级列表框_菜单->item_picture(2).isNull());
    }
}

TEST_P(BadPictureTest, DishWindowRefusesItAndKeepsItsBox)
{
    const BadPicture& c = GetParam();
    const QString path = c.make(run_dir());
    auto* w = Window::Load<窗口_菜品添加>();
    dialogs.expect_file(path);
    dialogs.expect_message(c.too_large ? kTooLarge : QStringLiteral("很抱歉图片尺寸不能超过（100*100）请修改图片"));
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    EXPECT_TRUE(w->图片框_菜品图片->picture().isEmpty());
}

TEST_P(BadPictureTest, EmployeeFormShowsItWithoutCrashing)
{
    const BadPicture& c = GetParam();
    const QString path = c.make(run_dir());
    auto* w = Window::Load<窗口_添加员工>();
    const QByteArray shown_before = w->图片框1->picture();
    dialogs.expect_file(path);
    if (c.too_large) dialogs.expect_message(kTooLarge);
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    EXPECT_EQ(w->图片框1->picture(), c.too_large ? shown_before : c.content());
    w->repaint();
}

TEST_P(BadPictureTest, PaymentPictureIsStoredAndTheOrderingWindowOpens)
{
    const BadPicture& c = GetParam();
    const QString path = c.make(run_dir());
    auto* settings = Window::Load<窗口_设置>();
    dialogs.expect_file(path);
    QTest::mouseClick(settings->按钮_微信, Qt::LeftButton);
    EXPECT_EQ(settings->编辑框1_微信二维码->content(), path);
    EXPECT_EQ(read_qr_path(kWeChatSection), path);
    settings->Close();
    process_events();

    db_path = database_file();
    auto* ordering = Window::Load<窗口_点餐系统>();
    // A file past the picture limit is not read: no picture.
    EXPECT_EQ(ordering->图片框_微信支付->picture(), c.too_large ? QByteArray() : c.content());
    ordering->repaint();
}

INSTANTIATE_TEST_SUITE_P(BadInput, BadPictureTest, ::testing::ValuesIn(kBadPictures));

// An er.ini of each bad kind: what the payment sections read as, and what must survive a write.
struct BadIni {
    const char* what;
    QByteArray (*content)(const QString& picture);
    bool names_picture; // the 微信支付 section names `picture`
    QByteArray kept;    // bytes that a write of the section must keep in the file
};

void PrintTo(const BadIni& c, std::ostream* os)
{
    *os << c.what;
}

QByteArray gbk(const QString& text)
{
    return QStringEncoder("GBK").encode(text);
}

QByteArray garbage(const QString&)
{
    std::mt19937 random(8);
    QByteArray bytes(4096, '\0');
    for (char& byte : bytes) byte = char(random() & 0xFF);
    return bytes;
}

// Comment lines, then the 微信支付 section naming `picture`, `size` bytes in all.
QByteArray ini_of_size(const QString& picture, qsizetype size)
{
    const QByteArray section = gbk("[微信支付]\r\n地址=" + picture + "\r\n");
    QByteArray bytes;
    const QByteArray comment = gbk(QStringLiteral("; 这一行只是注释，") + QString(40, QChar(u'注')) + "\r\n");
    while (bytes.size() + comment.size() + section.size() <= size) bytes += comment;
    bytes += "; " + QByteArray(size - bytes.size() - section.size() - 4, 'x') + "\r\n";
    return bytes + section;
}

const BadIni kBadInis[] = {
    {"empty", [](const QString&) { return QByteArray(); }, false, {}},
    {"binary garbage", garbage, false, {}},
    // Room left for the longer path the write stores.
    {"just under the size limit", [](const QString& picture) { return ini_of_size(picture, kMaxIniBytes - 200); }, true,
     "; "},
    {"the key twice",
     [](const QString& picture) { return gbk("[微信支付]\r\n地址=" + picture + "\r\n地址=第二个.png\r\n"); }, true,
     "\r\n" + QStringEncoder("GBK").encode(QStringLiteral("地址=第二个.png")) + "\r\n"},
};

class BadIniTest : public BadInputTest, public ::testing::WithParamInterface<BadIni> {};

TEST_P(BadIniTest, PaymentWindowsReadItAndAWriteKeepsTheRest)
{
    const BadIni& c = GetParam();
    const QByteArray qr = png_bytes(60, 60, Qt::darkMagenta);
    const QString picture = write_file(QStringLiteral("qr.png"), qr);
    // The duplicate-key fixture text and the 5 MB one carry the picture's path in GBK.
    write_file(QStringLiteral("er.ini"), c.content(picture));
    const QByteArray garbage_before = c.content(picture);

    db_path = database_file();
    auto* ordering = Window::Load<窗口_点餐系统>();
    EXPECT_EQ(ordering->图片框_微信支付->picture(), c.names_picture ? qr : QByteArray());
    EXPECT_TRUE(ordering->图片框_支付宝->picture().isEmpty());
    ordering->repaint();
    ordering->Close();

    auto* settings = Window::Load<窗口_设置>();
    if (c.names_picture) {
        EXPECT_EQ(settings->编辑框1_微信二维码->content(), picture);
    }
    const QString other = write_file(QStringLiteral("other.png"), png_bytes(70, 70));
    dialogs.expect_file(other);
    QTest::mouseClick(settings->按钮_微信, Qt::LeftButton);
    EXPECT_EQ(settings->编辑框1_微信二维码->content(), other);
    EXPECT_EQ(read_qr_path(kWeChatSection), other);
    EXPECT_EQ(read_qr_path(kAlipaySection), kNoPath);
    const QByteArray after = ReadFile(qr_settings_file());
    if (!c.kept.isEmpty()) {
        EXPECT_TRUE(after.contains(c.kept));
    }
    // Garbage stays as it was, byte for byte, except for the line ends the file is written with.
    if (QByteArray(c.what) == "binary garbage") {
        QByteArray kept = garbage_before;
        kept.replace("\r\n", "\n");
        QByteArray written = after;
        written.replace("\r\n", "\n");
        EXPECT_TRUE(written.startsWith(kept.endsWith('\n') ? kept.chopped(1) : kept));
    }
}

INSTANTIATE_TEST_SUITE_P(BadInput, BadIniTest, ::testing::ValuesIn(kBadInis));

// An er.ini that is no settings file: reading it would hang the program (a pipe waits for a
// writer), never end (a device) or fill the memory (a huge file).
struct UnusableIni {
    const char* what;
    // Makes `path`, whose 微信支付 section, were it read, would name `picture`.
    void (*make)(const QString& path, const QString& picture);
};

void PrintTo(const UnusableIni& c, std::ostream* os)
{
    *os << c.what;
}

const UnusableIni kUnusableInis[] = {
    {"pipe", [](const QString& path, const QString&) { EXPECT_EQ(mkfifo(path.toLocal8Bit().constData(), 0600), 0); }},
    {"link to /dev/zero", [](const QString& path, const QString&) { EXPECT_TRUE(QFile::link("/dev/zero", path)); }},
    {"one byte past the size limit",
     [](const QString& path, const QString& picture) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(ini_of_size(picture, kMaxIniBytes + 1));
     }},
};

class UnusableIniTest : public BadInputTest, public ::testing::WithParamInterface<UnusableIni> {};

// As a missing er.ini it shows no picture and "无" without a message; a write refuses it and
// leaves it as it was.
TEST_P(UnusableIniTest, ReadsAsNoneAndIsNeverWritten)
{
    const UnusableIni& c = GetParam();
    const QString picture = write_file(QStringLiteral("qr.png"), png_bytes(60, 60));
    const QString ini = qr_settings_file();
    c.make(ini, picture);
    const QFileInfo before(ini);
    const QByteArray bytes_before = before.isFile() ? ReadFile(ini) : QByteArray();
    Deadline deadline(std::chrono::seconds(5), std::string("the payment windows on an er.ini that is a ") + c.what);

    db_path = database_file();
    auto* ordering = Window::Load<窗口_点餐系统>();
    EXPECT_TRUE(ordering->图片框_微信支付->picture().isEmpty());
    EXPECT_TRUE(ordering->图片框_支付宝->picture().isEmpty());
    ordering->Close();

    auto* settings = Window::Load<窗口_设置>();
    EXPECT_EQ(settings->编辑框1_微信二维码->content(), kNoPath);
    EXPECT_EQ(settings->编辑框_支付宝->content(), kNoPath);
    dialogs.expect_file(write_file(QStringLiteral("other.png"), png_bytes(70, 70)));
    dialogs.expect_message(QStringLiteral("二维码地址保存失败，路径未更改"));
    QTest::mouseClick(settings->按钮_微信, Qt::LeftButton);
    EXPECT_EQ(settings->编辑框1_微信二维码->content(), kNoPath);
    settings->Close();
    process_events();

    const QFileInfo after(ini);
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.isFile(), before.isFile());
    EXPECT_EQ(after.size(), before.size());
    if (before.isFile()) {
        EXPECT_EQ(ReadFile(ini), bytes_before);
    }
    EXPECT_EQ(QDir(run_dir()).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4)
        << "a temporary file was left beside er.ini";
}

INSTANTIATE_TEST_SUITE_P(BadInput, UnusableIniTest, ::testing::ValuesIn(kUnusableInis));

// A PNG whose header declares 30000 x 30000 pixels in a few MB: decoding it at board size takes
// seconds, so it is never decoded. It is stored as chosen and shows as no picture.
class HugePictureTest : public BadInputTest {
protected:
    const QByteArray huge = huge_picture();
};

TEST_F(HugePictureTest, DeclaresItsSizeAndIsNeverDecoded)
{
    // The fixture is what it claims: its header declares the size, and its data is whole.
    EXPECT_EQ(picture_size(huge), QSize(30000, 30000));
    EXPECT_LT(huge.size(), 4 * 1024 * 1024);
    const QByteArray small = huge_png(300, 200);
    const QImage decoded = QImage::fromData(small);
    ASSERT_EQ(decoded.size(), QSize(300, 200));
    EXPECT_EQ(decoded.pixelColor(150, 100), QColor(Qt::black));
    EXPECT_TRUE(scaled_picture(huge, QSize(100, 100)).isNull());
    EXPECT_TRUE(decoded_picture(huge).isNull());
}

TEST_F(HugePictureTest, BoardAndDishListStartWithThreeOfThem)
{
    for (int i = 3; i <= 5; ++i) {
        // Distinct bytes, so that no decode is shared.
        insert_row(QStringLiteral("座子"), {huge + QByteArray(i, '\0'), QStringLiteral("桌%1").arg(i), QString::number(i)});
        insert_row(QStringLiteral("菜谱"), {huge + QByteArray(i, '\0'), QStringLiteral("菜%1").arg(i), QStringLiteral("1"),
                                            QString(), QStringLiteral("小"), QString()});
    }
    Deadline deadline(std::chrono::seconds(5), "the board and the dish list with three 30000 x 30000 pictures");
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    main->repaint();
    ASSERT_EQ(main->超级列表框_菜单->GetItemCount(), 5);
    EXPECT_FALSE(main->超级列表框_菜单->item_picture(0).isNull());
    for (int row = 2; row < 5; ++row) EXPECT_TRUE(main->超级列表框_菜单->item_picture(row).isNull()) << row;
    auto* dishes = Window::Load<窗口_菜品管理>();
    dishes->repaint();
    ListView* list = dishes->超级列表框1;
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_FALSE(list->item_picture(0).isNull());
    for (int row = 1; row < 4; ++row) EXPECT_TRUE(list->item_picture(row).isNull()) << row;
}

} // namespace
