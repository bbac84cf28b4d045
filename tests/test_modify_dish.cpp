/*
 * Drives the dish editing window with mouse and key events and checks the 菜谱 row, the window's own
 * boxes and the list of the management window behind it. A test seeds rows, right-clicks one in
 * the management list to open the editor, changes boxes and presses save; popups, file choices and
 * messages are queued on `dialogs` before the click that raises them. The save finds its row by
 * the name in context_dish_name, which the right click fills, so a rename cuts the open window off
 * from its row. After a save the list and modify_image_group are rebuilt from the table.
 */
#include <QTest>

#include "app/program_values.h"
#include "dishes/窗口_菜品修改.h"
#include "dishes/窗口_菜品管理.h"
#include "harness.h"

namespace {

// One text serves several refusals: a wrong width or height, bytes that are no picture, and a
// cancelled file choice.
const QString kSizeMessage = QStringLiteral("很抱歉图片尺寸不能超过（100*100）请修改图片");

class ModifyDishTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The windows reach the database through db_path; a test that needs it out of reach points
        // this value elsewhere for a while.
        db_path = database_file();
    }

    // Tests index stored rows by this column order: 0 picture, 1 name, 2 price, 3 remark, 4 type,
    // 5 category. Columns 3 and 5 get fixed texts, so a save that touched them would show.
    void add_dish(const QByteArray& picture, const QString& name, const QString& price, const QString& type)
    {
        insert_row(QStringLiteral("菜谱"), {picture, name, price, QStringLiteral("备注"), type, QStringLiteral("热菜")});
    }

    // Looked up afresh on each call and dereferenced at once, so the management window must be
    // open.
    ListView* dish_list() { return Window::find<窗口_菜品管理>()->超级列表框1; }

    QStringList list_captions()
    {
        QStringList texts;
        for (int i = 0; i < dish_list()->GetItemCount(); ++i) texts << dish_list()->GetItemText(i);
        return texts;
    }

    // Opens the dish management window, right-clicks the dish at `row` and chooses "修改菜品".
    窗口_菜品修改* open_for_row(int row)
    {
        auto* manage = Window::Load<窗口_菜品管理>();
        ListView* list = manage->超级列表框1;
        // On failure QTRY_VERIFY leaves its function with a bare return, which a function
        // returning a pointer cannot contain; the lambda gives it a void one. A failed wait
        // therefore ends only the lambda, and the code below still runs.
        [&] { QTRY_VERIFY(!list->item_rect(row).isEmpty()); }();
        QWidget* viewport = list->view()->viewport();
        dialogs.expect_popup(QStringLiteral("修改菜品"));
        // item_rect is in the coordinates of the list, while the click goes to the viewport inside
        // it, hence the mapping.
        QTest::mouseClick(viewport, Qt::RightButton, {}, viewport->mapFrom(list, list->item_rect(row).center()));
        process_events();
        return Window::find<窗口_菜品修改>();
    }

    void pick(窗口_菜品修改* w, const QString& path, const QString& refusal = {})
    {
        dialogs.expect_file(path);
        // The choice comes first and the refusal second, in the order in which the one click below
        // raises them.
        if (!refusal.isEmpty()) dialogs.expect_message(refusal);
        QTest::mouseClick(w->按钮1, Qt::LeftButton);
    }

    // Clears through the keyboard, so the box sees ordinary edits; an empty `text` leaves it
    // empty.
    void retype(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        type_text(box, text);
    }

    // An empty `message` queues nothing and stands for a press that is to stay silent.
    void press_save(窗口_菜品修改* w, const QString& message)
    {
        if (!message.isEmpty()) dialogs.expect_message(message);
        QTest::mouseClick(w->按钮2, Qt::LeftButton);
    }
};

TEST_F(ModifyDishTest, LoadsTheRightClickedDish)
{
    const QByteArray picture = png_bytes(100, 100, Qt::yellow);
    add_dish(png_bytes(100, 100), QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("小"));
    add_dish(picture, QStringLiteral("乙"), QStringLiteral("22.0"), QStringLiteral("大"));
    // The second of two rows is opened, so loading simply the first row would fail. The price
    // "22.0" must come back as that text, not as 22.
    auto* w = open_for_row(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("禾砚修改菜品"));
    EXPECT_EQ(w->size(), QSize(481, 312));
    EXPECT_EQ(w->透明标签4->caption(), QStringLiteral("窗口_菜品修改"));
    EXPECT_EQ(w->编辑框_名称->content(), QStringLiteral("乙"));
    EXPECT_EQ(w->编辑框_价格->content(), QStringLiteral("22.0"));
    EXPECT_EQ(w->组合框_类型->content(), QStringLiteral("大"));
    EXPECT_EQ(w->图片框_菜品图片->picture(), picture);
}

TEST_F(ModifyDishTest, ATypeOutsideTheItemsIsShownAndWrittenBack)
{
    // "特大" is not among the items of the combo box. Saving has to write the shown text, since no
    // item index stands for it.
    add_dish({}, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("特大"));
    auto* w = open_for_row(0);
    EXPECT_EQ(w->组合框_类型->content(), QStringLiteral("特大"));
    press_save(w, QStringLiteral("修改成功"));
    EXPECT_EQ(rows(QStringLiteral("菜谱"))[0][4].toString(), QStringLiteral("特大"));
}

TEST_F(ModifyDishTest, SavingWithoutChangesWritesTheSameValuesAndRebuildsTheList)
{
    const QByteArray red = png_bytes(100, 100, Qt::red);
    const QByteArray blue = png_bytes(100, 100, Qt::blue);
    add_dish(red, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("小"));
    add_dish(blue, QStringLiteral("乙"), QStringLiteral("2"), QStringLiteral("中"));
    const QList<QVariantList> before = rows(QStringLiteral("菜谱"));
    auto* w = open_for_row(0);
    add_dish({}, QStringLiteral("丙"), QStringLiteral("3"), QStringLiteral("大")); // shows after the rebuild
    press_save(w, QStringLiteral("修改成功"));
    const QList<QVariantList> after = rows(QStringLiteral("菜谱"));
    // Only the first two rows are compared, because 丙 was inserted after `before` was taken.
    EXPECT_EQ(after.mid(0, 2), before);
    EXPECT_EQ(list_captions(), QStringList({"甲", "乙", "丙"}));
    // One entry for each row in row order, with an empty one for the dish without a picture, keeps
    // picture indexes equal to row indexes.
    EXPECT_EQ(modify_image_group.pictures, QList<QByteArray>({red, blue, QByteArray()}));
    EXPECT_EQ(dish_list()->image_group().pictures, modify_image_group.pictures);
}

TEST_F(ModifyDishTest, ARenameShowsInTheListAndASecondSaveFindsNoRow)
{
    add_dish({}, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("小"));
    add_dish({}, QStringLiteral("乙"), QStringLiteral("2"), QStringLiteral("中"));
    auto* w = open_for_row(0);
    // The quotes and the bar must arrive as plain characters; the single quote would end a text
    // literal in SQL put together by hand.
    retype(w->编辑框_名称, QStringLiteral("甲'改\"|"));
    retype(w->编辑框_价格, QStringLiteral("十元"));
    // Index 2 is "大", as the stored type below confirms.
    w->组合框_类型->set_current_index(2);
    press_save(w, QStringLiteral("修改成功"));
    QList<QVariantList> stored = rows(QStringLiteral("菜谱"));
    EXPECT_EQ(stored[0][1].toString(), QStringLiteral("甲'改\"|"));
    EXPECT_EQ(stored[0][2].toString(), QStringLiteral("十元"));
    EXPECT_EQ(stored[0][4].toString(), QStringLiteral("大"));
    // Category and column 3 are none of this window's business.
    EXPECT_EQ(stored[0][3].toString(), QStringLiteral("备注"));
    EXPECT_EQ(stored[0][5].toString(), QStringLiteral("热菜"));
    EXPECT_EQ(list_captions(), QStringList({"甲'改\"|", "乙"}));
    // The rename leaves the remembered name alone, which is why the second save below matches no
    // row.
    EXPECT_EQ(context_dish_name, QStringLiteral("甲"));

    // The window still looks for the old name: nothing written, nothing said, list rebuilt.
    retype(w->编辑框_价格, QStringLiteral("99"));
    // A witness for the rebuild: the second save changes no row, so without 丙 a list that was not
    // rebuilt would look the same.
    add_dish({}, QStringLiteral("丙"), QStringLiteral("3"), QStringLiteral("大"));
    press_save(w, {});
    stored = rows(QStringLiteral("菜谱"));
    EXPECT_EQ(stored[0][2].toString(), QStringLiteral("十元"));
    EXPECT_EQ(list_captions(), QStringList({"甲'改\"|", "乙", "丙"}));
}

TEST_F(ModifyDishTest, EachSaveShowsThePictureJustSavedAndTheOthersTheirOwn)
{
    add_dish(png_bytes(100, 100, Qt::red), QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("小"));
    add_dish({}, QStringLiteral("乙"), QStringLiteral("2"), QStringLiteral("中"));
    add_dish(png_bytes(100, 100, Qt::blue), QStringLiteral("丙"), QStringLiteral("3"), QStringLiteral("大"));
    auto* w = open_for_row(1);
    // Two rounds with different colours: a picture left over from the first save would still be
    // green in the second.
    for (const QColor colour : {QColor(Qt::green), QColor(Qt::magenta)}) {
        // Both rounds use the same file name with new content, so the file has to be read again
        // each time.
        pick(w, write_file("new.png", png_bytes(100, 100, colour)));
        press_save(w, QStringLiteral("修改成功"));
        ListView* list = dish_list();
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->item_picture(0).pixelColor(50, 50), QColor(Qt::red));
        EXPECT_EQ(list->item_picture(1).pixelColor(50, 50), colour);
        EXPECT_EQ(list->item_picture(2).pixelColor(50, 50), QColor(Qt::blue));
    }
}

TEST_F(ModifyDishTest, ARefusedPictureKeepsTheEarlierOneForTheSave)
{
    const QByteArray stored_picture = png_bytes(100, 100, Qt::cyan);
    add_dish(stored_picture, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("小"));
    auto* w = open_for_row(0);
    // Width and height must both be exactly 100: the first three cases miss by one pixel in one
    // direction, and 64x64 and 200x200 are square but wrong. The last has a picture's name without
    // a picture's bytes.
    const QList<std::pair<const char*, QByteArray>> refused{{"99x100.png", png_bytes(99, 100)},
                                                            {"100x101.png", png_bytes(100, 101)},
                                                            {"100x99.png", png_bytes(100, 99)},
                                                            {"64x64.png", png_bytes(64, 64)},
                                                            {"200x200.png", png_bytes(200, 200)},
                                                            {"text.png", QByteArray("not a picture")}};
    for (const auto& [name, bytes] : refused) {
        SCOPED_TRACE(name);
        pick(w, write_file(name, bytes), kSizeMessage);
        EXPECT_EQ(w->图片框_菜品图片->picture(), stored_picture);
    }
    dialogs.expect_file_cancelled();
    dialogs.expect_message(kSizeMessage);
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    EXPECT_EQ(w->图片框_菜品图片->picture(), stored_picture);
    press_save(w, QStringLiteral("修改成功"));
    // After all the refusals the save writes the picture that was loaded, byte for byte.
    EXPECT_EQ(rows(QStringLiteral("菜谱"))[0][0].toByteArray(), stored_picture);

    // A JPEG is stored as the bytes of the file, not converted to PNG.
    const QByteArray accepted = jpeg_bytes(100, 100);
    pick(w, write_file("ok.jpg", accepted));
    press_save(w, QStringLiteral("修改成功"));
    EXPECT_EQ(rows(QStringLiteral("菜谱"))[0][0].toByteArray(), accepted);
}

TEST_F(ModifyDishTest, AnEmptyNameIsWrittenAndListedEmpty)
{
    add_dish({}, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("小"));
    auto* w = open_for_row(0);
    retype(w->编辑框_名称, QString());
    // A choice in 组合框_类型1 does not reach the row: column 5 is still "热菜" after the save.
    w->组合框_类型1->set_current_index(2);
    press_save(w, QStringLiteral("修改成功"));
    const QList<QVariantList> stored = rows(QStringLiteral("菜谱"));
    EXPECT_EQ(stored[0][1].toString(), QString());
    EXPECT_EQ(stored[0][5].toString(), QStringLiteral("热菜"));
    // The list keeps one item with an empty caption; the row is not left out.
    EXPECT_EQ(list_captions(), QStringList({QString()}));
}

TEST_F(ModifyDishTest, ARefusedRowIsAFailureAndStaysAsItWas)
{
    add_dish({}, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("小"));
    // The trigger aborts updates but not reads, so the window loads normally and only the save
    // fails.
    exec_sql(QStringLiteral("CREATE TRIGGER keep BEFORE UPDATE ON 菜谱 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    const QList<QVariantList> before = rows(QStringLiteral("菜谱"));
    auto* w = open_for_row(0);
    retype(w->编辑框_价格, QStringLiteral("5"));
    press_save(w, QStringLiteral("修改失败"));
    EXPECT_EQ(rows(QStringLiteral("菜谱")), before);
}

TEST_F(ModifyDishTest, APartlyWritableRowIsNotHalfSaved)
{
    // Without the type column the fourth write fails; the other three must not be stored alone.
    exec_sql(QStringLiteral("DROP TABLE 菜谱"));
    // Four columns are enough for the window and the list to load the dish, so the failure comes
    // only with the save.
    exec_sql(QStringLiteral("CREATE TABLE 菜谱 (菜品图片 BLOB, 菜品名称 TEXT, 菜品价格 TEXT, 字段3 TEXT)"));
    exec_sql(QStringLiteral("INSERT INTO 菜谱 VALUES (x'', '甲', '1', NULL)"));
    const QList<QVariantList> before = rows(QStringLiteral("菜谱"));
    auto* w = open_for_row(0);
    // The name is changed so that a partial save would be visible as "乙" in the table and in the
    // list.
    retype(w->编辑框_名称, QStringLiteral("乙"));
    press_save(w, QStringLiteral("修改失败"));
    EXPECT_EQ(rows(QStringLiteral("菜谱")), before);
    EXPECT_EQ(list_captions(), QStringList({"甲"}));
}

TEST_F(ModifyDishTest, WithoutTheDatabaseNothingIsLoadedOrWritten)
{
    add_dish({}, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("小"));
    Window::Load<窗口_菜品管理>();
    // Stands in for the right click, since the editing window is loaded directly here.
    context_dish_name = QStringLiteral("甲");
    const QString kept = db_path;
    db_path = run_dir() + "/elsewhere.mdb";
    auto* w = Window::Load<窗口_菜品修改>();
    EXPECT_EQ(w->编辑框_名称->content(), QString());
    EXPECT_TRUE(w->图片框_菜品图片->picture().isEmpty());
    // The path is valid again before the press, yet the window that loaded nothing still writes
    // nothing.
    db_path = kept;
    type_text(w->编辑框_名称, QStringLiteral("乙"));
    press_save(w, {});
    EXPECT_EQ(rows(QStringLiteral("菜谱"))[0][1].toString(), QStringLiteral("甲"));
    EXPECT_EQ(list_captions(), QStringList()) << "the rebuild clears the list and cannot fill it";
}

TEST_F(ModifyDishTest, HeaderClosesAndDragsTheWindow)
{
    add_dish({}, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("小"));
    auto* w = open_for_row(0);
    const QPoint start = w->pos();
    QTest::mousePress(w->图片框1, Qt::LeftButton, {}, QPoint(600, 10));
    QTest::mouseMove(w->图片框1, QPoint(590, 30));
    QTest::mouseRelease(w->图片框1, Qt::LeftButton, {}, QPoint(590, 30));
    // The window moves by the difference of the two points: 590 - 600 = -10 across and 30 - 10 =
    // 20 down.
    EXPECT_EQ(w->pos(), start + QPoint(-10, 20));

    QTest::mouseClick(w->图形_关闭, Qt::LeftButton);
    process_events();
    EXPECT_EQ(Window::find<窗口_菜品修改>(), nullptr);
    EXPECT_NE(Window::find<窗口_菜品管理>(), nullptr);
}

} // namespace
