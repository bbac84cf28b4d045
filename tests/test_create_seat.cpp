/*
 * Drives the window that creates dining tables with simulated typing and clicks, then compares the
 * stored rows, the main window's board and its count label with what a press should leave. The
 * tests open the main window first and the creation window after it, tell `dialogs` which messages
 * or file choice to expect, and only then click. The table 座子 holds a picture, a name and a number
 * per dining table, and a successful press also makes an order table named 菜单_ plus the number.
 * Two parameterized suites divide the failing presses by how far they get: an early end leaves the
 * count label alone, a late failure rewrites it from the board.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "app/program_values.h"
#include "app/seat_board.h"
#include "app/窗口_餐饮管理.h"
#include "files.h"
#include "harness.h"
#include "tables/窗口_创建餐座.h"

namespace {

// Compared as a list with column_names(), so a changed order fails just as a missing column does.
const QStringList kOrderColumns{QStringLiteral("图片"), QStringLiteral("菜名称"), QStringLiteral("价格"),
                                QStringLiteral("菜类型")};

// QTest delivers a click synchronously: the window's handler has run before mouseClick() returns.
// That is why these helpers register expected dialogs before they press anything.
class CreateSeatTest : public AppTest {
protected:
    // The values follow the column order of 座子, which the tests later read back as row[0], row[1]
    // and row[2]. The row goes in without the window, so no order table is made for it.
    void add_seat(const QByteArray& picture, const QString& name, const QString& number)
    {
        insert_row(QStringLiteral("座子"), {picture, name, number});
    }

    // The board is filled when the main window opens, so seats must be inserted before this call
    // to appear on it.
    窗口_餐饮管理* open_main() { return Window::LoadMain<窗口_餐饮管理>(); }
    窗口_创建餐座* open_create() { return Window::Load<窗口_创建餐座>(); }

    // The boxes keep their text after a successful creation, so both are cleared before typing.
    // Without that, a second call on the same window would add to the earlier name and number. An
    // empty argument simply leaves its box empty.
    void fill_in(窗口_创建餐座* w, const QString& name, const QString& number)
    {
        w->编辑框_名字->clear();
        type_text(w->编辑框_名字, name);
        w->编辑框_编号->clear();
        type_text(w->编辑框_编号, number);
    }

    // 按钮2 carries the text 创建 and 按钮1 the text 更换图片. The main window has a 按钮1 of its own, which
    // starts the search.
    void press_create(窗口_创建餐座* w) { QTest::mouseClick(w->按钮2, Qt::LeftButton); }

    void pick_picture(窗口_创建餐座* w, const QString& path)
    {
        // The path must be waiting before the click, because the file dialog is answered while the
        // click is being handled.
        dialogs.expect_file(path);
        QTest::mouseClick(w->按钮1, Qt::LeftButton);
    }

    // Makes a dining table through the window as a user would, expecting full success.
    void create(窗口_创建餐座* w, const QString& name, const QString& number, const char* added = "添加成功")
    {
        fill_in(w, name, number);
        // This first message reports the stored row, the next one that the order table was made
        // too. `added` is 添加成功 when 座子 already held rows and 添加成功1 when it was empty before the
        // press.
        dialogs.expect_message(QString::fromUtf8(added));
        dialogs.expect_message(QStringLiteral("创建成功"));
        press_create(w);
    }

    QStringList table_names()
    {
        QStringList names;
        // In sqlite_master column 0 is the kind of object and column 1 its name; the test on the
        // kind keeps indexes and triggers out of the list.
        for (const QVariantList& row : rows(QStringLiteral("sqlite_master")))
            if (row[0].toString() == QStringLiteral("table")) names << row[1].toString();
        // Sorted, so lists taken before and after a press compare without regard to the order of
        // creation.
        names.sort();
        return names;
    }

    // The colour in the middle of what the board item shows; invalid when it shows nothing.
    static QColor item_colour(窗口_餐饮管理* main, int row)
    {
        const QImage shown = main->超级列表框_菜单->item_picture(row);
        // The middle pixel gives the same answer whatever size the board shows the picture in: a
        // 50 by 50 image is read at (25, 25). The invalid QColor equals no real colour, so a
        // missing picture cannot pass for a right one.
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }

    // A label text that no rule of the program writes, to see whether the count label was rewritten.
    const QString untouched = QStringLiteral("未动");
};

TEST_F(CreateSeatTest, OpensWithItsDesignContent)
{
    open_main();
    auto* w = open_create();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("禾砚创建餐座"));
    EXPECT_EQ(w->size(), QSize(475, 338));
    EXPECT_EQ(w->pos(), QPoint(50, 50));
    EXPECT_EQ(w->透明_标题->caption(), QStringLiteral("窗口_创建餐座"));
    EXPECT_EQ(w->透明_名称->caption(), QStringLiteral("无"));
    EXPECT_EQ(w->透明_编号->caption(), QStringLiteral("无"));
    // This picture is more than decoration: it is what gets stored when the user picks none, as
    // the test of the first table checks.
    EXPECT_EQ(w->图片框_操作图片->picture(), asset_bytes(QStringLiteral("seat_picture_default.jpg")));
    EXPECT_EQ(w->按钮2->text(), QStringLiteral("创建"));
    EXPECT_EQ(w->按钮1->text(), QStringLiteral("更换图片"));
    // The white panel lies beneath everything, the title label above the header box.
    const QObjectList& units = w->client()->children();
    // Qt paints sibling widgets in the order of children(), later ones on top, so a smaller index
    // means further beneath.
    EXPECT_LT(units.indexOf(w->图片框2), units.indexOf(w->图片框_头部));
    EXPECT_LT(units.indexOf(w->图片框_头部), units.indexOf(w->透明_标题));
    EXPECT_LT(units.indexOf(w->图片框_操作图片), units.indexOf(w->编辑框_名字));
}

TEST_F(CreateSeatTest, CreatesTheRowTheBoardItemAndTheOrderTable)
{
    // A seat that is already there makes 添加成功 the right first message and gives the board a red
    // item to tell from the new green one.
    add_seat(png_bytes(50, 50, Qt::red), QStringLiteral("窗边"), QStringLiteral("1"));
    auto* main = open_main();
    auto* w = open_create();
    const QByteArray green = png_bytes(60, 60, Qt::green);
    // The file's raw bytes are what the picture box, and later the stored row, are compared with,
    // so decoding and re-encoding on the way would fail here.
    pick_picture(w, write_file(QStringLiteral("green.png"), green));
    EXPECT_EQ(w->图片框_操作图片->picture(), green);

    create(w, QStringLiteral("大厅"), QStringLiteral("8"));

    const QList<QVariantList> seats = rows(QStringLiteral("座子"));
    ASSERT_EQ(seats.size(), 2);
    // Index 1 is the new row, after the inserted one. The three values are compared whole: picture
    // bytes, name, number as text.
    EXPECT_EQ(seats[1], (QVariantList{green, QStringLiteral("大厅"), QStringLiteral("8")}));
    ASSERT_TRUE(table_exists(QStringLiteral("菜单_8")));
    EXPECT_EQ(column_names(QStringLiteral("菜单_8")), kOrderColumns);
    EXPECT_TRUE(rows(QStringLiteral("菜单_8")).isEmpty());

    ListView* board = main->超级列表框_菜单;
    ASSERT_EQ(board->GetItemCount(), 2);
    EXPECT_EQ(board->GetItemText(1), seat_caption(QStringLiteral("大厅"), QStringLiteral("8")));
    // Item 0 must still be red, which shows that adding a picture did not shift the one already in
    // use.
    EXPECT_EQ(item_colour(main, 0), QColor(Qt::red));
    EXPECT_EQ(item_colour(main, 1), QColor(Qt::green));
    // The label is the number of board items, two blanks and 客座.
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("2  客座"));
    // The window stays open with what was typed, ready for the next dining table.
    EXPECT_EQ(Window::find<窗口_创建餐座>(), w);
    EXPECT_EQ(w->透明_名称->caption(), QStringLiteral("大厅"));
    EXPECT_EQ(w->透明_编号->caption(), QStringLiteral("8"));
}

TEST_F(CreateSeatTest, FirstTableOfAnEmptyTableHasItsOwnMessage)
{
    auto* main = open_main();
    auto* w = open_create();
    // The 1 at the end of the message belongs to its text and does not come from the seat number:
    // number 8 gets the same ending in an empty table.
    create(w, QStringLiteral("大厅"), QStringLiteral("1"), "添加成功1");

    const QList<QVariantList> seats = rows(QStringLiteral("座子"));
    ASSERT_EQ(seats.size(), 1);
    EXPECT_EQ(seats[0][0].toByteArray(), asset_bytes(QStringLiteral("seat_picture_default.jpg")));
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 1);
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("1  客座"));
    EXPECT_EQ(column_names(QStringLiteral("菜单_1")), kOrderColumns);
}

TEST_F(CreateSeatTest, PressingTwiceMeetsTheDuplicateCheck)
{
    auto* main = open_main();
    auto* w = open_create();
    create(w, QStringLiteral("大厅"), QStringLiteral("1"), "添加成功1");
    // The label already reads 1  客座 here, so without this marker the last check could not tell a
    // rewritten label from one left alone.
    main->透明_当前数量->set_caption(untouched);
    dialogs.expect_message(QStringLiteral("对不起编号重复或者名称不能重复"));
    // The boxes still hold 大厅 and 1 from the first creation, so this press submits the same pair
    // again.
    press_create(w);
    EXPECT_EQ(rows(QStringLiteral("座子")).size(), 1);
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 1);
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("1  客座"));
}

// Presses that end before the table is opened: one message, nothing written, count label untouched.
struct EarlyEnd {
    const char* name;
    const char* number;
    // The file is removed after the windows have opened, so the fault first shows in the press
    // itself.
    bool database_missing;
    const char* message;
};

// GoogleTest finds this overload through the parameter's type, so it has to stay in the same
// namespace as EarlyEnd. Without it a failure would print the raw bytes of the struct.
void PrintTo(const EarlyEnd& c, std::ostream* os)
{
    *os << '"' << c.name << "\", \"" << c.number << '"' << (c.database_missing ? " without database" : "");
}

class CreateSeatEarlyEndTest : public CreateSeatTest, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(CreateSeatEarlyEndTest, ShowsOneMessageAndChangesNothing)
{
    const EarlyEnd& c = GetParam();
    // With one seat on the board a rewritten label would read 1  客座, which differs from the marker
    // set below.
    add_seat({}, QStringLiteral("窗边"), QStringLiteral("1"));
    auto* main = open_main();
    auto* w = open_create();
    fill_in(w, QString::fromUtf8(c.name), QString::fromUtf8(c.number));
    main->透明_当前数量->set_caption(untouched);
    // The connect comes first, so a missing database hides every input fault.
    const QStringList tables_before = table_names();
    // This has to come after the main window filled its board and table_names() was read, since
    // both need the file.
    if (c.database_missing) remove_database();
    dialogs.expect_message(QString::fromUtf8(c.message));
    press_create(w);

    EXPECT_EQ(main->透明_当前数量->caption(), untouched);
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 1);
    if (c.database_missing) {
        // SQLite creates a missing file when opened with its default flags, so a careless connect
        // would leave an empty database behind. The stored rows are compared only in the other
        // branch, where there is a database to read.
        EXPECT_FALSE(QFile::exists(database_file())) << "no database may be made";
    } else {
        EXPECT_EQ(rows(QStringLiteral("座子")).size(), 1);
        EXPECT_EQ(table_names(), tables_before);
    }
}

// Two empty boxes have a message of their own, not the one for the name. The two cases without a
// database, one with empty boxes and one with good input, get the same message.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CreateSeatEarlyEndTest,
    ::testing::Values(EarlyEnd{"", "5", false, "座子名字不能为空"}, EarlyEnd{"大厅", "", false, "座子编号不能为空"},
                      EarlyEnd{"", "", false, "不能为空"}, EarlyEnd{"", "", true, "添加失败原因数据库连接失败"},
                      EarlyEnd{"大厅", "5", true, "添加失败原因数据库连接失败"}));

// Presses that pass the input check and then fail: nothing stored, no board item, no order
// table, and the count label rewritten from the board.
struct LateFailure {
    // Printed when the case fails and also turned into the test's name, so it must stay unique
    // within the list.
    const char* what;
    QStringList arrange; // bare statements run after the main window has filled its board
    const char* name;
    const char* number;
    const char* message;
};

void PrintTo(const LateFailure& c, std::ostream* os)
{
    *os << c.what;
}

class CreateSeatLateFailureTest : public CreateSeatTest, public ::testing::WithParamInterface<LateFailure> {};

TEST_P(CreateSeatLateFailureTest, StoresNothingAndRewritesTheCount)
{
    const LateFailure& c = GetParam();
    add_seat({}, QStringLiteral("窗边"), QStringLiteral("1"));
    auto* main = open_main();
    auto* w = open_create();
    // Both windows are open by now, so the board keeps its one item even where these statements
    // drop or empty the table.
    for (const QString& statement : c.arrange) exec_sql(statement);
    const bool has_seats = table_exists(QStringLiteral("座子"));
    // Taken after the arranged statements, so the comparison starts from what they left. In the
    // case that drops 座子 there is nothing to read, hence the guard.
    const QList<QVariantList> before = has_seats ? rows(QStringLiteral("座子")) : QList<QVariantList>();
    fill_in(w, QString::fromUtf8(c.name), QString::fromUtf8(c.number));
    main->透明_当前数量->set_caption(untouched);
    dialogs.expect_message(QString::fromUtf8(c.message));
    press_create(w);

    if (has_seats) {
        EXPECT_EQ(rows(QStringLiteral("座子")), before);
    }
    // This holds for number 1 as well, because add_seat() stored that seat without making an order
    // table.
    EXPECT_FALSE(table_exists(QStringLiteral("菜单_") + QString::fromUtf8(c.number)));
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 1);
    // The count comes from the board and not from the table: where 座子 was emptied, the label still
    // says 1.
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("1  客座"));
}

// The table lacks 座子编号, the third column, so the seat number has no field to be written to and the
// failure comes before any insert.
const QString kNarrowTable = QStringLiteral("CREATE TABLE 座子 (座子图片 Image, 座子名称 Text)");
// Here the columns are complete and the fields can be written; it is the insert itself that SQLite
// aborts.
const QString kRefuseInsert =
    QStringLiteral("CREATE TRIGGER no_insert BEFORE INSERT ON 座子 BEGIN SELECT RAISE(ABORT, 'refused'); END");

// The failure message depends on whether 座子 held rows: 添加失败 when it did, 添加失败1 when it was empty,
// both with a trailing blank that is part of the text. In the first refused write the stored name
// is 窗外, so 大厅 passes the duplicate check and the press gets as far as the write.
INSTANTIATE_TEST_SUITE_P(
    Failures, CreateSeatLateFailureTest,
    ::testing::Values(
        LateFailure{"table missing", {QStringLiteral("DROP TABLE 座子")}, "大厅", "2", "表不存在打开失败"},
        LateFailure{"same number", {}, "大厅", "1", "对不起编号重复或者名称不能重复"},
        LateFailure{"same name", {}, "窗边", "2", "对不起编号重复或者名称不能重复"},
        LateFailure{"write refused",
                    {QStringLiteral("DROP TABLE 座子"), kNarrowTable,
                     QStringLiteral("INSERT INTO 座子 VALUES (x'', '窗外')")},
                    "大厅", "2", "添加失败 "},
        LateFailure{"write refused, empty table", {QStringLiteral("DROP TABLE 座子"), kNarrowTable}, "大厅", "2",
                    "添加失败1 "},
        LateFailure{"row not saved", {kRefuseInsert}, "大厅", "2", "添加失败 "},
        LateFailure{"row not saved, empty table", {QStringLiteral("DELETE FROM 座子"), kRefuseInsert}, "大厅", "2",
                    "添加失败1 "}),
    [](const ::testing::TestParamInfo<LateFailure>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names. "write refused,
        // empty table" becomes write_refused__empty_table, with one underscore for the comma and
        // one for the blank.
        QString name = QString::fromUtf8(info.param.what);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return name.toStdString();
    });

TEST_F(CreateSeatTest, DuplicatesAreExactTexts)
{
    add_seat({}, QStringLiteral("窗边"), QStringLiteral("5"));
    // Table 5 gets an order table with one dish in it, so that a creation which wrongly reached
    // 菜单_5 instead of its own table would show.
    exec_sql(QStringLiteral("CREATE TABLE \"菜单_5\" (图片 Image, 菜名称 Text, 价格 Text, 菜类型 Text)"));
    exec_sql(QStringLiteral("INSERT INTO \"菜单_5\" VALUES (NULL, '鱼', '12', '1')"));
    open_main();
    auto* w = open_create();
    struct Case {
        const char* name;
        const char* number;
    };
    // A trailing blank, and a name or number that equals the other column of another table.
    const QList<Case> cases{{"大厅", "5 "}, {"窗边 ", "6"}, {"5", "窗边"}};
    // Names are compared with names and numbers with numbers. The third case swaps them: 5 is
    // already a number and 窗边 already a name, yet neither occurs in its own column, so the pair is
    // accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        create(w, QString::fromUtf8(c.name), QString::fromUtf8(c.number));
        EXPECT_EQ(rows(QStringLiteral("座子")).last(),
                  (QVariantList{asset_bytes(QStringLiteral("seat_picture_default.jpg")), QString::fromUtf8(c.name),
                                QString::fromUtf8(c.number)}));
        EXPECT_EQ(column_names(QStringLiteral("菜单_") + QString::fromUtf8(c.number)), kOrderColumns);
    }
    // One inserted seat and three created ones.
    EXPECT_EQ(rows(QStringLiteral("座子")).size(), 4);
    EXPECT_EQ(rows(QStringLiteral("菜单_5")).size(), 1) << "the order of table 5 is left alone";
}

TEST_F(CreateSeatTest, HostileNumbersMakeExactlyTheirOwnOrderTable)
{
    open_main();
    auto* w = open_create();
    // The number becomes part of a quoted table name, so these texts hold quotes, brackets,
    // semicolons and comment marks that would end the name or start another statement if pasted in
    // unquoted. Three blanks are a valid number too, since the input check refuses only empty
    // text.
    const QStringList numbers{QStringLiteral("x\"; DROP TABLE 座子; --"),
                              QStringLiteral("'); DELETE FROM 座子; --"),
                              QStringLiteral("a]b[c"),
                              QStringLiteral("\""),
                              QStringLiteral("1; CREATE TABLE evil (x)"),
                              QStringLiteral("   "),
                              QStringLiteral("菜单_1\" (x); --")};
    QStringList expected_tables = table_names();
    for (int i = 0; i < numbers.size(); ++i) {
        const QString& number = numbers[i];
        SCOPED_TRACE(number.toStdString());
        const QString name = QStringLiteral("桌%1").arg(i);
        // Only the first round finds 座子 empty, so only it gets 添加成功1.
        create(w, name, number, i == 0 ? "添加成功1" : "添加成功");
        expected_tables << QStringLiteral("菜单_") + number;
        expected_tables.sort();
        // Comparing the full list catches both a table that vanished and one that appeared, such
        // as evil.
        EXPECT_EQ(table_names(), expected_tables);
        EXPECT_EQ(column_names(QStringLiteral("菜单_") + number), kOrderColumns);
        const QList<QVariantList> seats = rows(QStringLiteral("座子"));
        // Must be an ASSERT: the lines below call last(), which needs a row.
        ASSERT_EQ(seats.size(), i + 1);
        EXPECT_EQ(seats.last()[1].toString(), name);
        EXPECT_EQ(seats.last()[2].toString(), number);
    }
}

TEST_F(CreateSeatTest, ExistingOrderTableIsLeftAloneAndTheTableStaysStored)
{
    // One column that no order table of the program has, and one row in it, show whether the old
    // table was replaced or extended.
    exec_sql(QStringLiteral("CREATE TABLE \"菜单_8\" (旧 Text)"));
    exec_sql(QStringLiteral("INSERT INTO \"菜单_8\" VALUES ('留下')"));
    auto* main = open_main();
    auto* w = open_create();
    fill_in(w, QStringLiteral("大厅"), QStringLiteral("8"));
    // The seat row is stored before the order table is made. When making the table fails, the row
    // and its board item therefore stay, and the second message is the error instead of 创建成功.
    dialogs.expect_message(QStringLiteral("添加成功1"));
    dialogs.expect_message(QStringLiteral("有一些错误。错误（250）"));
    press_create(w);

    EXPECT_EQ(rows(QStringLiteral("座子")).size(), 1);
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 1);
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("1  客座"));
    EXPECT_EQ(column_names(QStringLiteral("菜单_8")), QStringList{QStringLiteral("旧")});
    EXPECT_EQ(rows(QStringLiteral("菜单_8")), (QList<QVariantList>{{QStringLiteral("留下")}}));
}

TEST_F(CreateSeatTest, EveryItemKeepsItsOwnPictureAcrossCreations)
{
    add_seat(png_bytes(50, 50, Qt::red), QStringLiteral("甲"), QStringLiteral("1"));
    add_seat(png_bytes(50, 50, Qt::green), QStringLiteral("乙"), QStringLiteral("2"));
    auto* main = open_main();
    auto* w = open_create();
    pick_picture(w, write_file(QStringLiteral("blue.png"), png_bytes(50, 50, Qt::blue)));
    create(w, QStringLiteral("丙"), QStringLiteral("3"));
    pick_picture(w, write_file(QStringLiteral("yellow.png"), png_bytes(50, 50, Qt::yellow)));
    create(w, QStringLiteral("丁"), QStringLiteral("4"));

    QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // Captures by reference, so the colour appended further down is part of the second check. A
    // failed ASSERT ends the lambda only, which is enough to keep the loop from reading items that
    // are not there.
    auto expect_own_pictures = [&] {
        ASSERT_EQ(main->超级列表框_菜单->GetItemCount(), colours.size());
        for (int i = 0; i < colours.size(); ++i) EXPECT_EQ(item_colour(main, i), colours[i]) << "item " << i;
    };
    expect_own_pictures();

    // A new opening of the window renews its group; the board still shows every picture.
    QTest::mouseClick(w->图形_关闭, Qt::LeftButton);
    // The window is gone only once pending events have run. After that the old pointer must not be
    // used, so `w` is set again from a new opening.
    process_events();
    ASSERT_EQ(Window::find<窗口_创建餐座>(), nullptr);
    w = open_create();
    pick_picture(w, write_file(QStringLiteral("magenta.png"), png_bytes(50, 50, Qt::magenta)));
    create(w, QStringLiteral("戊"), QStringLiteral("5"));
    colours << Qt::magenta;
    expect_own_pictures();
}

TEST_F(CreateSeatTest, NewItemJoinsASearchResultWithItsOwnPicture)
{
    add_seat(png_bytes(50, 50, Qt::red), QStringLiteral("甲"), QStringLiteral("1"));
    add_seat(png_bytes(50, 50, Qt::green), QStringLiteral("乙"), QStringLiteral("2"));
    auto* main = open_main();
    type_text(main->编辑框_搜索, QStringLiteral("2"));
    QTest::mouseClick(main->按钮1, Qt::LeftButton);
    // The search leaves one item on the board while 座子 still holds two rows, so board positions
    // and row positions no longer match.
    ASSERT_EQ(main->超级列表框_菜单->GetItemCount(), 1);

    auto* w = open_create();
    pick_picture(w, write_file(QStringLiteral("blue.png"), png_bytes(50, 50, Qt::blue)));
    create(w, QStringLiteral("丙"), QStringLiteral("3"));
    ASSERT_EQ(main->超级列表框_菜单->GetItemCount(), 2);
    EXPECT_EQ(item_colour(main, 0), QColor(Qt::green));
    // The new seat is the third row of the table but the second item on the board. A picture
    // looked up by row position would show the wrong colour here.
    EXPECT_EQ(item_colour(main, 1), QColor(Qt::blue));
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("2  客座"));
}

TEST_F(CreateSeatTest, PictureFileIsTakenAsItIsUnlessTooLarge)
{
    auto* main = open_main();
    auto* w = open_create();
    const QByteArray not_a_picture("no picture in here");
    // The bytes are not an image, yet they are taken over unchanged: the file's content is not
    // checked when it is picked.
    pick_picture(w, write_file(QStringLiteral("notes.png"), not_a_picture));
    EXPECT_EQ(w->图片框_操作图片->picture(), not_a_picture);

    const QString huge = write_file(QStringLiteral("huge.png"), QByteArray());
    // Makes the file one byte larger than the limit, the smallest size that must be refused,
    // without writing that much data by hand.
    ASSERT_TRUE(QFile(huge).resize(kMaxPictureFileBytes + 1));
    // pick_picture() registers no message, so the dialog steps are written out here.
    dialogs.expect_file(huge);
    dialogs.expect_message(QStringLiteral("图片文件太大，不能超过16MB"));
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    EXPECT_EQ(w->图片框_操作图片->picture(), not_a_picture) << "the box keeps what it showed";

    create(w, QStringLiteral("大厅"), QStringLiteral("1"), "添加成功1");
    EXPECT_EQ(rows(QStringLiteral("座子"))[0][0].toByteArray(), not_a_picture);
    // The item exists, but its stored bytes cannot be decoded, so it shows no picture.
    EXPECT_TRUE(main->超级列表框_菜单->item_picture(0).isNull());
}

TEST_F(CreateSeatTest, LiveCopiesFollowEveryChange)
{
    open_main();
    auto* w = open_create();
    type_text(w->编辑框_名字, QStringLiteral("大厅"));
    // The leading blank must reach the label unchanged; the copy does not trim.
    type_text(w->编辑框_编号, QStringLiteral(" 7"));
    EXPECT_EQ(w->透明_名称->caption(), QStringLiteral("大厅"));
    EXPECT_EQ(w->透明_编号->caption(), QStringLiteral(" 7"));
    QTest::keyClick(w->编辑框_名字, Qt::Key_Backspace);
    // The name has two characters, so the second Backspace empties the box.
    QTest::keyClick(w->编辑框_名字, Qt::Key_Backspace);
    EXPECT_EQ(w->透明_名称->caption(), QString()) << "an emptied box shows empty, not the design text";
    EXPECT_EQ(w->透明_编号->caption(), QStringLiteral(" 7"));
}

TEST_F(CreateSeatTest, HeaderDragsAndTheCloseImageClosesOnlyThisWindow)
{
    auto* main = open_main();
    auto* w = open_create();
    const QPoint start = w->pos();
    QTest::mousePress(w->图片框_头部, Qt::LeftButton, {}, QPoint(700, 35));
    EXPECT_TRUE(w->following_pointer());
    QTest::mouseMove(w->图片框_头部, QPoint(720, 45));
    // The pointer went from (700, 35) to (720, 45) within the header box, so the window must have
    // moved by (20, 10).
    EXPECT_EQ(w->pos(), start + QPoint(20, 10));
    QTest::mouseRelease(w->图片框_头部, Qt::LeftButton, {}, QPoint(720, 45));
    EXPECT_FALSE(w->following_pointer());

    QTest::mouseClick(w->图形_关闭, Qt::LeftButton);
    process_events();
    EXPECT_EQ(Window::find<窗口_创建餐座>(), nullptr);
    // Compares the pointer, so a main window that was closed and opened again would not pass.
    EXPECT_EQ(Window::find<窗口_餐饮管理>(), main);
}

} // namespace
