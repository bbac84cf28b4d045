/*
 * Changing a dining table must keep three things in step: its row in 座子, its order table "菜单_"
 * plus the number, and its item on the main window's board. A test opens the main window,
 * right-clicks a board item, which sets selected_seat_no, and then opens the modify window for
 * that number. A press of "修改" is checked either to carry all of the change through or to leave
 * everything as it was. Two parameterized suites cover windows whose row cannot be read and
 * presses that are refused.
 */
#include <QFile>
#include <QTest>

#include "app/program_values.h"
#include "app/seat_board.h"
#include "app/窗口_餐饮管理.h"
#include "files.h"
#include "harness.h"
#include "tables/delete_dining_table.h"
#include "tables/窗口_修改餐座.h"

namespace {

class ModifySeatTest : public AppTest {
protected:
    // Two dining tables with their own pictures and order tables; table 1 has an order in it.
    void SetUp() override
    {
        AppTest::SetUp();
        // Rows of 座子 are picture, name, number, so tests read [1] for the name and [2] for the
        // number. Plain red and green let item_colour tell the two pictures apart.
        insert_row(QStringLiteral("座子"), {png_bytes(50, 50, Qt::red), QStringLiteral("窗边"), QStringLiteral("1")});
        insert_row(QStringLiteral("座子"), {png_bytes(50, 50, Qt::green), QStringLiteral("大厅"), QStringLiteral("2")});
        make_order_table(QStringLiteral("1"));
        make_order_table(QStringLiteral("2"));
        // The same row as order_of_table_1 below; tests compare against it to see that an order
        // survived.
        exec_sql(QStringLiteral("INSERT INTO \"菜单_1\" VALUES (NULL, '鱼', '12', '2')"));
    }

    // The number becomes part of a quoted identifier, so a double quote in it is doubled: a"b
    // gives "菜单_a""b".
    void make_order_table(const QString& number)
    {
        exec_sql("CREATE TABLE \"菜单_" + QString(number).replace('"', "\"\"")
                 + "\" (图片 Image, 菜名称 Text, 价格 Text, 菜类型 Text)");
    }

    窗口_餐饮管理* open_main() { return Window::LoadMain<窗口_餐饮管理>(); }

    // A right click on the board item chooses its dining table; the pop-up is closed unused.
    void choose(窗口_餐饮管理* main, int row)
    {
        ListView* board = main->超级列表框_菜单;
        // If the item never gets a place on screen, this returns from choose at once and no dining
        // table is chosen.
        QTRY_VERIFY(!board->item_rect(row).isEmpty());
        dialogs.expect_popup(QString());
        QWidget* viewport = board->view()->viewport();
        QTest::mouseClick(viewport, Qt::RightButton, {}, viewport->mapFrom(board, board->item_rect(row).center()));
        process_events();
    }

    // "修改餐座" on the chosen dining table.
    窗口_修改餐座* open_modify(窗口_餐饮管理* main, int row)
    {
        choose(main, row);
        open_modify_window();
        // Null when no window was opened; the caller has to check before using it.
        return Window::find<窗口_修改餐座>();
    }

    // The box is emptied by a call, not by keys, and only the new text is typed.
    void retype(EditBox* box, const QString& text)
    {
        box->clear();
        type_text(box, text);
    }

    void press_modify(窗口_修改餐座* w) { QTest::mouseClick(w->按钮2, Qt::LeftButton); }

    QStringList table_names()
    {
        QStringList names;
        // The first two columns of sqlite_master are the type and the name; the filter drops
        // indexes and triggers.
        for (const QVariantList& row : rows(QStringLiteral("sqlite_master")))
            if (row[0].toString() == QStringLiteral("table")) names << row[1].toString();
        // Sorted, so two snapshots compare equal whatever order the tables were created or renamed
        // in.
        names.sort();
        return names;
    }

    QStringList board_captions(窗口_餐饮管理* main)
    {
        QStringList captions;
        for (int i = 0; i < main->超级列表框_菜单->GetItemCount(); ++i) captions << main->超级列表框_菜单->GetItemText(i);
        return captions;
    }

    // The middle pixel stands for the whole one-coloured picture. An item without a picture gives
    // an invalid QColor, which differs from the colours the tests expect.
    static QColor item_colour(窗口_餐饮管理* main, int row)
    {
        const QImage shown = main->超级列表框_菜单->item_picture(row);
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }

    // The picture is NULL, while price and quantity are texts, not numbers.
    const QList<QVariantList> order_of_table_1{
        {QVariant(), QStringLiteral("鱼"), QStringLiteral("12"), QStringLiteral("2")}};
};

TEST_F(ModifySeatTest, OpensWithTheChosenTable)
{
    auto* main = open_main();
    // The second item is opened, so a window that simply took the first row of the table would
    // fail.
    auto* w = open_modify(main, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("禾砚修改餐座"));
    EXPECT_EQ(w->size(), QSize(475, 340));
    EXPECT_EQ(w->透明_标题->caption(), QStringLiteral("窗口_创建餐座"));
    EXPECT_EQ(w->按钮2->text(), QStringLiteral("修改"));
    EXPECT_EQ(w->编辑框_名字->content(), QStringLiteral("大厅"));
    EXPECT_EQ(w->编辑框_编号->content(), QStringLiteral("2"));
    EXPECT_EQ(w->透明_名称->caption(), QStringLiteral("大厅"));
    EXPECT_EQ(w->透明_编号->caption(), QStringLiteral("2"));
    // The box shows the design picture whatever the dining table has.
    EXPECT_EQ(w->图片框_操作图片->picture(), asset_bytes(QStringLiteral("seat_picture_default.jpg")));
    // The labels keep what was loaded while the user types.
    type_text(w->编辑框_名字, QStringLiteral("二"));
    EXPECT_EQ(w->透明_名称->caption(), QStringLiteral("大厅"));
}

TEST_F(ModifySeatTest, NothingChosenAsksToChoose)
{
    // No board item has been clicked, so no dining table is chosen when the window is asked for.
    open_main();
    dialogs.expect_message(QStringLiteral("请选择餐座"));
    open_modify_window();
    EXPECT_EQ(Window::find<窗口_修改餐座>(), nullptr);
}

// The modify window opened when its dining table cannot be read: empty boxes, "无" labels, and a
// press of "修改" that stays silent and changes nothing.
struct Unreadable {
    // Used twice: as the test's name suffix and as its printed value.
    const char* what;
    // Run between choosing the dining table and opening the window, so the right click still works
    // on intact data.
    const char* arrange; // a bare statement, or null: the database file goes away
    const char* message; // empty: none
};

// googletest finds this by argument-dependent lookup; otherwise it would print the struct as raw
// bytes, pointers included.
void PrintTo(const Unreadable& c, std::ostream* os)
{
    *os << c.what;
}

class ModifySeatUnreadableTest : public ModifySeatTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(ModifySeatUnreadableTest, ShowsEmptyBoxes)
{
    const Unreadable& c = GetParam();
    auto* main = open_main();
    choose(main, 0);
    if (c.arrange) exec_sql(QString::fromUtf8(c.arrange));
    else remove_database();
    if (*c.message) dialogs.expect_message(QString::fromUtf8(c.message));
    open_modify_window();
    auto* w = Window::find<窗口_修改餐座>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->编辑框_名字->content(), QString());
    EXPECT_EQ(w->编辑框_编号->content(), QString());
    EXPECT_EQ(w->透明_名称->caption(), QStringLiteral("无"));
    EXPECT_EQ(w->透明_编号->caption(), QStringLiteral("无"));

    const QStringList captions = board_captions(main);
    // Both boxes are filled, so the silence of the press cannot come from the rule about empty
    // boxes.
    retype(w->编辑框_名字, QStringLiteral("新"));
    retype(w->编辑框_编号, QStringLiteral("1"));
    press_modify(w);
    EXPECT_EQ(board_captions(main), captions);
    // Of the three cases only the deleted row gets here: two rows less one leaves one, and the
    // press must not add it again.
    if (c.arrange && table_exists(QStringLiteral("座子"))) {
        EXPECT_EQ(rows(QStringLiteral("座子")).size(), 1) << "the other row stays as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Opening, ModifySeatUnreadableTest,
    ::testing::Values(Unreadable{"database_missing", nullptr, "数据库连接失败"},
                      Unreadable{"table_missing", "DROP TABLE 座子", "大表"},
                      Unreadable{"no_such_row", "DELETE FROM 座子 WHERE 座子编号 = '1'", ""}),
    [](const ::testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.what); });

TEST_F(ModifySeatTest, NewNameKeepsTheNumberAndTheOrder)
{
    auto* main = open_main();
    auto* w = open_modify(main, 0);
    // Taken before the press, because the board is rebuilt while this caption has to stay.
    const QString count = main->透明_当前数量->caption();
    retype(w->编辑框_名字, QStringLiteral("窗边 新"));
    dialogs.expect_message(QStringLiteral("修改成功"));
    press_modify(w);

    const QList<QVariantList> seats = rows(QStringLiteral("座子"));
    EXPECT_EQ(seats[0][1].toString(), QStringLiteral("窗边 新"));
    EXPECT_EQ(seats[0][2].toString(), QStringLiteral("1"));
    EXPECT_EQ(seats[0][0].toByteArray(), png_bytes(50, 50, Qt::red)) << "no picture is written";
    // The number is unchanged, so the order table keeps both its name and its row.
    EXPECT_EQ(rows(QStringLiteral("菜单_1")), order_of_table_1);
    EXPECT_EQ(board_captions(main), QStringList({seat_caption(QStringLiteral("窗边 新"), QStringLiteral("1")),
                                                 seat_caption(QStringLiteral("大厅"), QStringLiteral("2"))}));
    // The colours prove that each rebuilt item got the picture of its own row.
    EXPECT_EQ(item_colour(main, 0), QColor(Qt::red));
    EXPECT_EQ(item_colour(main, 1), QColor(Qt::green));
    // The stored pictures are 50x50; the board shows them at 100x100.
    EXPECT_EQ(main->超级列表框_菜单->item_picture(0).size(), QSize(100, 100));
    EXPECT_TRUE(modify_image_group.pictures.isEmpty()) << "the press keeps no group of its own; the dish save's is left alone";
    EXPECT_EQ(main->透明_当前数量->caption(), count);
    EXPECT_EQ(selected_seat_no, QStringLiteral("1"));
}

TEST_F(ModifySeatTest, NewNumberTakesTheOrderTableAlong)
{
    auto* main = open_main();
    auto* w = open_modify(main, 0);
    // Kept to prove that exactly one table name changed: 菜单_1 is replaced by 菜单_9 in this list,
    // and the result must equal the names found afterwards.
    const QStringList tables = table_names();
    retype(w->编辑框_编号, QStringLiteral("9"));
    dialogs.expect_message(QStringLiteral("修改成功"));
    press_modify(w);

    EXPECT_EQ(rows(QStringLiteral("座子"))[0][2].toString(), QStringLiteral("9"));
    EXPECT_FALSE(table_exists(QStringLiteral("菜单_1")));
    ASSERT_TRUE(table_exists(QStringLiteral("菜单_9")));
    // The order row is still there, so the table was carried over and not created anew and empty.
    EXPECT_EQ(rows(QStringLiteral("菜单_9")), order_of_table_1);
    QStringList renamed = tables;
    renamed.replace(renamed.indexOf(QStringLiteral("菜单_1")), QStringLiteral("菜单_9"));
    renamed.sort();
    EXPECT_EQ(table_names(), renamed);
    // The chosen number has to follow the change; with the old one, later commands would look for
    // a dining table that no longer exists.
    EXPECT_EQ(selected_seat_no, QStringLiteral("9"));
    EXPECT_EQ(board_captions(main)[0], seat_caption(QStringLiteral("窗边"), QStringLiteral("9")));

    // The same window finds the dining table again under its new number.
    retype(w->编辑框_名字, QStringLiteral("窗前"));
    retype(w->编辑框_编号, QStringLiteral("10"));
    dialogs.expect_message(QStringLiteral("修改成功"));
    press_modify(w);
    // This works only if the window took over "9" after the first press; a search for "1" would
    // now match no row.
    EXPECT_EQ(rows(QStringLiteral("座子"))[0], (QVariantList{png_bytes(50, 50, Qt::red), QStringLiteral("窗前"),
                                                             QStringLiteral("10")}));
    EXPECT_EQ(rows(QStringLiteral("菜单_10")), order_of_table_1);
    EXPECT_FALSE(table_exists(QStringLiteral("菜单_9")));
}

TEST_F(ModifySeatTest, HostileNumberRenamesExactlyItsOrderTable)
{
    auto* main = open_main();
    auto* w = open_modify(main, 0);
    // An undoubled quote would end the table name early and let the rest run as a statement of its
    // own; the closing bracket does the same to a name quoted as [..].
    const QString hostile = QStringLiteral("9\"; DROP TABLE 座子; --]");
    QStringList expected = table_names();
    expected.replace(expected.indexOf(QStringLiteral("菜单_1")), QStringLiteral("菜单_") + hostile);
    expected.sort();
    retype(w->编辑框_编号, hostile);
    dialogs.expect_message(QStringLiteral("修改成功"));
    press_modify(w);
    // The same tables with one name replaced: nothing was dropped, and no table with a shortened
    // name appeared.
    EXPECT_EQ(table_names(), expected);
    EXPECT_EQ(rows(QStringLiteral("菜单_") + hostile), order_of_table_1);
    EXPECT_EQ(rows(QStringLiteral("座子")).size(), 2);
    EXPECT_EQ(selected_seat_no, hostile);
}

// SQLite ignores ASCII letter case in table names, so 菜单_A1 counts as existing while 菜单_a1 does.
// The change must not be refused because of the dining table's own order table.
TEST_F(ModifySeatTest, ChangingOnlyTheLetterCaseKeepsTheOrder)
{
    // Done before the main window opens, so the board already loads "a1".
    exec_sql(QStringLiteral("UPDATE 座子 SET 座子编号 = 'a1' WHERE 座子编号 = '1'"));
    exec_sql(QStringLiteral("ALTER TABLE \"菜单_1\" RENAME TO \"菜单_a1\""));
    auto* main = open_main();
    auto* w = open_modify(main, 0);
    retype(w->编辑框_编号, QStringLiteral("A1"));
    dialogs.expect_message(QStringLiteral("修改成功"));
    press_modify(w);
    EXPECT_EQ(rows(QStringLiteral("座子"))[0][2].toString(), QStringLiteral("A1"));
    // The order table goes by the exact new number, as every later command looks for it.
    EXPECT_TRUE(table_exists(QStringLiteral("菜单_A1")));
    EXPECT_FALSE(table_exists(QStringLiteral("菜单_a1")));
    EXPECT_EQ(rows(QStringLiteral("菜单_A1")), order_of_table_1);
}

// "修改" that must write nothing at all: the row, the order tables and the board stay as they were.
struct Refusal {
    const char* what;
    // Run after the window has loaded its row, so the press meets a state that the window has not
    // seen.
    QStringList arrange;
    const char* name;
    const char* number;
    const char* message;
};

// Printed by its short name, as with Unreadable.
void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.what;
}

class ModifySeatRefusalTest : public ModifySeatTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ModifySeatRefusalTest, WritesNothing)
{
    const Refusal& c = GetParam();
    auto* main = open_main();
    auto* w = open_modify(main, 0);
    for (const QString& statement : c.arrange) exec_sql(statement);
    // The snapshots are taken after `arrange`, so any difference found below was made by the
    // press.
    const QList<QVariantList> seats = rows(QStringLiteral("座子"));
    const QStringList tables = table_names();
    const QStringList captions = board_captions(main);
    retype(w->编辑框_名字, QString::fromUtf8(c.name));
    retype(w->编辑框_编号, QString::fromUtf8(c.number));
    dialogs.expect_message(QString::fromUtf8(c.message));
    press_modify(w);

    EXPECT_EQ(rows(QStringLiteral("座子")), seats);
    EXPECT_EQ(table_names(), tables);
    if (table_exists(QStringLiteral("菜单_1"))) {
        EXPECT_EQ(rows(QStringLiteral("菜单_1")), order_of_table_1);
    }
    EXPECT_EQ(board_captions(main), captions);
    // A refused change must not move the chosen number either, or later commands would use a
    // number that was not stored.
    EXPECT_EQ(selected_seat_no, QStringLiteral("1"));
}

// The first two cases collide with dining table 2 in one field while the other field keeps its own
// value. For a taken order table name no dining table has number 9, so the duplicate check passes
// and the failure comes later; the row must still keep "1". In the last case the trigger aborts
// the row update, so 菜单_1 has to keep its name too.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ModifySeatRefusalTest,
    ::testing::Values(
        Refusal{"number of another table", {}, "窗边", "2", "对不起编号重复或者名称不能重复"},
        Refusal{"name of another table", {}, "大厅", "1", "对不起编号重复或者名称不能重复"},
        // The two order tables would be one table to SQLite.
        Refusal{"number of another table in other letter case",
                {QStringLiteral("UPDATE 座子 SET 座子编号 = 'B2' WHERE 座子编号 = '2'"),
                 QStringLiteral("ALTER TABLE \"菜单_2\" RENAME TO \"菜单_B2\"")},
                "窗边", "b2", "对不起编号重复或者名称不能重复"},
        Refusal{"order table name taken", {QStringLiteral("CREATE TABLE \"菜单_9\" (x)")}, "窗边", "9",
                "对不起修改失败"},
        Refusal{"row not saved",
                {QStringLiteral("CREATE TRIGGER no_update BEFORE UPDATE ON 座子 BEGIN SELECT RAISE(ABORT, 'no'); END")},
                "窗边", "9", "对不起修改失败"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        // Test names may hold only letters, digits and underscores, so blanks are replaced.
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST_F(ModifySeatTest, EmptyBoxChangesNothingSilently)
{
    auto* main = open_main();
    auto* w = open_modify(main, 0);
    const QList<QVariantList> seats = rows(QStringLiteral("座子"));
    // Each box is emptied in turn while the other holds text: first the number, then the name
    // beside the valid new number "5". No message is queued for either press.
    w->编辑框_编号->clear();
    press_modify(w);
    retype(w->编辑框_编号, QStringLiteral("5"));
    w->编辑框_名字->clear();
    press_modify(w);
    EXPECT_EQ(rows(QStringLiteral("座子")), seats);
}

TEST_F(ModifySeatTest, TableWithoutOrderTableTakesANewNumber)
{
    // Dropped before the windows open. A dining table without an order is a normal state, so the
    // press must succeed and must not create 菜单_9.
    exec_sql(QStringLiteral("DROP TABLE \"菜单_1\""));
    auto* main = open_main();
    auto* w = open_modify(main, 0);
    retype(w->编辑框_编号, QStringLiteral("9"));
    dialogs.expect_message(QStringLiteral("修改成功"));
    press_modify(w);
    EXPECT_EQ(rows(QStringLiteral("座子"))[0][2].toString(), QStringLiteral("9"));
    EXPECT_FALSE(table_exists(QStringLiteral("菜单_9")));
    // The order table of the other dining table is not picked up by mistake.
    EXPECT_TRUE(table_exists(QStringLiteral("菜单_2")));
    EXPECT_EQ(selected_seat_no, QStringLiteral("9"));
}

TEST_F(ModifySeatTest, RebuiltBoardLeavesOutRowsWithEmptyTextsAndKeepsTheCount)
{
    // A third row with an empty name. The count caption includes it, "3", but the rebuilt board
    // shows only the two rows with both texts.
    insert_row(QStringLiteral("座子"), {png_bytes(50, 50, Qt::blue), QString(), QStringLiteral("3")});
    auto* main = open_main();
    ASSERT_EQ(main->透明_当前数量->caption(), QStringLiteral("3  客座"));
    auto* w = open_modify(main, 1);
    retype(w->编辑框_名字, QStringLiteral("大堂"));
    dialogs.expect_message(QStringLiteral("修改成功"));
    press_modify(w);
    EXPECT_EQ(board_captions(main), QStringList({seat_caption(QStringLiteral("窗边"), QStringLiteral("1")),
                                                 seat_caption(QStringLiteral("大堂"), QStringLiteral("2"))}));
    EXPECT_EQ(item_colour(main, 0), QColor(Qt::red));
    EXPECT_EQ(item_colour(main, 1), QColor(Qt::green));
    // Still 3 although the board now has two items: the press does not count again.
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("3  客座"));
}

TEST_F(ModifySeatTest, ChangePictureShowsTheFileWithoutStoringIt)
{
    auto* main = open_main();
    auto* w = open_modify(main, 0);
    const QByteArray blue = png_bytes(40, 40, Qt::blue);
    dialogs.expect_file(write_file(QStringLiteral("blue.png"), blue));
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    EXPECT_EQ(w->图片框_操作图片->picture(), blue);

    const QString huge = write_file(QStringLiteral("huge.png"), QByteArray());
    // Growing the file to one byte past the limit is enough; it needs no real picture content to
    // be refused.
    ASSERT_TRUE(QFile(huge).resize(kMaxPictureFileBytes + 1));
    dialogs.expect_file(huge);
    dialogs.expect_message(QStringLiteral("图片文件太大，不能超过16MB"));
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    // A refused file leaves the picture shown before it in place.
    EXPECT_EQ(w->图片框_操作图片->picture(), blue);

    retype(w->编辑框_名字, QStringLiteral("窗前"));
    dialogs.expect_message(QStringLiteral("修改成功"));
    press_modify(w);
    // The save writes the new name only; the blue picture chosen above stays in the window and the
    // row keeps its red one.
    EXPECT_EQ(rows(QStringLiteral("座子"))[0][0].toByteArray(), png_bytes(50, 50, Qt::red));
    EXPECT_EQ(item_colour(main, 0), QColor(Qt::red));
}

TEST_F(ModifySeatTest, HeaderDragsAndTheCloseImageClosesOnlyThisWindow)
{
    auto* main = open_main();
    auto* w = open_modify(main, 0);
    const QPoint start = w->pos();
    QTest::mousePress(w->图片框_头部, Qt::LeftButton, {}, QPoint(700, 35));
    EXPECT_TRUE(w->following_pointer());
    QTest::mouseMove(w->图片框_头部, QPoint(690, 40));
    // The move from (700,35) to (690,40) shifts the window by -10 and +5. This is checked before
    // the release, so the window follows during the drag.
    EXPECT_EQ(w->pos(), start + QPoint(-10, 5));
    QTest::mouseRelease(w->图片框_头部, Qt::LeftButton, {}, QPoint(690, 40));
    EXPECT_FALSE(w->following_pointer());

    QTest::mouseClick(w->图形_关闭, Qt::LeftButton);
    process_events();
    EXPECT_EQ(Window::find<窗口_修改餐座>(), nullptr);
    // The same main window object is still there: closing the modify window neither ended nor
    // replaced it.
    EXPECT_EQ(Window::find<窗口_餐饮管理>(), main);
}

} // namespace
