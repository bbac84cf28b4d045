// One dining table, one number, one order: the create, modify, delete and ordering commands never
// reach another dining table's row or order table, whatever letter case or bars its number holds.

#include <QMap>
#include <QTest>

#include "app/program_values.h"
#include "app/窗口_餐饮管理.h"
#include "harness.h"
#include "ordering/窗口_点餐系统.h"
#include "tables/窗口_修改餐座.h"
#include "tables/窗口_创建餐座.h"

namespace {

using Seats = QList<QStringList>;           // name, number, in table order
using Orders = QMap<QString, QStringList>;  // order table -> the dish names it holds

const QString kRefused = QStringLiteral("对不起编号重复或者名称不能重复");

class SeatNumbersTest : public AppTest {
protected:
    窗口_餐饮管理* open_main() { return Window::LoadMain<窗口_餐饮管理>(); }

    // A right click on the board item, choosing `command` in the pop-up; what that command shows
    // is queued after it. The command runs once posted events are let through.
    void right_click(窗口_餐饮管理* main, int row, const QString& command, const QStringList& question_and_messages = {})
    {
        ListView* board = main->超级列表框_菜单;
        QTRY_VERIFY(!board->item_rect(row).isEmpty());
        dialogs.expect_popup(command);
        for (qsizetype i = 0; i < question_and_messages.size(); ++i) {
            if (i == 0) dialogs.expect_question(question_and_messages[i], IDOK);
            else dialogs.expect_message(question_and_messages[i]);
        }
        QWidget* viewport = board->view()->viewport();
        QTest::mouseClick(viewport, Qt::RightButton, {}, viewport->mapFrom(board, board->item_rect(row).center()));
        process_events();
    }

    static void retype(EditBox* box, const QString& text)
    {
        box->clear();
        type_text(box, text);
    }

    // "修改餐座" on the board item, a new name and number typed, "修改" pressed, the window closed.
    void modify(窗口_餐饮管理* main, int row, const QString& name, const QString& number, const QStringList& messages)
    {
        right_click(main, row, QStringLiteral("修改餐座"));
        auto* w = Window::find<窗口_修改餐座>();
        ASSERT_NE(w, nullptr);
        retype(w->编辑框_名字, name);
        retype(w->编辑框_编号, number);
        for (const QString& text : messages) dialogs.expect_message(text);
        QTest::mouseClick(w->按钮2, Qt::LeftButton);
        QTest::mouseClick(w->图形_关闭, Qt::LeftButton);
        process_events();
    }

    // An order table made outside the program, with one dish in it.
    void make_order_table(const QString& table, const QString& dish)
    {
        exec_sql("CREATE TABLE \"" + QString(table).replace('"', "\"\"")
                 + "\" (图片 Image, 菜名称 Text, 价格 Text, 菜类型 Text)");
        insert_row(table, {QVariant(), dish, QStringLiteral("10"), QStringLiteral("1")});
    }

    Seats seats()
    {
        Seats result;
        for (const QVariantList& row : rows(QStringLiteral("座子")))
            result << QStringList{row[1].toString(), row[2].toString()};
        return result;
    }

    // Every order table under its exact stored name, with the dishes it holds.
    Orders orders()
    {
        Orders result;
        for (const QVariantList& row : rows(QStringLiteral("sqlite_master"))) {
            const QString name = row[1].toString();
            if (row[0].toString() != QStringLiteral("table") || !name.startsWith(QStringLiteral("菜单_"))) continue;
            QStringList dishes;
            for (const QVariantList& line : rows(name)) dishes << line[1].toString();
            result.insert(name, dishes);
        }
        return result;
    }
};

// What a user does, step by step, through the windows.
struct Step {
    enum class Kind { Create, DropOrder, Modify, Delete } kind;
    int item = 0;        // the board item right-clicked (modify, delete)
    const char* name = "";
    const char* number = ""; // create and modify: typed; drop: whose order table goes
    QStringList messages;    // every text shown, in order; a delete's question comes first
};

Step create_table(const char* name, const char* number,
                  QStringList messages = {QStringLiteral("添加成功"), QStringLiteral("创建成功")})
{
    return {Step::Kind::Create, 0, name, number, std::move(messages)};
}
// The first dining table of the empty table `座子`.
Step create_first(const char* name, const char* number)
{
    return create_table(name, number, {QStringLiteral("添加成功1"), QStringLiteral("创建成功")});
}
Step drop_order(const char* number)
{
    return {Step::Kind::DropOrder, 0, "", number, {}};
}
Step modify_table(int item, const char* name, const char* number, QStringList messages)
{
    return {Step::Kind::Modify, item, name, number, std::move(messages)};
}
Step delete_table(int item, QStringList messages)
{
    return {Step::Kind::Delete, item, "", "", std::move(messages)};
}

struct Repro {
    const char* what;
    QList<Step> steps;
    Seats seats;   // 座子 at the end
    Orders orders; // the order tables at the end
};

void PrintTo(const Repro& c, std::ostream* os)
{
    *os << c.what;
}

class SeatNumbersReproTest : public SeatNumbersTest, public ::testing::WithParamInterface<Repro> {};

TEST_P(SeatNumbersReproTest, EveryCommandKeepsToItsOwnTable)
{
    const Repro& c = GetParam();
    auto* main = open_main();
    auto* creating = Window::Load<窗口_创建餐座>();
    for (const Step& step : c.steps) {
        const QString name = QString::fromUtf8(step.name);
        const QString number = QString::fromUtf8(step.number);
        SCOPED_TRACE(name.toStdString() + " / " + number.toStdString());
        switch (step.kind) {
        case Step::Kind::Create:
            retype(creating->编辑框_名字, name);
            retype(creating->编辑框_编号, number);
            for (const QString& text : step.messages) dialogs.expect_message(text);
            QTest::mouseClick(creating->按钮2, Qt::LeftButton);
            // Each new table's order table gets a dish named after its number, to see where orders go.
            if (step.messages.contains(QStringLiteral("创建成功")))
                insert_row(QStringLiteral("菜单_") + number,
                           {QVariant(), number, QStringLiteral("10"), QStringLiteral("1")});
            break;
        case Step::Kind::DropOrder:
            exec_sql("DROP TABLE \"菜单_" + number + '"');
            break;
        case Step::Kind::Modify:
            modify(main, step.item, name, number, step.messages);
            break;
        case Step::Kind::Delete:
            right_click(main, step.item, QStringLiteral("删除餐座"), step.messages);
            break;
        }
        dialogs.verify_all_used();
    }
    EXPECT_EQ(seats(), c.seats);
    EXPECT_EQ(orders(), c.orders);
}

INSTANTIATE_TEST_SUITE_P(
    Repros, SeatNumbersReproTest,
    ::testing::Values(
        Repro{"modify to the name of another table",
              {create_first("桌1", "1"), create_table("贵宾22", "22"), modify_table(1, "桌1", "22", {kRefused})},
              {{"桌1", "1"}, {"贵宾22", "22"}},
              {{"菜单_1", {"1"}}, {"菜单_22", {"22"}}}},
        Repro{"modify to the number of another table",
              {create_first("桌1", "1"), create_table("贵宾22", "22"), modify_table(1, "贵宾22", "1", {kRefused})},
              {{"桌1", "1"}, {"贵宾22", "22"}},
              {{"菜单_1", {"1"}}, {"菜单_22", {"22"}}}},
        Repro{"modify to the number of a table without order table",
              {create_first("桌1", "1"), create_table("贵宾22", "22"), drop_order("1"),
               modify_table(1, "贵宾22", "1", {kRefused})},
              {{"桌1", "1"}, {"贵宾22", "22"}},
              {{"菜单_22", {"22"}}}},
        Repro{"modify to the number of another table in other letter case",
              {create_first("桌1", "a1"), create_table("贵宾22", "22"), modify_table(1, "贵宾22", "A1", {kRefused})},
              {{"桌1", "a1"}, {"贵宾22", "22"}},
              {{"菜单_a1", {"a1"}}, {"菜单_22", {"22"}}}},
        Repro{"create a number in other letter case",
              {create_first("桌1", "a1"), create_table("桌2", "A1", {kRefused})},
              {{"桌1", "a1"}},
              {{"菜单_a1", {"a1"}}}},
        Repro{"modify the own number to other letter case",
              {create_first("桌1", "a1"), create_table("贵宾22", "22"),
               modify_table(0, "桌1", "A1", {QStringLiteral("修改成功")})},
              {{"桌1", "A1"}, {"贵宾22", "22"}},
              {{"菜单_A1", {"a1"}}, {"菜单_22", {"22"}}}},
        Repro{"delete a table whose number holds a bar",
              {create_first("P", "7"), create_table("Q", "7|x"),
               delete_table(1, {QStringLiteral("你是否删除此{7|x}吗"), QStringLiteral("成功操作")})},
              {{"P", "7"}},
              {{"菜单_7", {"7"}}}},
        Repro{"modify a table whose number holds a bar",
              {create_first("P", "7"), create_table("Q", "7|x"), modify_table(1, "Q2", "8", {QStringLiteral("修改成功")})},
              {{"P", "7"}, {"Q2", "8"}},
              {{"菜单_7", {"7"}}, {"菜单_8", {"7|x"}}}}),
    [](const ::testing::TestParamInfo<Repro>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST_F(SeatNumbersTest, OrderingReachesTheClickedTableWhoseNumberHoldsABar)
{
    insert_row(QStringLiteral("座子"), {QByteArray(), QStringLiteral("P"), QStringLiteral("7")});
    insert_row(QStringLiteral("座子"), {QByteArray(), QStringLiteral("Q"), QStringLiteral("7|x")});
    make_order_table(QStringLiteral("菜单_7"), QStringLiteral("P的菜"));
    make_order_table(QStringLiteral("菜单_7|x"), QStringLiteral("Q的菜"));
    auto* main = open_main();
    right_click(main, 1, QStringLiteral("开始点餐"));
    EXPECT_EQ(selected_seat_no, QStringLiteral("7|x"));
    auto* w = Window::find<窗口_点餐系统>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->编辑框_编号->content(), QStringLiteral("7|x"));
    ASSERT_EQ(w->超级列表框_已选餐->GetItemCount(), 1);
    EXPECT_EQ(w->超级列表框_已选餐->GetItemText(0, 0), QStringLiteral("Q的菜"));
}

// A database made outside the program holds the order table 菜单_A1 alone: nothing done for the
// number a1 may read, write or drop it.
class OtherCaseOrderTableTest : public SeatNumbersTest {
protected:
    void SetUp() override
    {
        SeatNumbersTest::SetUp();
        make_order_table(QStringLiteral("菜单_A1"), QStringLiteral("鱼"));
        insert_row(QStringLiteral("菜谱"), {QByteArray(), QStringLiteral("汤"), QStringLiteral("8"), QString(),
                                             QStringLiteral("中"), QString()});
    }

    void expect_untouched()
    {
        EXPECT_EQ(orders(), (Orders{{QStringLiteral("菜单_A1"), {QStringLiteral("鱼")}}}));
    }
};

TEST_F(OtherCaseOrderTableTest, OrderingFindsNoOrderAndStoresNone)
{
    insert_row(QStringLiteral("座子"), {QByteArray(), QStringLiteral("桌"), QStringLiteral("a1")});
    auto* main = open_main();
    right_click(main, 0, QStringLiteral("开始点餐"));
    auto* w = Window::find<窗口_点餐系统>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->编辑框_编号->content(), QString()) << "no order table opened on start";
    EXPECT_EQ(w->超级列表框_已选餐->GetItemCount(), 0);

    type_text(w->编辑框_编号, QStringLiteral("a1"));
    dialogs.expect_message(QStringLiteral("餐座不存在"));
    QTest::mouseClick(w->按钮_查询, Qt::LeftButton);
    EXPECT_EQ(w->超级列表框_已选餐->GetItemCount(), 0);

    ListView* menu = w->超级列表框_选餐;
    QTRY_VERIFY(!menu->item_rect(0).isEmpty());
    QTest::mouseClick(menu->view()->viewport(), Qt::LeftButton, {},
                      menu->view()->viewport()->mapFrom(menu, menu->item_rect(0).center()));
    ASSERT_EQ(w->透明_名称->caption(), QStringLiteral("汤"));
    QTest::mouseClick(w->按钮_加, Qt::LeftButton);
    EXPECT_EQ(w->超级列表框_已选餐->GetItemCount(), 1) << "the window takes the change";
    expect_untouched();
}

TEST_F(OtherCaseOrderTableTest, DeleteDropsNoTable)
{
    insert_row(QStringLiteral("座子"), {QByteArray(), QStringLiteral("桌"), QStringLiteral("a1")});
    auto* main = open_main();
    // The row goes; its own order table was never there, as for any table whose order table is gone.
    right_click(main, 0, QStringLiteral("删除餐座"), {QStringLiteral("你是否删除此{a1}吗"), QStringLiteral("操作失败")});
    EXPECT_TRUE(seats().isEmpty());
    expect_untouched();
}

TEST_F(OtherCaseOrderTableTest, CreateMakesNoOrderTableOverIt)
{
    open_main();
    auto* w = Window::Load<窗口_创建餐座>();
    type_text(w->编辑框_名字, QStringLiteral("桌"));
    type_text(w->编辑框_编号, QStringLiteral("a1"));
    dialogs.expect_message(QStringLiteral("添加成功1"));
    dialogs.expect_message(QStringLiteral("有一些错误。错误（250）"));
    QTest::mouseClick(w->按钮2, Qt::LeftButton);
    expect_untouched();
}

TEST_F(OtherCaseOrderTableTest, ModifyCarriesNoOrderTableAlong)
{
    insert_row(QStringLiteral("座子"), {QByteArray(), QStringLiteral("桌"), QStringLiteral("a1")});
    modify(open_main(), 0, QStringLiteral("桌"), QStringLiteral("b1"), {QStringLiteral("修改成功")});
    EXPECT_EQ(seats(), (Seats{{QStringLiteral("桌"), QStringLiteral("b1")}}));
    expect_untouched();
}

TEST_F(OtherCaseOrderTableTest, ModifyToItsNumberWritesNothing)
{
    insert_row(QStringLiteral("座子"), {QByteArray(), QStringLiteral("桌"), QStringLiteral("x")});
    make_order_table(QStringLiteral("菜单_x"), QStringLiteral("汤"));
    // No dining table has the number, but its order could not move to a name SQLite holds already.
    modify(open_main(), 0, QStringLiteral("桌"), QStringLiteral("a1"), {QStringLiteral("对不起修改失败")});
    EXPECT_EQ(seats(), (Seats{{QStringLiteral("桌"), QStringLiteral("x")}}));
    EXPECT_EQ(orders(), (Orders{{QStringLiteral("菜单_A1"), {QStringLiteral("鱼")}},
                                {QStringLiteral("菜单_x"), {QStringLiteral("汤")}}}));
}

} // namespace
