/*
 * Checks, through the real main window and an SQLite database, what deleting a chosen dining table
 * does to its row in 座子, its order table 菜单_<number>, the board and the count caption. The fixture
 * builds three tables, and a test opens the window, picks a board item with a right click, queues
 * the dialogs it expects and then calls delete_dining_table. The choice travels through the shared
 * selected_seat_no, which the right click fills and which is empty again after the delete attempts
 * here, whether they succeed, are cancelled or fail. Expected dialogs are queued before the call
 * that raises them.
 */
#include <QTest>

#include "app/program_values.h"
#include "app/seat_board.h"
#include "app/窗口_餐饮管理.h"
#include "harness.h"
#include "tables/delete_dining_table.h"
#include "tables/窗口_创建餐座.h"

namespace {

class DeleteSeatTest : public AppTest {
protected:
    // Three dining tables with their own pictures and order tables; table 2 has an order in it.
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base one has to be called here by
        // hand.
        AppTest::SetUp();
        add_table(Qt::red, QStringLiteral("窗边"), QStringLiteral("1"));
        add_table(Qt::green, QStringLiteral("大厅"), QStringLiteral("2"));
        add_table(Qt::blue, QStringLiteral("包间"), QStringLiteral("3"));
        exec_sql(QStringLiteral("INSERT INTO \"菜单_2\" VALUES (NULL, '鱼', '12', '2')"));
    }

    // Adds one row to 座子 (picture, name, number) and creates the order table that belongs to it.
    // Each picture has its own colour, so a board item can later be recognised by its pixels.
    void add_table(QColor colour, const QString& name, const QString& number)
    {
        insert_row(QStringLiteral("座子"), {png_bytes(50, 50, colour), name, number});
        // Double quotes inside a quoted SQL identifier are doubled, so a number such as 4"x gives
        // the table "菜单_4""x", whose real name is 菜单_4"x. The replace works on a copy because it
        // changes the string in place.
        exec_sql("CREATE TABLE \"菜单_" + QString(number).replace('"', "\"\"")
                 + "\" (图片 Image, 菜名称 Text, 价格 Text, 菜类型 Text)");
    }

    窗口_餐饮管理* open_main() { return Window::LoadMain<窗口_餐饮管理>(); }

    // A right click on the board item chooses its dining table; the pop-up is closed unused.
    void choose(窗口_餐饮管理* main, int row)
    {
        ListView* board = main->超级列表框_菜单;
        // Waits until the item has been laid out, as an empty rectangle has no usable centre. A
        // failure here returns from choose only, not from the calling test.
        QTRY_VERIFY(!board->item_rect(row).isEmpty());
        dialogs.expect_popup(QString());
        QWidget* viewport = board->view()->viewport();
        // The item rectangle is in the board's coordinates, while the click goes to the inner
        // viewport, so the point is mapped across first.
        QTest::mouseClick(viewport, Qt::RightButton, {}, viewport->mapFrom(board, board->item_rect(row).center()));
        process_events();
    }

    QStringList table_names()
    {
        QStringList names;
        // In sqlite_master column 0 is the kind of object and column 1 its name, so indexes and
        // triggers are left out. Sorting makes two snapshots comparable whatever order the rows
        // come in.
        for (const QVariantList& row : rows(QStringLiteral("sqlite_master")))
            if (row[0].toString() == QStringLiteral("table")) names << row[1].toString();
        names.sort();
        return names;
    }

    QStringList board_captions(窗口_餐饮管理* main)
    {
        QStringList captions;
        for (int i = 0; i < main->超级列表框_菜单->GetItemCount(); ++i) captions << main->超级列表框_菜单->GetItemText(i);
        return captions;
    }

    QStringList seat_numbers()
    {
        QStringList numbers;
        for (const QVariantList& row : rows(QStringLiteral("座子"))) numbers << row[2].toString();
        return numbers;
    }

    // Samples the centre pixel as the colour of the whole picture. A missing picture gives an
    // invalid QColor, which equals none of the expected colours.
    static QColor item_colour(窗口_餐饮管理* main, int row)
    {
        const QImage shown = main->超级列表框_菜单->item_picture(row);
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }
};

TEST_F(DeleteSeatTest, ConfirmedDeleteRemovesTheRowAndItsOrderTable)
{
    auto* main = open_main();
    choose(main, 1);
    ASSERT_EQ(selected_seat_no, QStringLiteral("2"));
    // The expected list is the one from before the delete minus a single name, so both a leftover
    // order table and a wrongly dropped one show up.
    QStringList tables = table_names();
    tables.removeOne(QStringLiteral("菜单_2"));
    dialogs.expect_question(QStringLiteral("你是否删除此{2}吗"), IDOK);
    dialogs.expect_message(QStringLiteral("成功操作"));
    delete_dining_table(*main);

    EXPECT_EQ(seat_numbers(), QStringList({QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(table_names(), tables);
    EXPECT_EQ(board_captions(main), QStringList({seat_caption(QStringLiteral("窗边"), QStringLiteral("1")),
                                                 seat_caption(QStringLiteral("包间"), QStringLiteral("3"))}));
    EXPECT_EQ(item_colour(main, 0), QColor(Qt::red));
    // Blue moves from index 2 to 1. Pictures still matched to the old positions would show green
    // here.
    EXPECT_EQ(item_colour(main, 1), QColor(Qt::blue));
    EXPECT_EQ(main->超级列表框_菜单->image_group().size, QSize(192, 200));
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("2  客座"));
    EXPECT_TRUE(selected_seat_no.isEmpty());

    // Nothing is chosen any more, so a second delete does nothing at all.
    delete_dining_table(*main);
    EXPECT_EQ(seat_numbers().size(), 2);
}

TEST_F(DeleteSeatTest, DeletingTheLastTableLeavesNoOne)
{
    // Only the row of table 3 stays, so it sits at index 0 on the board.
    exec_sql(QStringLiteral("DELETE FROM 座子 WHERE 座子编号 <> '3'"));
    auto* main = open_main();
    choose(main, 0);
    dialogs.expect_question(QStringLiteral("你是否删除此{3}吗"), IDOK);
    dialogs.expect_message(QStringLiteral("成功操作"));
    delete_dining_table(*main);
    EXPECT_TRUE(rows(QStringLiteral("座子")).isEmpty());
    EXPECT_FALSE(table_exists(QStringLiteral("菜单_3")));
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 0);
    // An empty board has its own caption instead of a zero count.
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("无人"));
}

TEST_F(DeleteSeatTest, CancelKeepsEverything)
{
    auto* main = open_main();
    choose(main, 1);
    const QStringList tables = table_names();
    const QStringList captions = board_captions(main);
    dialogs.expect_question(QStringLiteral("你是否删除此{2}吗"), IDCANCEL);
    delete_dining_table(*main);
    EXPECT_EQ(seat_numbers().size(), 3);
    EXPECT_EQ(table_names(), tables);
    EXPECT_EQ(rows(QStringLiteral("菜单_2")).size(), 1);
    EXPECT_EQ(board_captions(main), captions);
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("3  客座"));
    EXPECT_TRUE(selected_seat_no.isEmpty());
}

// Deletes that end early: nothing deleted, board and count as they were, and nothing chosen after.
struct EarlyEnd {
    const char* what;
    const char* arrange; // a bare statement run after the choice
    bool asked;          // the question comes before the failure
    const char* message; // empty: none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EarlyEnd; failures then print the case name instead of raw bytes.
void PrintTo(const EarlyEnd& c, std::ostream* os)
{
    *os << c.what;
}

// Kept apart from DeleteSeatTest so that the TEST_F tests there need no parameter.
class DeleteSeatEarlyEndTest : public DeleteSeatTest, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(DeleteSeatEarlyEndTest, DeletesNothing)
{
    const EarlyEnd& c = GetParam();
    auto* main = open_main();
    choose(main, 1);
    const QStringList tables = table_names();
    const QStringList captions = board_captions(main);
    exec_sql(QString::fromUtf8(c.arrange));
    // Taken after the arranged statement, which may itself change a number. An empty list means 座子
    // is gone, and the database checks at the end are then skipped.
    const QStringList numbers = table_exists(QStringLiteral("座子")) ? seat_numbers() : QStringList();
    if (c.asked) dialogs.expect_question(QStringLiteral("你是否删除此{2}吗"), IDOK);
    if (*c.message) dialogs.expect_message(QString::fromUtf8(c.message));
    delete_dining_table(*main);

    EXPECT_TRUE(selected_seat_no.isEmpty());
    EXPECT_EQ(board_captions(main), captions);
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("3  客座"));
    if (!numbers.isEmpty()) {
        EXPECT_EQ(seat_numbers(), numbers);
        EXPECT_TRUE(table_exists(QStringLiteral("菜单_2")));
    }
}

// In no_such_row the stored number becomes '2 ' with a trailing space, so the chosen "2" matches
// no row and no question is asked. In row_delete_refused the row is found and the question
// answered, then the trigger aborts the DELETE, so the order table must survive too. The what
// strings become test name suffixes, which allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, DeleteSeatEarlyEndTest,
    ::testing::Values(
        EarlyEnd{"table_missing", "DROP TABLE 座子", false, ""},
        EarlyEnd{"no_such_row", "UPDATE 座子 SET 座子编号 = '2 ' WHERE 座子编号 = '2'", false, ""},
        EarlyEnd{"row_delete_refused",
                 "CREATE TRIGGER no_delete BEFORE DELETE ON 座子 BEGIN SELECT RAISE(ABORT, 'no'); END", true,
                 "失败操作"}),
    [](const ::testing::TestParamInfo<EarlyEnd>& info) { return std::string(info.param.what); });

TEST_F(DeleteSeatTest, WithoutDatabaseNothingHappens)
{
    remove_database();
    dialogs.expect_message(QStringLiteral("数据库连接失败"));
    auto* main = open_main();
    // The board has no item to click without a database, so the choice is set directly.
    selected_seat_no = QStringLiteral("2");
    delete_dining_table(*main);
    EXPECT_TRUE(selected_seat_no.isEmpty());
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("无人"));
}

TEST_F(DeleteSeatTest, MissingOrderTableLeavesTheRowDeletedAndTheBoardAsItWas)
{
    exec_sql(QStringLiteral("DROP TABLE \"菜单_2\""));
    auto* main = open_main();
    choose(main, 1);
    const QStringList captions = board_captions(main);
    dialogs.expect_question(QStringLiteral("你是否删除此{2}吗"), IDOK);
    dialogs.expect_message(QStringLiteral("操作失败"));
    delete_dining_table(*main);
    // The row goes before the order table is dropped, and it is not restored when the drop fails.
    // The board is not reloaded either, so it still shows three items.
    EXPECT_EQ(seat_numbers(), QStringList({QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(board_captions(main), captions);
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("3  客座"));
    EXPECT_TRUE(selected_seat_no.isEmpty());

    // Chosen again from the board, it is no longer in the table: nothing happens.
    choose(main, 1);
    ASSERT_EQ(selected_seat_no, QStringLiteral("2"));
    delete_dining_table(*main);
    EXPECT_EQ(seat_numbers().size(), 2);
    EXPECT_TRUE(selected_seat_no.isEmpty());
}

TEST_F(DeleteSeatTest, HostileNumberDropsExactlyItsOrderTable)
{
    // The quote and the statement after it are part of the number. They have to reach both the row
    // match and the DROP as plain text, or 座子 itself could be dropped.
    const QString hostile = QStringLiteral("4\"; DROP TABLE 座子; --");
    add_table(Qt::yellow, QStringLiteral("露台"), hostile);
    auto* main = open_main();
    choose(main, 3);
    ASSERT_EQ(selected_seat_no, hostile);
    QStringList tables = table_names();
    tables.removeOne(QStringLiteral("菜单_") + hostile);
    dialogs.expect_question(QStringLiteral("你是否删除此{") + hostile + QStringLiteral("}吗"), IDOK);
    dialogs.expect_message(QStringLiteral("成功操作"));
    delete_dining_table(*main);
    EXPECT_EQ(table_names(), tables);
    EXPECT_EQ(seat_numbers(), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(rows(QStringLiteral("菜单_2")).size(), 1);
}

TEST_F(DeleteSeatTest, ItemsKeepTheirOwnPicturesThroughDeleteAndCreate)
{
    auto* main = open_main();
    choose(main, 0);
    dialogs.expect_question(QStringLiteral("你是否删除此{1}吗"), IDOK);
    dialogs.expect_message(QStringLiteral("成功操作"));
    delete_dining_table(*main);

    // The board now shows the delete's group; a creation afterwards must not shift it.
    auto* w = Window::Load<窗口_创建餐座>();
    dialogs.expect_file(write_file(QStringLiteral("yellow.png"), png_bytes(50, 50, Qt::yellow)));
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    type_text(w->编辑框_名字, QStringLiteral("露台"));
    type_text(w->编辑框_编号, QStringLiteral("4"));
    // One click on the create button raises both messages, so both are queued beforehand.
    dialogs.expect_message(QStringLiteral("添加成功"));
    dialogs.expect_message(QStringLiteral("创建成功"));
    QTest::mouseClick(w->按钮2, Qt::LeftButton);

    // Stops the test here on a wrong count, since the pictures of items 0 to 2 are read next.
    ASSERT_EQ(main->超级列表框_菜单->GetItemCount(), 3);
    EXPECT_EQ(item_colour(main, 0), QColor(Qt::green));
    EXPECT_EQ(item_colour(main, 1), QColor(Qt::blue));
    EXPECT_EQ(item_colour(main, 2), QColor(Qt::yellow));
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("3  客座"));
}

} // namespace
