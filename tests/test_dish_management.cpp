/*
 * Drives the dish list window with simulated mouse clicks and menu actions, then compares its
 * list, its labels and the stored table. Most tests insert their rows first, since loading the
 * window fills the list, and queue the answers to pop-ups and message boxes before the step that
 * raises them. Two program-wide names carry a choice between handlers: a left click sets
 * selected_dish_name, which deleting uses, and a right click sets context_dish_name, which
 * modifying uses. Both hold a name rather than a row, so dishes that share a name cannot be told
 * apart.
 */
#include <QTest>

#include "app/program_values.h"
#include "dishes/窗口_分类设置.h"
#include "dishes/窗口_菜品修改.h"
#include "dishes/窗口_菜品添加.h"
#include "dishes/窗口_菜品管理.h"
#include "harness.h"

namespace {

class DishManagementTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Must be set before a window is loaded, so that the window opens this test's own
        // database.
        db_path = database_file();
    }

    void add_dish(const QByteArray& picture, const QString& name, const QString& price = QStringLiteral("10"),
                  const QString& type = QStringLiteral("中"))
    {
        // Values go in by column position: picture, name, price, an unset fourth column, type,
        // category. The checks on row[1] and left[0][2] rely on this order.
        insert_row(QStringLiteral("菜谱"), {picture, name, price, QVariant(), type, QStringLiteral("热菜")});
    }

    QStringList captions(ListView* list)
    {
        QStringList texts;
        for (int i = 0; i < list->GetItemCount(); ++i) texts << list->GetItemText(i);
        return texts;
    }

    QStringList stored_names()
    {
        QStringList names;
        for (const QVariantList& row : rows(QStringLiteral("菜谱"))) names << row[1].toString();
        return names;
    }

    QPoint item_centre(ListView* list, int row)
    {
        // item_rect is in the list's coordinates but the click is sent to the viewport inside it,
        // so the point has to be translated.
        return list->view()->viewport()->mapFrom(list, list->item_rect(row).center());
    }

    void left_click_item(ListView* list, int row)
    {
        // The rectangle stays empty until the item is laid out. This keeps events running until
        // then, because the centre of an empty rectangle would not hit the row.
        QTRY_VERIFY(!list->item_rect(row).isEmpty());
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, item_centre(list, row));
    }

    // Queue the pop-up's answer first: the click returns only after the menu.
    void right_click_item(ListView* list, int row)
    {
        QTRY_VERIFY(!list->item_rect(row).isEmpty());
        QTest::mouseClick(list->view()->viewport(), Qt::RightButton, {}, item_centre(list, row));
    }

    void run_menu_item(QAction* item)
    {
        // Triggering the action skips the menu itself, so no pop-up answer is queued for it, only
        // the messages that the handler raises.
        item->trigger();
        process_events();
    }
};

TEST_F(DishManagementTest, OpensWithItsTitlePlaceAndMenu)
{
    auto* w = Window::Load<窗口_菜品管理>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("禾砚菜品管理"));
    EXPECT_EQ(w->size(), QSize(888, 546));
    EXPECT_EQ(w->pos(), QPoint(50, 50));
    EXPECT_EQ(w->分组框1->title(), QStringLiteral("菜品基本属性"));
    EXPECT_EQ(w->菜单->title(), QStringLiteral("菜单"));
    QStringList items;
    for (QAction* action : w->菜单->actions()) items << action->text();
    EXPECT_EQ(items, QStringList({"添加菜品", "删除菜品", "修改菜品"}));
    EXPECT_EQ(w->超级列表框1->GetItemCount(), 0);
}

TEST_F(DishManagementTest, ListsEveryRowInTableOrderWithItsOwnPicture)
{
    // The empty picture in the middle must not shift the pictures of the rows after it.
    add_dish(png_bytes(100, 100, Qt::red), QStringLiteral("鱼香肉丝"));
    add_dish({}, QStringLiteral("白饭"));
    add_dish(png_bytes(100, 100, Qt::green), QStringLiteral(" 汤 "));
    // Quotes and a bar would show up any place that pastes names into SQL or into a delimited
    // string.
    add_dish(png_bytes(100, 100, Qt::blue), QStringLiteral("a'|\"b"));
    auto* w = Window::Load<窗口_菜品管理>();
    ListView* list = w->超级列表框1;
    EXPECT_EQ(captions(list), QStringList({"鱼香肉丝", "白饭", " 汤 ", "a'|\"b"}));
    ASSERT_EQ(list->image_group().pictures.size(), 4);
    EXPECT_EQ(list->image_group().size, QSize(100, 100));
    // Image index equals row even past the dish without a picture: row 3 keeps index 3, where
    // skipping the empty picture would give it 2.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list->item_image_index(i), i);
    EXPECT_TRUE(list->item_picture(1).isNull());
    // Row 1 is left out because its picture is null, as checked above.
    const QList<std::pair<int, QColor>> shown{{0, Qt::red}, {2, Qt::green}, {3, Qt::blue}};
    for (const auto& [row, colour] : shown) {
        const QImage picture = list->item_picture(row);
        ASSERT_FALSE(picture.isNull()) << row;
        EXPECT_EQ(picture.pixelColor(50, 50), colour) << row;
    }
}

TEST_F(DishManagementTest, MissingDatabaseOrTableLeavesTheListEmptyWithoutMessage)
{
    // The table goes first while the file still exists, then the file itself. No message is queued
    // for either load.
    exec_sql(QStringLiteral("DROP TABLE 菜谱"));
    EXPECT_EQ(Window::Load<窗口_菜品管理>()->超级列表框1->GetItemCount(), 0);
    remove_database();
    EXPECT_EQ(Window::Load<窗口_菜品管理>()->超级列表框1->GetItemCount(), 0);
}

TEST_F(DishManagementTest, SelectingShowsTheDishAsStored)
{
    const QByteArray picture = png_bytes(100, 100, Qt::yellow);
    add_dish({}, QStringLiteral("白饭"), QStringLiteral("2"), QStringLiteral("小"));
    add_dish(picture, QStringLiteral("红烧肉"), QStringLiteral("38.50"), QStringLiteral("大"));
    add_dish({}, QStringLiteral("免费汤"), QString(), QStringLiteral("中"));
    auto* w = Window::Load<窗口_菜品管理>();
    left_click_item(w->超级列表框1, 1);
    EXPECT_EQ(selected_dish_name, QStringLiteral("红烧肉"));
    EXPECT_EQ(w->透明_名称->caption(), QStringLiteral("红烧肉"));
    // The price is stored as text, so 38.50 keeps its final zero and only gains the unit.
    EXPECT_EQ(w->透明_价格->caption(), QStringLiteral("38.50元"));
    EXPECT_EQ(w->透明_类型->caption(), QStringLiteral("大"));
    EXPECT_EQ(w->图片框_菜图->picture(), picture);

    left_click_item(w->超级列表框1, 2);
    // An unset price leaves the unit alone, and a dish without a picture must clear the one shown
    // for the dish before it.
    EXPECT_EQ(w->透明_价格->caption(), QStringLiteral("元"));
    EXPECT_EQ(w->图片框_菜图->picture(), QByteArray());
}

TEST_F(DishManagementTest, TwoDishesOfOneNameShowAndDeleteTheFirstRowOnly)
{
    add_dish({}, QStringLiteral("饺子"), QStringLiteral("15"));
    add_dish({}, QStringLiteral("饺子"), QStringLiteral("20"));
    auto* w = Window::Load<窗口_菜品管理>();
    EXPECT_EQ(captions(w->超级列表框1), QStringList({"饺子", "饺子"}));
    // The second row is clicked, but the details are those of the first row with that name, hence
    // 15 and not 20.
    left_click_item(w->超级列表框1, 1);
    EXPECT_EQ(w->透明_价格->caption(), QStringLiteral("15元"));

    dialogs.expect_question(QStringLiteral("是否确认删除此[饺子]吗"), IDOK);
    dialogs.expect_message(QStringLiteral("删除成功"));
    run_menu_item(w->菜单项_删除菜品);
    const QList<QVariantList> left = rows(QStringLiteral("菜谱"));
    ASSERT_EQ(left.size(), 1);
    // Deleting goes by name too and takes the first match only, so the dish at 20 survives
    // although it was the one clicked.
    EXPECT_EQ(left[0][2].toString(), QStringLiteral("20"));
    EXPECT_EQ(captions(w->超级列表框1), QStringList({"饺子"}));
}

TEST_F(DishManagementTest, DeleteFromThePopUpAfterOkRebuildsTheList)
{
    add_dish(png_bytes(100, 100, Qt::red), QStringLiteral("甲"));
    add_dish(png_bytes(100, 100, Qt::green), QStringLiteral("乙"));
    add_dish(png_bytes(100, 100, Qt::blue), QStringLiteral("丙"));
    auto* w = Window::Load<窗口_菜品管理>();
    ListView* list = w->超级列表框1;
    left_click_item(list, 1);

    // Answers are queued in the order they are needed: the menu choice, the confirmation, then the
    // report.
    dialogs.expect_popup(QStringLiteral("删除菜品"));
    dialogs.expect_question(QStringLiteral("是否确认删除此[乙]吗"), IDOK);
    dialogs.expect_message(QStringLiteral("删除成功"));
    right_click_item(list, 1);
    process_events();
    EXPECT_EQ(stored_names(), QStringList({"甲", "丙"}));
    EXPECT_EQ(captions(list), QStringList({"甲", "丙"}));
    // Once 乙 is gone, row 1 is 丙 and must show its blue, not the green that stood there before.
    EXPECT_EQ(list->item_picture(1).pixelColor(50, 50), QColor(Qt::blue));
    // The details and the selected name still tell of the deleted dish.
    EXPECT_EQ(w->透明_名称->caption(), QStringLiteral("乙"));
    EXPECT_EQ(selected_dish_name, QStringLiteral("乙"));

    // A second delete finds no such row and asks nothing.
    run_menu_item(w->菜单项_删除菜品);
    EXPECT_EQ(stored_names(), QStringList({"甲", "丙"}));
}

TEST_F(DishManagementTest, CancelDeletesNothing)
{
    add_dish({}, QStringLiteral("甲"));
    add_dish({}, QStringLiteral("乙"));
    auto* w = Window::Load<窗口_菜品管理>();
    left_click_item(w->超级列表框1, 0);
    // Only the question is queued, as no success message follows a cancel.
    dialogs.expect_question(QStringLiteral("是否确认删除此[甲]吗"), IDCANCEL);
    run_menu_item(w->菜单项_删除菜品);
    EXPECT_EQ(stored_names(), QStringList({"甲", "乙"}));
    EXPECT_EQ(captions(w->超级列表框1), QStringList({"甲", "乙"}));
}

TEST_F(DishManagementTest, DeleteBeforeAnySelectionFindsOnlyAnUnnamedDish)
{
    add_dish({}, QStringLiteral("甲"));
    auto* w = Window::Load<窗口_菜品管理>();
    // The list gains focus as the window comes up; that picks no dish.
    process_events();
    EXPECT_EQ(selected_dish_name, QString());
    EXPECT_EQ(w->透明_名称->caption(), QString());
    run_menu_item(w->菜单项_删除菜品);
    EXPECT_EQ(stored_names(), QStringList({"甲"}));

    // This dish has no name, so the still empty selected name now matches it and the question
    // shows empty brackets. It is added after the window has loaded, so the delete has to find it
    // in the table.
    add_dish({}, QString());
    dialogs.expect_question(QStringLiteral("是否确认删除此[]吗"), IDOK);
    dialogs.expect_message(QStringLiteral("删除成功"));
    run_menu_item(w->菜单项_删除菜品);
    EXPECT_EQ(stored_names(), QStringList({"甲"}));
}

TEST_F(DishManagementTest, ModifyOpensOnlyForARightClickedDish)
{
    add_dish({}, QStringLiteral("甲"), QStringLiteral("9"));
    auto* w = Window::Load<窗口_菜品管理>();
    // Nothing has been right-clicked yet, so the context name is empty and no window opens.
    run_menu_item(w->菜单项_修改菜品);
    EXPECT_EQ(Window::find<窗口_菜品修改>(), nullptr);

    // A right click beside every item records the empty caption.
    dialogs.expect_popup(QStringLiteral("修改菜品"));
    QWidget* viewport = w->超级列表框1->view()->viewport();
    // Five pixels in from the bottom right corner lies clear of the only item. The pop-up still
    // appears there.
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(viewport->width() - 5, viewport->height() - 5));
    process_events();
    EXPECT_EQ(context_dish_name, QString());
    EXPECT_EQ(Window::find<窗口_菜品修改>(), nullptr);

    dialogs.expect_popup(QStringLiteral("修改菜品"));
    right_click_item(w->超级列表框1, 0);
    process_events();
    EXPECT_EQ(context_dish_name, QStringLiteral("甲"));
    auto* modify = Window::find<窗口_菜品修改>();
    ASSERT_NE(modify, nullptr);
    EXPECT_EQ(modify->编辑框_价格->content(), QStringLiteral("9"));
}

TEST_F(DishManagementTest, ContextNameOutlivesTheWindow)
{
    add_dish({}, QStringLiteral("甲"));
    auto* w = Window::Load<窗口_菜品管理>();
    // The menu is left without a choice; the right click alone records the name.
    dialogs.expect_popup(QString());
    right_click_item(w->超级列表框1, 0);
    process_events();
    w->Close();
    process_events();

    auto* again = Window::Load<窗口_菜品管理>();
    // No right click happens in the new window. The name recorded through the closed one still
    // decides which dish is opened.
    run_menu_item(again->菜单项_修改菜品);
    auto* modify = Window::find<窗口_菜品修改>();
    ASSERT_NE(modify, nullptr);
    EXPECT_EQ(modify->编辑框_名称->content(), QStringLiteral("甲"));
}

TEST_F(DishManagementTest, ImageButtonsAndMenuOpenTheirWindows)
{
    auto* w = Window::Load<窗口_菜品管理>();
    QTest::mouseClick(w->图形按钮1, Qt::LeftButton);
    EXPECT_NE(Window::find<窗口_菜品添加>(), nullptr);
    // Closed first, so that the next search can only find a window opened by the menu item.
    Window::find<窗口_菜品添加>()->Close();
    process_events();

    run_menu_item(w->菜单项_添加菜品);
    EXPECT_NE(Window::find<窗口_菜品添加>(), nullptr);

    QTest::mouseClick(w->图形按钮2, Qt::LeftButton);
    EXPECT_NE(Window::find<窗口_分类设置>(), nullptr);
}

TEST_F(DishManagementTest, CloseImageClosesThisWindowAndReopeningFillsTheList)
{
    add_dish({}, QStringLiteral("甲"));
    auto* other = Window::Load<窗口_菜品添加>(); // another window that must stay open
    auto* w = Window::Load<窗口_菜品管理>();
    QTest::mouseClick(w->图形_关闭, Qt::LeftButton);
    process_events();
    EXPECT_EQ(Window::find<窗口_菜品管理>(), nullptr);
    EXPECT_EQ(Window::find<窗口_菜品添加>(), other);
    // A newly loaded window reads the table again, so the dish is listed once more.
    EXPECT_EQ(captions(Window::Load<窗口_菜品管理>()->超级列表框1), QStringList({"甲"}));
}

TEST_F(DishManagementTest, PressOnTheHeaderDragsTheWindowButNotOnItsButtons)
{
    auto* w = Window::Load<窗口_菜品管理>();
    const QPoint start = w->pos();
    QTest::mousePress(w->图形按钮1, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(w->following_pointer());
    // Releasing inside the button completes a click, so its handler runs before the header is
    // tried.
    QTest::mouseRelease(w->图形按钮1, Qt::LeftButton, {}, QPoint(10, 10));
    process_events();

    QTest::mousePress(w->图片框_头部, Qt::LeftButton, {}, QPoint(500, 40));
    EXPECT_TRUE(w->following_pointer());
    QTest::mouseMove(w->图片框_头部, QPoint(530, 60));
    // The pointer goes from (500, 40) to (530, 60) on the header, so the window must shift by the
    // same 30 and 20 pixels.
    EXPECT_EQ(w->pos(), start + QPoint(30, 20));
    QTest::mouseRelease(w->图片框_头部, Qt::LeftButton, {}, QPoint(530, 60));
    EXPECT_FALSE(w->following_pointer());
}

} // namespace
