/*
 * Exercises the ordering window and the amount rules behind it. A query loads the order table
 * "菜单_" plus number into the list; picking a dish sets name, price and a counter of "0"; "+" and
 * "-" step the counter, put it into the dish's row, sum the amount and write the whole list back.
 * Since both buttons wait for a query of the number shown, tests go query, pick, press. A loaded
 * amount is a bare number, while one summed by a press ends in "元". The last two tests check the
 * sums without a window.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>

#include "app/program_values.h"
#include "files.h"
#include "harness.h"
#include "ini.h"
#include "ordering/order_store.h"
#include "ordering/窗口_点餐系统.h"

namespace {

using Rows = QList<QStringList>;

// A picture whose file is well past 10,000 bytes: noise does not compress.
QByteArray large_png()
{
    QImage image(120, 120, QImage::Format_RGB32);
    // The fixed seed gives the same picture, and so the same file size, in every run.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random.generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Used for er.ini, which the window reads as GBK. The encoder is asked for by name because Qt's
// list of encodings has no constant for it.
QByteArray gbk(const QString& text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

class OrderingTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        db_path = database_file();
    }

    void make_order_table(const QString& number)
    {
        // Double quotes in the number are doubled for the quoted identifier, so the number a"b
        // makes one table whose name contains the quote.
        QString name = "菜单_" + number;
        name.replace('"', "\"\"");
        exec_sql("CREATE TABLE \"" + name + "\" (\"图片\" Image, \"菜名称\" Text, \"价格\" Text, \"菜类型\" Text)");
    }
    void add_order_row(const QString& number, const QString& name, const QString& price, const QString& quantity)
    {
        // Price and quantity go in as texts, so tests can store values that are no numbers.
        insert_row("菜单_" + number, {QVariant(), name, price, quantity});
    }
    // The stored rows of an order table: name, price, quantity; the picture column stays unwritten.
    Rows stored(const QString& number)
    {
        Rows result;
        for (const QVariantList& row : rows("菜单_" + number)) {
            // An expectation, not an assertion: a filled picture cell is reported and the
            // remaining rows are still read.
            EXPECT_FALSE(row[0].isValid());
            result << QStringList{row[1].toString(), row[2].toString(), row[3].toString()};
        }
        return result;
    }
    // Without `category` the dish belongs to no category.
    void add_dish(const QString& name, const QString& price, const QString& category = {})
    {
        insert_row("菜谱", {png_bytes(100, 100), name, price, QString(), QStringLiteral("中"), category});
    }
    void add_category(const QString& name) { insert_row("分类设置", {QString(), name}); }

    窗口_点餐系统* open_window() { return Window::Load<窗口_点餐系统>(); }

    // Reads the first `columns` cells of each row, so a list can be compared with nested literals.
    static Rows list_rows(const ListView* list, int columns)
    {
        Rows result;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < columns; ++column) cells << list->GetItemText(row, column);
            result << cells;
        }
        return result;
    }
    // Columns are name, price and quantity here, the same order in which stored() returns them, so
    // the list and the table compare directly. The dish menu has only name and price.
    static Rows order_list(const 窗口_点餐系统* w) { return list_rows(w->超级列表框_已选餐, 3); }
    static Rows dish_menu(const 窗口_点餐系统* w) { return list_rows(w->超级列表框_选餐, 2); }
    static QStringList categories(const 窗口_点餐系统* w)
    {
        QStringList items;
        for (int i = 0; i < w->列表框_分类列表->GetItemCount(); ++i) items << w->列表框_分类列表->GetItemText(i);
        return items;
    }

    static void click_row(ListView* list, int row)
    {
        // Waits for the row to have a place on screen; after a failed wait the function returns
        // without clicking.
        QTRY_VERIFY(!list->item_rect(row).isEmpty());
        QWidget* viewport = list->view()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFrom(list, list->item_rect(row).center()));
    }
    // Picks the dish menu row that shows `name`.
    static void pick(窗口_点餐系统* w, const QString& name)
    {
        const int rows = w->超级列表框_选餐->GetItemCount();
        // Searched by name because the category filter changes row numbers. With equal names the
        // first row is taken.
        int row = 0;
        while (row < rows && w->超级列表框_选餐->GetItemText(row) != name) ++row;
        ASSERT_LT(row, rows) << name.toStdString();
        click_row(w->超级列表框_选餐, row);
        // The caption proves that the click reached the row; otherwise later presses would act on
        // an earlier dish.
        ASSERT_EQ(w->透明_名称->caption(), name);
    }
    // Takes an index, not a name, since category names may repeat.
    static void choose_category(窗口_点餐系统* w, int index)
    {
        QListWidget* list = w->列表框_分类列表;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
        ASSERT_EQ(w->列表框_分类列表->current_index(), index);
    }
    static void set_text(EditBox* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        type_text(box, text);
        // Checked at once, so a box that drops or changes typed characters does not distort the
        // rest of the test.
        ASSERT_EQ(box->content(), text);
    }
    static void query(窗口_点餐系统* w, const QString& number)
    {
        // A number that is already in the box is not typed again; the click alone makes the query.
        if (w->编辑框_编号->content() != number) set_text(w->编辑框_编号, number);
        QTest::mouseClick(w->按钮_查询, Qt::LeftButton);
    }
    static void plus(窗口_点餐系统* w) { QTest::mouseClick(w->按钮_加, Qt::LeftButton); }
    static void minus(窗口_点餐系统* w) { QTest::mouseClick(w->按钮_简, Qt::LeftButton); }
    // Both captions must show the same text after each load or press that is checked.
    static void expect_amount(const 窗口_点餐系统* w, const QString& text)
    {
        EXPECT_EQ(w->透明_实际金额->caption(), text);
        EXPECT_EQ(w->透明_付款金额->caption(), text);
    }
};

TEST_F(OrderingTest, OpensWithQrPicturesDishMenuStoredOrderAndCategories)
{
    const QByteArray wechat = large_png();
    // Guards the test itself: with a smaller file, the check for a whole read would prove nothing.
    ASSERT_GT(wechat.size(), 10000);
    const QByteArray alipay = png_bytes(60, 60, Qt::green);
    const QString wechat_path = write_file(QStringLiteral("微信收款码.png"), wechat);
    const QString alipay_path = write_file(QStringLiteral("支付宝收款码.png"), alipay);
    // As another program writes the file: GBK, CR LF, a comment and a section of its own.
    write_file(QStringLiteral("er.ini"), gbk("; 收款码\r\n[其他]\r\n地址=别处\r\n[微信支付]\r\n地址=" + wechat_path
                                             + "\r\n\r\n[支付宝支付]\r\n地址=" + alipay_path + "\r\n"));
    add_dish(QStringLiteral("鱼香肉丝"), QStringLiteral("12.5"), QStringLiteral("热菜"));
    add_dish(QStringLiteral("拍黄瓜"), QStringLiteral("6"), QStringLiteral("凉菜"));
    make_order_table(QStringLiteral("8"));
    add_order_row(QStringLiteral("8"), QStringLiteral("鱼香肉丝"), QStringLiteral("12.5"), QStringLiteral("1"));
    add_order_row(QStringLiteral("8"), QStringLiteral("米饭"), QStringLiteral("12.5"), QStringLiteral("1"));
    add_category(QStringLiteral("热菜"));
    add_category(QStringLiteral("凉菜"));
    // Set before the window opens, since opening takes the number from here and loads that order.
    selected_seat_no = QStringLiteral("8");

    auto* w = open_window();
    process_events(); // shown and active: no dish is picked without the user

    EXPECT_EQ(w->windowTitle(), QStringLiteral("禾砚_点餐系统"));
    EXPECT_EQ(w->size(), QSize(744, 510));
    // Read whole, not cut after 10,000 bytes.
    EXPECT_EQ(w->图片框_微信支付->picture(), wechat);
    EXPECT_EQ(w->图片框_支付宝->picture(), alipay);
    EXPECT_EQ(dish_menu(w), (Rows{{"鱼香肉丝", "12.5"}, {"拍黄瓜", "6"}}));
    EXPECT_EQ(w->编辑框_编号->content(), QStringLiteral("8"));
    EXPECT_EQ(order_list(w), (Rows{{"鱼香肉丝", "12.5", "1"}, {"米饭", "12.5", "1"}}));
    // 12 after the first row, 24 after the second; no "元" on opening.
    expect_amount(w, QStringLiteral("24"));
    EXPECT_EQ(categories(w), (QStringList{"全部", "热菜", "凉菜"}));
    EXPECT_EQ(w->透明_名称->caption(), QStringLiteral("无"));
    EXPECT_EQ(w->透明_价格->caption(), QStringLiteral("无"));
    EXPECT_EQ(w->编辑框_数量->content(), QStringLiteral("0"));

    // Putting the number into its box is no query: "+" and "-" still wait for one.
    dialogs.expect_message(QStringLiteral("请你安息查询"));
    dialogs.expect_message(QStringLiteral("请你安息查询"));
    plus(w);
    // Each press uses up one of the two queued messages, so "+" and "-" are both shown to refuse.
    minus(w);
    EXPECT_EQ(stored(QStringLiteral("8")).size(), 2);
}

TEST_F(OrderingTest, OpensEmptyWithoutAStoredOrderOrPictures)
{
    // A picture file past the size limit is not read; a sparse file makes one cheaply.
    const QString huge = write_file(QStringLiteral("huge.png"), png_bytes(10, 10));
    ASSERT_TRUE(QFile::resize(huge, kMaxPictureFileBytes + 1));
    struct Case {
        const char* name;
        QString seat;
        // Bytes, not text, since the content is written already encoded in GBK.
        QByteArray ini; // empty: no er.ini at all
    };
    const QList<Case> cases{
        {"no table chosen, no er.ini", QString(), {}},
        {"a table without order table, keys missing", QStringLiteral("9"), gbk("[微信支付]\r\n[别的]\r\n地址=x\r\n")},
        {"missing and oversized files", QStringLiteral("9"),
         gbk("[微信支付]\r\n地址=" + run_dir() + "/没有这个.png\r\n[支付宝支付]\r\n地址=" + huge + "\r\n")},
        {"a directory as the path", QString(), gbk("[微信支付]\r\n地址=" + run_dir() + "\r\n")},
    };
    add_dish(QStringLiteral("拍黄瓜"), QStringLiteral("6"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the case before, so the first case, which writes none, would also
        // hold if the order changed.
        QFile::remove(run_dir() + "/er.ini");
        if (!c.ini.isEmpty()) write_file(QStringLiteral("er.ini"), c.ini);
        selected_seat_no = c.seat;

        auto* w = open_window(); // and no message at all

        EXPECT_TRUE(w->图片框_微信支付->picture().isEmpty());
        EXPECT_TRUE(w->图片框_支付宝->picture().isEmpty());
        // A chosen number without an order table is not even put into the box: seat "9" gives the
        // same empty window as no seat at all.
        EXPECT_EQ(w->编辑框_编号->content(), QString());
        EXPECT_EQ(w->超级列表框_已选餐->GetItemCount(), 0);
        expect_amount(w, QStringLiteral("0"));
        EXPECT_EQ(dish_menu(w), (Rows{{"拍黄瓜", "6"}}));
        EXPECT_EQ(categories(w), QStringList{"全部"});
        // Closed before the next round, so each case is judged on a window of its own.
        w->Close();
    }

    // An er.ini that cannot be read at all.
    QFile::remove(run_dir() + "/er.ini");
    // A directory of that name exists but cannot be read as a file; the window opens without
    // pictures and still fills its dish menu.
    ASSERT_TRUE(QDir(run_dir()).mkdir(QStringLiteral("er.ini")));
    auto* w = open_window();
    EXPECT_TRUE(w->图片框_微信支付->picture().isEmpty());
    EXPECT_TRUE(w->图片框_支付宝->picture().isEmpty());
    EXPECT_EQ(dish_menu(w), (Rows{{"拍黄瓜", "6"}}));
}

TEST_F(OrderingTest, CategoryFilterComparesNamesExactly)
{
    add_dish(QStringLiteral("鱼香肉丝"), QStringLiteral("12.5"), QStringLiteral("热菜"));
    add_dish(QStringLiteral("水煮鱼"), QStringLiteral("38"), QStringLiteral("热菜 "));
    add_dish(QStringLiteral("拍黄瓜"), QStringLiteral("6"), QStringLiteral("凉菜"));
    // Stored without a category, which makes it visible only in the full list.
    add_dish(QStringLiteral("米饭"), QStringLiteral("2"));
    add_category(QStringLiteral("热菜"));
    // A stored category with the name of the built-in first entry works like that entry: index 2
    // shows the full menu again.
    add_category(QStringLiteral("全部"));
    add_category(QStringLiteral("凉菜"));
    add_category(QStringLiteral("凉菜"));
    auto* w = open_window();
    ASSERT_EQ(categories(w), (QStringList{"全部", "热菜", "全部", "凉菜", "凉菜"}));

    // The cases run filtered, filtered, full, full, filtered, so a filter that only ever removed
    // rows from the menu would fail at index 0.
    const Rows every{{"鱼香肉丝", "12.5"}, {"水煮鱼", "38"}, {"拍黄瓜", "6"}, {"米饭", "2"}};
    struct Case {
        int index;
        Rows shown;
    };
    // The trailing blank of "热菜 " keeps 水煮鱼 out of 热菜; a dish without category shows under 全部 only.
    for (const Case& c : {Case{1, {{"鱼香肉丝", "12.5"}}}, Case{3, {{"拍黄瓜", "6"}}}, Case{0, every}, Case{2, every},
                          Case{4, {{"拍黄瓜", "6"}}}}) {
        SCOPED_TRACE(c.index);
        choose_category(w, c.index);
        EXPECT_EQ(dish_menu(w), c.shown);
    }
    // Filtering changes the dish menu alone and leaves duplicate categories in place.
    EXPECT_EQ(categories(w), (QStringList{"全部", "热菜", "全部", "凉菜", "凉菜"}));
}

TEST_F(OrderingTest, FilterLeavesTheMenuWhenTheDishTableIsGone)
{
    add_dish(QStringLiteral("拍黄瓜"), QStringLiteral("6"), QStringLiteral("凉菜"));
    add_category(QStringLiteral("热菜"));
    auto* w = open_window();
    // Dropped after the menu was loaded. The filter then cannot read the dishes and must keep the
    // old rows, not show an empty menu.
    exec_sql(QStringLiteral("DROP TABLE 菜谱"));
    choose_category(w, 1);
    EXPECT_EQ(dish_menu(w), (Rows{{"拍黄瓜", "6"}}));
}

TEST_F(OrderingTest, PickingADishShowsItAndResetsTheCounter)
{
    add_dish(QStringLiteral("鱼香肉丝"), QStringLiteral("12.5"));
    add_dish(QStringLiteral("拍黄瓜"), QStringLiteral("6"));
    make_order_table(QStringLiteral("8"));
    add_order_row(QStringLiteral("8"), QStringLiteral("拍黄瓜"), QStringLiteral("6"), QStringLiteral("4"));
    auto* w = open_window();
    query(w, QStringLiteral("8"));

    pick(w, QStringLiteral("鱼香肉丝"));
    EXPECT_EQ(w->透明_价格->caption(), QStringLiteral("12.5"));
    EXPECT_EQ(w->透明_价格1->caption(), QStringLiteral("元"));
    // A value other than "0", so the reset by the next pick can be seen.
    set_text(w->编辑框_数量, QStringLiteral("3"));

    // A dish that already has a row starts from "0" too, and "+" gives that row the counter's value.
    pick(w, QStringLiteral("拍黄瓜"));
    EXPECT_EQ(w->透明_价格->caption(), QStringLiteral("6"));
    EXPECT_EQ(w->编辑框_数量->content(), QStringLiteral("0"));
    plus(w);
    // The stored 4 becomes 1, not 5: the counter goes from 0 to 1 and its value replaces the
    // quantity.
    EXPECT_EQ(order_list(w), (Rows{{"拍黄瓜", "6", "1"}}));
    expect_amount(w, QStringLiteral("6元"));
}

TEST_F(OrderingTest, PlusAndMinusWaitForAQueryOfTheNumberShown)
{
    add_dish(QStringLiteral("拍黄瓜"), QStringLiteral("6"));
    make_order_table(QStringLiteral("8"));
    auto* w = open_window();
    pick(w, QStringLiteral("拍黄瓜"));

    dialogs.expect_message(QStringLiteral("请你安息查询"));
    plus(w);
    // The dish was picked before this query and needs no second pick; a query does not clear it.
    query(w, QStringLiteral("8"));
    plus(w);
    EXPECT_EQ(order_list(w), (Rows{{"拍黄瓜", "6", "1"}}));

    // Any change of the number closes the way again, even back to the same text.
    type_text(w->编辑框_编号, QStringLiteral("1"));
    QTest::keyClick(w->编辑框_编号, Qt::Key_Backspace);
    dialogs.expect_message(QStringLiteral("请你安息查询"));
    dialogs.expect_message(QStringLiteral("请你安息查询"));
    plus(w);
    minus(w);
    EXPECT_EQ(order_list(w), (Rows{{"拍黄瓜", "6", "1"}}));
    // The refused presses did not step the counter.
    EXPECT_EQ(w->编辑框_数量->content(), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("8")), (Rows{{"拍黄瓜", "6", "1"}}));
}

TEST_F(OrderingTest, QueryLoadsTheOrderAgainWithTheSameAmount)
{
    add_dish(QStringLiteral("鱼"), QStringLiteral("12.5"));
    make_order_table(QStringLiteral("8"));
    add_order_row(QStringLiteral("8"), QStringLiteral("鱼"), QStringLiteral("12.5"), QStringLiteral("1"));
    add_order_row(QStringLiteral("8"), QStringLiteral("鱼"), QStringLiteral("12.5"), QStringLiteral("1"));
    make_order_table(QStringLiteral("9"));
    add_order_row(QStringLiteral("9"), QStringLiteral("汤"), QStringLiteral("abc"), QStringLiteral("2"));
    add_order_row(QStringLiteral("9"), QStringLiteral("饭"), QStringLiteral("2元"), QStringLiteral("3份"));
    auto* w = open_window();

    query(w, QStringLiteral("8"));
    EXPECT_EQ(order_list(w), (Rows{{"鱼", "12.5", "1"}, {"鱼", "12.5", "1"}}));
    // Cut after each line: 12.5 gives 12, and 12 + 12.5 = 24.5 gives 24, not 25.
    expect_amount(w, QStringLiteral("24"));
    pick(w, QStringLiteral("鱼"));
    // The counter goes from 0 to 1, which the first row already holds, so only the "元" after the
    // amount changes. The next query takes it off again.
    plus(w);
    expect_amount(w, QStringLiteral("24元"));
    query(w, QStringLiteral("8"));
    expect_amount(w, QStringLiteral("24"));
    // Texts that are no numbers count as ToNumber reads them and are shown as stored.
    query(w, QStringLiteral("9"));
    EXPECT_EQ(order_list(w), (Rows{{"汤", "abc", "2"}, {"饭", "2元", "3份"}}));
    // "abc" reads as 0, so the first line gives 0 x 2 = 0; "2元" and "3份" read as 2 and 3 and give
    // 6.
    expect_amount(w, QStringLiteral("6"));
    // The picked dish and the counter stay through a query.
    EXPECT_EQ(w->透明_名称->caption(), QStringLiteral("鱼"));
    EXPECT_EQ(w->编辑框_数量->content(), QStringLiteral("1"));
}

TEST_F(OrderingTest, PlusSetsTheRowOfThePickedDishAndStoresTheList)
{
    add_dish(QStringLiteral("鱼"), QStringLiteral("12.5"));
    add_dish(QStringLiteral("饭"), QStringLiteral("2"));
    make_order_table(QStringLiteral("8"));
    add_order_row(QStringLiteral("8"), QStringLiteral("饭"), QStringLiteral("2"), QStringLiteral("5"));
    add_order_row(QStringLiteral("8"), QStringLiteral("饭"), QStringLiteral("2"), QStringLiteral("7"));
    auto* w = open_window();
    query(w, QStringLiteral("8"));
    // Two lines of the same dish: 2 x 5 + 2 x 7 = 24.
    expect_amount(w, QStringLiteral("24"));

    pick(w, QStringLiteral("鱼"));
    plus(w);
    plus(w);
    plus(w);
    // A new dish goes last with its menu price; 12.5 x 3 adds 37, cut before the adding.
    EXPECT_EQ(order_list(w), (Rows{{"饭", "2", "5"}, {"饭", "2", "7"}, {"鱼", "12.5", "3"}}));
    EXPECT_EQ(w->编辑框_数量->content(), QStringLiteral("3"));
    // 24 from the two stored lines and 37 from the new one.
    expect_amount(w, QStringLiteral("61元"));
    EXPECT_EQ(stored(QStringLiteral("8")), order_list(w));

    // Of two rows with one name only the first changes, and it takes the counter's value.
    pick(w, QStringLiteral("饭"));
    plus(w);
    EXPECT_EQ(order_list(w), (Rows{{"饭", "2", "1"}, {"饭", "2", "7"}, {"鱼", "12.5", "3"}}));
    // 2 x 1 + 2 x 7 + 37 = 53.
    expect_amount(w, QStringLiteral("53元"));
    EXPECT_EQ(stored(QStringLiteral("8")), order_list(w));
}

TEST_F(OrderingTest, CounterStepsFromWhatItsTextReads)
{
    // after_minus is the counter after a "-" that follows the "+", not after one from `before`.
    // For example "2.7" reads as 2, becomes 3 and then 2, while 99999999999 is held to 2147483647,
    // stays there on "+" and drops to 2147483646.
    struct Case {
        const char* before;
        const char* after_plus;
        const char* after_minus;
    };
    // A counter at either end of the 32-bit range stays there.
    const Case cases[] = {
        {"0", "1", "0"},        {"2.7", "3", "2"},
        {"abc", "1", "0"},      {"-5", "-4", "-5"},
        {"2147483647", "2147483647", "2147483646"},
        {"99999999999", "2147483647", "2147483646"},
        {"-2147483648", "-2147483647", "-2147483648"},
    };
    add_dish(QStringLiteral("饭"), QStringLiteral("2"));
    make_order_table(QStringLiteral("8"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // Empties the order, so the row stored at the end comes from this case alone.
        exec_sql(QStringLiteral("DELETE FROM 菜单_8"));
        auto* w = open_window();
        query(w, QStringLiteral("8"));
        pick(w, QStringLiteral("饭"));
        set_text(w->编辑框_数量, QString::fromUtf8(c.before));
        plus(w);
        EXPECT_EQ(w->编辑框_数量->content(), QString::fromUtf8(c.after_plus));
        minus(w);
        EXPECT_EQ(w->编辑框_数量->content(), QString::fromUtf8(c.after_minus));
        // One row, with the last counter value as its quantity. A quantity of 0 or below keeps its
        // row; nothing is removed.
        EXPECT_EQ(stored(QStringLiteral("8")), (Rows{{"饭", "2", QString::fromUtf8(c.after_minus)}}));
        w->Close();
    }
}

TEST_F(OrderingTest, MinusLowersTheCounterUnlessItsTextIsZero)
{
    struct Case {
        const char* counter;
        bool refused;      // "数量已经 =0了，此操作无效"
        // For a refused press this is the counter only; the row keeps its stored 5.
        const char* after; // counter and row quantity afterwards
    };
    // The zero test compares the text: "00" and "-1" pass it.
    const Case cases[] = {{"0", true, "0"}, {"00", false, "-1"}, {"-1", false, "-2"}, {"1", false, "0"},
                          {" 0", false, "-1"}};
    add_dish(QStringLiteral("饭"), QStringLiteral("2"));
    make_order_table(QStringLiteral("8"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        exec_sql(QStringLiteral("DELETE FROM 菜单_8"));
        // A second dish in front of the picked one: the press has to find the row by name and
        // leave this one alone.
        add_order_row(QStringLiteral("8"), QStringLiteral("汤"), QStringLiteral("8"), QStringLiteral("1"));
        add_order_row(QStringLiteral("8"), QStringLiteral("饭"), QStringLiteral("2"), QStringLiteral("5"));
        auto* w = open_window();
        query(w, QStringLiteral("8"));
        pick(w, QStringLiteral("饭"));
        set_text(w->编辑框_数量, QString::fromUtf8(c.counter));
        if (c.refused) dialogs.expect_message(QStringLiteral("数量已经 =0了，此操作无效"));
        minus(w);
        const QString after = QString::fromUtf8(c.after);
        EXPECT_EQ(w->编辑框_数量->content(), c.refused ? QString::fromUtf8(c.counter) : after);
        const Rows expected{{"汤", "8", "1"}, {"饭", "2", c.refused ? "5" : after}};
        EXPECT_EQ(order_list(w), expected);
        // A lowered quantity is stored at once; a refused "-" stores nothing new.
        EXPECT_EQ(stored(QStringLiteral("8")), expected);
        // 汤 adds 8 and 饭 adds 2 for each unit. Refused: 8 + 2 x 5 = 18, still the loaded text
        // without "元". For "00" the quantity is -1 and the amount 8 - 2 = 6元.
        expect_amount(w, c.refused ? QStringLiteral("18") : QString::number(8 + 2 * after.toInt()) + "元");
        w->Close();
    }
}

TEST_F(OrderingTest, MinusOnAnEmptyListAppendsTheLoweredCounter)
{
    add_dish(QStringLiteral("饭"), QStringLiteral("2"));
    make_order_table(QStringLiteral("8"));
    auto* w = open_window();
    query(w, QStringLiteral("8"));
    pick(w, QStringLiteral("饭"));
    set_text(w->编辑框_数量, QStringLiteral("3"));
    minus(w);
    // No row holds the dish yet, so "-" adds one with the menu price and the lowered counter, 3 -
    // 1 = 2.
    EXPECT_EQ(order_list(w), (Rows{{"饭", "2", "2"}}));
    expect_amount(w, QStringLiteral("4元"));
    EXPECT_EQ(stored(QStringLiteral("8")), (Rows{{"饭", "2", "2"}}));
}

TEST_F(OrderingTest, LoweredQuantityIsWhatTheNextOpeningShows)
{
    add_dish(QStringLiteral("鱼"), QStringLiteral("12.5"));
    make_order_table(QStringLiteral("8"));
    // Opening takes the number from here, which lets the second window below show the order
    // without a query.
    selected_seat_no = QStringLiteral("8");
    auto* w = open_window();
    query(w, QStringLiteral("8"));
    pick(w, QStringLiteral("鱼"));
    plus(w);
    plus(w);
    plus(w);
    minus(w);
    // Three up and one down leave 2, and 12.5 x 2 = 25.
    expect_amount(w, QStringLiteral("25元"));
    QTest::mouseClick(w->图形_关闭, Qt::LeftButton);
    process_events();
    ASSERT_EQ(Window::find<窗口_点餐系统>(), nullptr);

    w = open_window();
    EXPECT_EQ(order_list(w), (Rows{{"鱼", "12.5", "2"}}));
    // The reopened window sums a loaded order, so the amount has no "元".
    expect_amount(w, QStringLiteral("25"));
}

TEST_F(OrderingTest, MinusRefusesWithoutADishANumberOrAnOrderTable)
{
    add_dish(QStringLiteral("饭"), QStringLiteral("2"));
    make_order_table(QStringLiteral("8"));
    add_order_row(QStringLiteral("8"), QStringLiteral("饭"), QStringLiteral("2"), QStringLiteral("5"));
    auto* w = open_window();

    query(w, QStringLiteral("8"));
    // The counter still reads "0" here, yet this message comes and not the one about zero: the
    // missing dish is checked first.
    dialogs.expect_message(QStringLiteral("编号不能为空")); // no dish picked
    minus(w);

    pick(w, QStringLiteral("饭"));
    set_text(w->编辑框_数量, QStringLiteral("3"));
    dialogs.expect_message(QStringLiteral("餐座不存在"));
    query(w, QStringLiteral("7"));
    dialogs.expect_message(QStringLiteral("未发现餐座信息"));
    // The failed query still counts as a query of "7", so the press is refused for the missing
    // table and not for a missing query.
    minus(w);

    set_text(w->编辑框_编号, QString());
    dialogs.expect_message(QStringLiteral("餐座不存在"));
    QTest::mouseClick(w->按钮_查询, Qt::LeftButton);
    dialogs.expect_message(QStringLiteral("编号不能为空"));
    // A dish is picked by now, so the same message is raised here by the empty number.
    minus(w);

    EXPECT_EQ(w->编辑框_数量->content(), QStringLiteral("3"));
    // A query that finds no table clears the list, so the order of 8 is no longer shown although
    // it is still stored.
    EXPECT_EQ(w->超级列表框_已选餐->GetItemCount(), 0);
    EXPECT_EQ(stored(QStringLiteral("8")), (Rows{{"饭", "2", "5"}}));
}

TEST_F(OrderingTest, PlusWithoutADishOrNumberStillStores)
{
    add_dish(QStringLiteral("饭"), QStringLiteral("2"));
    make_order_table(QStringLiteral("8"));
    add_order_row(QStringLiteral("8"), QStringLiteral("饭"), QStringLiteral("2"), QStringLiteral("5"));
    auto* w = open_window();
    query(w, QStringLiteral("8"));
    // A row that reached the table behind the window's back: the store writes the list alone.
    add_order_row(QStringLiteral("8"), QStringLiteral("汤"), QStringLiteral("8"), QStringLiteral("1"));
    dialogs.expect_message(QStringLiteral("编号不能为空"));
    plus(w);
    // The message does not stop the store: the table is replaced by the list as loaded, and the 汤
    // row added later is gone.
    EXPECT_EQ(stored(QStringLiteral("8")), (Rows{{"饭", "2", "5"}}));
    // 2 x 5 from the query. Without a picked dish the amount text stays as loaded, with no "元".
    expect_amount(w, QStringLiteral("10"));

    // With an empty number the store finds no table "菜单_".
    pick(w, QStringLiteral("饭"));
    set_text(w->编辑框_编号, QString());
    dialogs.expect_message(QStringLiteral("餐座不存在"));
    QTest::mouseClick(w->按钮_查询, Qt::LeftButton);
    dialogs.expect_message(QStringLiteral("编号不能为空"));
    plus(w);
    // A store does not create a missing order table; it leaves the database as it was.
    EXPECT_FALSE(table_exists(QStringLiteral("菜单_")));
    EXPECT_EQ(w->超级列表框_已选餐->GetItemCount(), 0);
    EXPECT_EQ(stored(QStringLiteral("8")), (Rows{{"饭", "2", "5"}}));
}

TEST_F(OrderingTest, PlusForANumberWithoutOrderTableChangesOnlyTheWindow)
{
    add_dish(QStringLiteral("饭"), QStringLiteral("2"));
    auto* w = open_window();
    dialogs.expect_message(QStringLiteral("餐座不存在"));
    query(w, QStringLiteral("5"));
    expect_amount(w, QStringLiteral("0"));
    pick(w, QStringLiteral("饭"));
    plus(w); // no message: the store finds no table
    // The list and the amount change as usual, so the screen shows an order that no table holds.
    EXPECT_EQ(order_list(w), (Rows{{"饭", "2", "1"}}));
    expect_amount(w, QStringLiteral("2元"));
    EXPECT_FALSE(table_exists(QStringLiteral("菜单_5")));
}

TEST_F(OrderingTest, StoreWritesTheNamedRowsInListOrder)
{
    add_dish(QStringLiteral("饭"), QStringLiteral("2"));
    make_order_table(QStringLiteral("8"));
    add_order_row(QStringLiteral("8"), QStringLiteral("汤"), QStringLiteral("8"), QStringLiteral("1"));
    add_order_row(QStringLiteral("8"), QString(), QStringLiteral("5"), QStringLiteral("2"));
    add_order_row(QStringLiteral("8"), QStringLiteral("饭"), QStringLiteral("2"), QStringLiteral("3"));
    auto* w = open_window();
    query(w, QStringLiteral("8"));
    // 8 x 1 + 5 x 2 + 2 x 3 = 24; the row with the empty name counts.
    expect_amount(w, QStringLiteral("24"));
    pick(w, QStringLiteral("饭"));
    plus(w);
    // The row without a name stays in the list and in the amount, but is not stored.
    EXPECT_EQ(order_list(w), (Rows{{"汤", "8", "1"}, {"", "5", "2"}, {"饭", "2", "1"}}));
    // 饭 falls from 3 to 1 while the nameless row keeps its 10: 8 + 10 + 2 = 20.
    expect_amount(w, QStringLiteral("20元"));
    EXPECT_EQ(stored(QStringLiteral("8")), (Rows{{"汤", "8", "1"}, {"饭", "2", "1"}}));
}

TEST_F(OrderingTest, FailedStoreLeavesTheOldOrderWhole)
{
    add_dish(QStringLiteral("饭"), QStringLiteral("2"));
    make_order_table(QStringLiteral("8"));
    // Inserted before the trigger exists, so the row is in the table and is loaded into the list,
    // but the store cannot write it a second time.
    add_order_row(QStringLiteral("8"), QStringLiteral("坏菜"), QStringLiteral("3"), QStringLiteral("1"));
    add_order_row(QStringLiteral("8"), QStringLiteral("汤"), QStringLiteral("8"), QStringLiteral("5"));
    // The database refuses the first row the store writes, after it has emptied the table.
    exec_sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON 菜单_8 WHEN NEW.菜名称 = '坏菜' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    selected_seat_no = QStringLiteral("8");
    auto* w = open_window();
    query(w, QStringLiteral("8"));
    pick(w, QStringLiteral("饭"));
    // The screen is ahead of what is stored, and the user is told so.
    dialogs.expect_message(QStringLiteral("保存失败，订单未保存"));
    plus(w);
    EXPECT_EQ(order_list(w), (Rows{{"坏菜", "3", "1"}, {"汤", "8", "5"}, {"饭", "2", "1"}}));
    // 3 x 1 + 8 x 5 + 2 x 1 = 45, summed from the list although nothing was stored.
    expect_amount(w, QStringLiteral("45元"));
    // Both old rows are back, so emptying the table and writing the rows have to be one
    // transaction.
    EXPECT_EQ(stored(QStringLiteral("8")), (Rows{{"坏菜", "3", "1"}, {"汤", "8", "5"}}));
    dialogs.expect_message(QStringLiteral("保存失败，订单未保存"));
    minus(w);
    EXPECT_EQ(order_list(w), (Rows{{"坏菜", "3", "1"}, {"汤", "8", "5"}, {"饭", "2", "0"}}));
    // The second failure leaves the stored order just as whole as the first.
    EXPECT_EQ(stored(QStringLiteral("8")), (Rows{{"坏菜", "3", "1"}, {"汤", "8", "5"}}));

    // Once the database takes the rows again, the next store writes the whole list.
    exec_sql(QStringLiteral("DROP TRIGGER refuse"));
    // The counter stood at 0 after the "-", so this press makes the quantity 1 again.
    plus(w);
    EXPECT_EQ(stored(QStringLiteral("8")), (Rows{{"坏菜", "3", "1"}, {"汤", "8", "5"}, {"饭", "2", "1"}}));
}

TEST_F(OrderingTest, NumberReachesTheDatabaseOnlyAsOneTableName)
{
    add_dish(QStringLiteral("饭"), QStringLiteral("2"));
    make_order_table(QStringLiteral("8"));
    add_order_row(QStringLiteral("8"), QStringLiteral("汤"), QStringLiteral("8"), QStringLiteral("1"));
    const QString quoted = QStringLiteral("a\"b");
    make_order_table(quoted);
    add_order_row(quoted, QStringLiteral("鱼"), QStringLiteral("9"), QStringLiteral("1"));
    // A row whose loss would reveal that a DROP TABLE inside a number had been run.
    insert_row(QStringLiteral("座子"), {QByteArray(), QStringLiteral("窗边"), QStringLiteral("8")});
    auto* w = open_window();

    // Each text would mean more than a name if it were pasted into a statement: a closed quote
    // with a second statement, a condition, a bracketed name, a bare second statement and a
    // comment sign.
    const QStringList hostile{QStringLiteral("8\"; DROP TABLE 座子; --"), QStringLiteral("8\" OR 1=1 --"),
                              QStringLiteral("[8]"), QStringLiteral("8; DELETE FROM 菜单_8"),
                              QStringLiteral("8' --")};
    pick(w, QStringLiteral("饭"));
    for (const QString& number : hostile) {
        SCOPED_TRACE(number.toStdString());
        dialogs.expect_message(QStringLiteral("餐座不存在"));
        query(w, number);
        // Silent, because there is no such table: the press changes the window only. The dish
        // picked before the loop stays picked through the queries.
        plus(w);
    }
    EXPECT_EQ(rows(QStringLiteral("座子")).size(), 1);
    EXPECT_EQ(stored(QStringLiteral("8")), (Rows{{"汤", "8", "1"}}));

    // A number holding a quote opens the table of exactly that name.
    query(w, quoted);
    EXPECT_EQ(order_list(w), (Rows{{"鱼", "9", "1"}}));
    // The loop has stepped the counter five times; set back to "0", it gives the new row a
    // quantity of 1.
    set_text(w->编辑框_数量, QStringLiteral("0"));
    plus(w);
    EXPECT_EQ(stored(quoted), (Rows{{"鱼", "9", "1"}, {"饭", "2", "1"}}));
    // The order of the plain number 8 is untouched by the store under the quoted one.
    EXPECT_EQ(stored(QStringLiteral("8")), (Rows{{"汤", "8", "1"}}));
}

TEST_F(OrderingTest, HeaderClosesAndDragsTheWindow)
{
    auto* w = open_window();
    QTest::mousePress(w->图片框3, Qt::LeftButton, {}, QPoint(300, 20));
    EXPECT_TRUE(w->following_pointer());
    // Released at the point of the press, so the drag ends without a move.
    QTest::mouseRelease(w->图片框3, Qt::LeftButton, {}, QPoint(300, 20));
    const QSize size = w->size();
    QTest::mouseClick(w->图形_放大, Qt::LeftButton);
    QTest::mouseClick(w->图形_关闭6, Qt::LeftButton);
    // Clicks on 图形_放大 and 图形_关闭6 neither resize nor close the window; only 图形_关闭 below closes it.
    EXPECT_EQ(w->size(), size);
    QTest::mouseClick(w->图形_关闭, Qt::LeftButton);
    process_events();
    EXPECT_EQ(Window::find<窗口_点餐系统>(), nullptr);
}

// The amount rules at the ends of the 32-bit range, where the running amount is held.
TEST(OrderTotalTest, AmountsAreHeldToThe32BitRange)
{
    struct Case {
        const char* name;
        QList<OrderLine> lines;
        // Cuts the running amount after adding each line.
        int32_t loaded; // as "查询" and the opening sum
        // Cuts each product before adding it.
        int32_t summed; // as "+" and "-" sum
    };
    const QString max = QStringLiteral("2147483647");
    const QList<Case> cases{
        {"fractions", {{"a", "12.5", "1"}, {"b", "12.5", "1"}}, 24, 24},
        {"cut before or after the adding", {{"a", "1", "1"}, {"b", "-0.5", "1"}}, 0, 1},
        {"one product past the range", {{"a", "99999999999", "1"}}, INT32_MAX, INT32_MAX},
        {"two lines past the range", {{"a", max, "1"}, {"b", max, "1"}}, INT32_MAX, INT32_MAX},
        {"held, then lowered", {{"a", max, "1"}, {"b", max, "1"}, {"c", "-1", "1"}}, INT32_MAX - 1, INT32_MAX - 1},
        {"below the range", {{"a", "-3000000000", "1"}, {"b", "-1", "1"}}, INT32_MIN, INT32_MIN},
        {"a product past every double", {{"a", "1" + QString(400, '0'), "1" + QString(400, '0')}}, INT32_MAX,
         INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loaded_order_total(c.lines), c.loaded);
        EXPECT_EQ(sum_order_total(c.lines), c.summed);
    }
}

// The amount kept beside the lines stays the walked sum through presses that carry an order past
// the ends of the range and back, where the walked sum was held on the way.
TEST(OrderTotalTest, KeptAmountFollowsEveryChange)
{
    const QString max = QStringLiteral("2147483647");
    struct Case {
        const char* name;
        QList<OrderLine> lines;
        // The row is an index into `lines`; the text replaces that line's quantity and is not
        // added to it.
        QList<std::pair<qsizetype, QString>> presses; // row, new quantity
        int32_t last;
    };
    // In "small order" 12.5 x 3 is cut to 37, and b goes from 3 to 0 and then to -12, giving 25.
    // In "held, then lowered" the walk is held at the maximum after b, so c at -3 gives the
    // maximum less 3; adding everything first and holding afterwards would give the maximum less
    // 2.
    const QList<Case> cases{
        {"small order", {{"a", "12.5", "2"}, {"b", "3", "1"}}, {{0, "3"}, {1, "0"}, {1, "-4"}}, 37 - 12},
        {"past the top and back", {{"a", max, "0"}, {"b", max, "1"}, {"c", "-5", "1"}},
         {{0, "1"}, {0, "0"}, {1, "0"}}, -5},
        {"held, then lowered", {{"a", max, "1"}, {"b", "1", "1"}, {"c", "-1", "0"}}, {{2, "1"}, {2, "3"}},
         INT32_MAX - 3},
        {"below the bottom", {{"a", "-3000000000", "1"}, {"b", "-1", "1"}}, {{1, "2"}, {0, "0"}}, -2},
        {"a product past every double", {{"a", "1" + QString(400, '0'), "1"}, {"b", "1", "1"}},
         {{0, "1" + QString(400, '0')}, {0, "0"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderLines order;
        for (const OrderLine& line : c.lines) {
            order.append(line);
            // Compared after each single append, so a wrong step shows at the line that causes it.
            EXPECT_EQ(order.summed_total(), sum_order_total(order.lines()));
        }
        for (const auto& [row, quantity] : c.presses) {
            order.set_quantity(row, quantity);
            // Lowering a quantity must also undo a hold: the kept amount has to equal a fresh walk
            // over the lines, not the old held amount less a difference.
            EXPECT_EQ(order.summed_total(), sum_order_total(order.lines()));
        }
        // A worked result of its own, in case the kept sum and the walked sum go wrong in the same
        // way.
        EXPECT_EQ(order.summed_total(), c.last);
        order.clear();
        // Clearing has to reset the kept amount along with the lines, or the next order would
        // start from the old one.
        EXPECT_EQ(order.summed_total(), 0);
    }
}

} // namespace
