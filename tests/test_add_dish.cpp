/*
 * Drives the add-dish window with key and mouse events against a SQLite file and checks what comes
 * out in three places: the rows stored, the captions in the dish-management list and the message
 * boxes. A test arranges its rows with bare SQL, opens the form, queues the expected answers in
 * `dialogs` and only then clicks, because a dialog without a queued answer fails the test.
 * Categories go in before the form is loaded, as the form's starting choice depends on them. The
 * fixture's helpers fill the form in steps, so a test can replace a single step, such as the
 * picture.
 */
#include <QTest>

#include "app/program_values.h"
#include "dialogs.h"
#include "dishes/窗口_分类设置.h"
#include "dishes/窗口_菜品添加.h"
#include "dishes/窗口_菜品管理.h"
#include "harness.h"

namespace {

// Expected for a wrong size, and also for bytes that are no picture, a missing file and a
// cancelled dialog.
const QString kSizeMessage = QStringLiteral("很抱歉图片尺寸不能超过（100*100）请修改图片");

class AddDishTest : public AppTest {
protected:
    // The base class prepares the run directory first; db_path then makes the program work on the
    // same file as the harness's own SQL, before any window is loaded.
    void SetUp() override
    {
        AppTest::SetUp();
        db_path = database_file();
    }

    // The order of the names matters: the form chooses by position, so the second name becomes its
    // starting category.
    void add_categories(const QStringList& names)
    {
        for (const QString& name : names) insert_row(QStringLiteral("分类设置"), {QVariant(), name});
    }

    // Stores a dish without going through the form. The values stand in column order: picture,
    // name, price, column 3 left without a value, type, category.
    void add_dish_row(const QString& name)
    {
        insert_row(QStringLiteral("菜谱"), {png_bytes(100, 100), name, QStringLiteral("1"), QVariant(),
                                          QStringLiteral("中"), QStringLiteral("A")});
    }

    // Column 1 holds the name. It is read from the database, so it can be compared with what the
    // list window shows.
    QStringList stored_names()
    {
        QStringList names;
        for (const QVariantList& row : rows(QStringLiteral("菜谱"))) names << row[1].toString();
        return names;
    }

    // The dish-management window must be open: find() gives null when there is none, and its
    // result is used at once.
    QStringList list_captions()
    {
        QStringList texts;
        ListView* list = Window::find<窗口_菜品管理>()->超级列表框1;
        for (int i = 0; i < list->GetItemCount(); ++i) texts << list->GetItemText(i);
        return texts;
    }

    // The dish-management window with the add-dish window over it, as the user opens them.
    窗口_菜品添加* open_form()
    {
        Window::Load<窗口_菜品管理>();
        return Window::Load<窗口_菜品添加>();
    }

    // Chooses the file in the picture dialog; `refusal` is the message expected after it.
    void pick(窗口_菜品添加* w, const QString& path, const QString& refusal = {})
    {
        // Both answers are queued before the click, the file first, because the click runs through
        // the dialogs before it returns and the script compares them in order.
        dialogs.expect_file(path);
        if (!refusal.isEmpty()) dialogs.expect_message(refusal);
        QTest::mouseClick(w->按钮1, Qt::LeftButton);
    }

    // Empties the box with keys, as a user would, before typing. With an empty text the box simply
    // stays empty, which is how the tests take away a preset type or category.
    void type_into(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        type_text(box, text);
    }

    // Name, price, type, category and an accepted picture.
    void fill_in(窗口_菜品添加* w, const QString& name, const QString& price = QStringLiteral("18"))
    {
        type_into(w->编辑框_名称, name);
        type_into(w->编辑框_价格, price);
        // A picture already in the box stays, so a test can pick its own beforehand, or call this
        // again for the next dish, without another file dialog.
        if (w->图片框_菜品图片->picture().isEmpty()) pick(w, write_file("dish.png", png_bytes(100, 100)));
    }

    void press_add(窗口_菜品添加* w) { QTest::mouseClick(w->按钮2, Qt::LeftButton); }
};

// Position decides the starting category: with A, B and C stored it is B. 透明_类型 shows the
// category, not the type, and already follows that choice when the form opens.
TEST_F(AddDishTest, SetUpChoosesTheMiddleTypeAndTheSecondCategory)
{
    add_categories({"A", "B", "C"});
    auto* w = open_form();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("禾砚添加菜品"));
    EXPECT_EQ(w->size(), QSize(481, 312));
    EXPECT_EQ(w->透明标签5->caption(), QStringLiteral("窗口_菜品添加"));
    QStringList listed;
    for (int i = 0; i < w->组合框_分类->count(); ++i) listed << w->组合框_分类->itemText(i);
    EXPECT_EQ(listed, QStringList({"A", "B", "C"}));
    EXPECT_EQ(w->组合框_分类->content(), QStringLiteral("B"));
    EXPECT_EQ(w->透明_类型->caption(), QStringLiteral("B"));
    EXPECT_EQ(w->组合框_类型->content(), QStringLiteral("中"));
    EXPECT_EQ(w->透明_名称->caption(), QString());
    EXPECT_EQ(w->透明_价格->caption(), QString());
    EXPECT_TRUE(w->图片框_菜品图片->picture().isEmpty());
}

// Covers no category, a single one, and no category table at all. No dialog is queued, so the form
// has to open without a message even when the table is gone.
TEST_F(AddDishTest, WithoutASecondCategoryNoneIsChosen)
{
    for (const QStringList& stored : {QStringList(), QStringList({"A"})}) {
        SCOPED_TRACE(stored.size());
        exec_sql(QStringLiteral("DELETE FROM 分类设置"));
        add_categories(stored);
        auto* w = Window::Load<窗口_菜品添加>();
        EXPECT_EQ(w->组合框_分类->count(), stored.size());
        EXPECT_EQ(w->透明_类型->caption(), QString());
        // The closed window goes away only once events run; after that the next round works with a
        // form of its own.
        w->Close();
        process_events();
    }
    exec_sql(QStringLiteral("DROP TABLE 分类设置"));
    auto* w = Window::Load<窗口_菜品添加>();
    EXPECT_EQ(w->组合框_分类->count(), 0);
    EXPECT_EQ(w->组合框_类型->content(), QStringLiteral("中"));
}

// The flags read name, price, type, picture, category. {true, false, true, true, true, ...}
// therefore describes a form that lacks only the price.
struct IncompleteCase {
    bool name, price, type; // given
    bool picture = true, category = true;
    const char* message;    // empty: none
};

class IncompleteInputTest : public AddDishTest, public ::testing::WithParamInterface<IncompleteCase> {};

// The row added after the form has opened is the probe. It must remain the only row stored, so the
// press added nothing, and it must appear in the list, so a refused press still rebuilds the list.
TEST_P(IncompleteInputTest, StoresNothingAndRebuildsTheList)
{
    const IncompleteCase& c = GetParam();
    add_categories({"A", "B"});
    auto* w = open_form();
    if (c.name) type_into(w->编辑框_名称, QStringLiteral(" "));  // blanks are given text
    if (c.price) type_into(w->编辑框_价格, QStringLiteral("5"));
    // Type and category start with a choice, so leaving them out means emptying them; name and
    // price start empty and are just not typed.
    if (!c.type) type_into(w->组合框_类型->lineEdit(), QString());
    if (c.picture) pick(w, write_file("dish.png", png_bytes(100, 100)));
    if (!c.category) type_into(w->组合框_分类->lineEdit(), QString());
    add_dish_row(QStringLiteral("别处加的"));

    // An empty message queues nothing, so a box that comes up all the same fails the test.
    if (*c.message) dialogs.expect_message(QString::fromUtf8(c.message));
    press_add(w);
    EXPECT_EQ(stored_names(), QStringList({"别处加的"}));
    EXPECT_EQ(list_captions(), QStringList({"别处加的"}));
}

// Which message comes depends on the combination. A lone missing name, price or type is named;
// name and price missing together give the general text, whatever the type. Type missing along
// with just one of name and price is refused silently, and so is a missing picture or category on
// its own.
INSTANTIATE_TEST_SUITE_P(
    MessageTable, IncompleteInputTest,
    ::testing::Values(IncompleteCase{true, false, true, true, true, "价格不能为空"},
                      IncompleteCase{false, true, true, true, true, "名称不能为空"},
                      IncompleteCase{true, true, false, true, true, "类型不能为空"},
                      IncompleteCase{false, false, false, true, true, "不能为空"},
                      IncompleteCase{false, false, true, true, true, "不能为空"},
                      IncompleteCase{false, true, false, true, true, ""},
                      IncompleteCase{true, false, false, true, true, ""},
                      IncompleteCase{true, true, true, false, true, ""},
                      IncompleteCase{true, true, true, true, false, ""},
                      // Missing picture does not hide the message of a missing name.
                      IncompleteCase{false, true, true, false, false, "名称不能为空"}));

// The type is preset to 中, so the first press lacks both name and price and gets the general text;
// once the name is typed, the price is the one named.
TEST_F(AddDishTest, AFreshFormAsksForWhatIsMissing)
{
    auto* w = open_form();
    dialogs.expect_message(QStringLiteral("不能为空"));
    press_add(w);
    type_into(w->编辑框_名称, QStringLiteral("汤"));
    dialogs.expect_message(QStringLiteral("价格不能为空"));
    press_add(w);
    EXPECT_TRUE(rows(QStringLiteral("菜谱")).isEmpty());
}

// The price is stored as the text typed, 28.5元 with its unit, and the picture as the bytes of the
// chosen file.
TEST_F(AddDishTest, AddsTheRowAsTypedAndListsItBeforeTelling)
{
    add_categories({"凉菜", "热菜"});
    auto* w = open_form();
    const QByteArray picture = png_bytes(100, 100, Qt::green);
    pick(w, write_file("green.png", picture));
    fill_in(w, QStringLiteral("宫保鸡丁"), QStringLiteral("28.5元"));

    // While the message is up, the new dish already shows in the list.
    QStringList listed_at_message;
    // Stands in for the script during one press, because the list has to be read while the box is
    // up. The lambda refers to a local variable, so install() puts the script back straight after
    // the press.
    set_message_box_function([&](const QString& text, int) {
        listed_at_message = list_captions();
        EXPECT_EQ(text, QStringLiteral("添加成功 ")) << "the first dish's message ends with a blank";
        return int(IDOK);
    });
    press_add(w);
    dialogs.install();
    EXPECT_EQ(listed_at_message, QStringList({"宫保鸡丁"}));

    const QList<QVariantList> stored = rows(QStringLiteral("菜谱"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0][0].toByteArray(), picture);
    EXPECT_EQ(stored[0][1].toString(), QStringLiteral("宫保鸡丁"));
    EXPECT_EQ(stored[0][2].toString(), QStringLiteral("28.5元"));
    EXPECT_FALSE(stored[0][3].isValid()) << "column 3 is left as the database makes it";
    EXPECT_EQ(stored[0][4].toString(), QStringLiteral("中"));
    EXPECT_EQ(stored[0][5].toString(), QStringLiteral("热菜"));

    // The form keeps its inputs; the next dish gets the plain message and its own picture.
    EXPECT_EQ(w->编辑框_名称->content(), QStringLiteral("宫保鸡丁"));
    // Only the name changes; the price, type, category and picture of the first dish are used
    // again for the second.
    type_into(w->编辑框_名称, QStringLiteral("麻婆豆腐"));
    dialogs.expect_message(QStringLiteral("添加成功"));
    press_add(w);
    EXPECT_EQ(stored_names(), QStringList({"宫保鸡丁", "麻婆豆腐"}));
    ListView* list = Window::find<窗口_菜品管理>()->超级列表框1;
    EXPECT_EQ(list_captions(), QStringList({"宫保鸡丁", "麻婆豆腐"}));
    // The second dish must use the second image. The picture is plain green and PNG loses nothing,
    // so the pixel in the middle has to come back as exactly that colour.
    EXPECT_EQ(list->item_image_index(1), 1);
    EXPECT_EQ(list->item_picture(1).pixelColor(50, 50), QColor(Qt::green));
}

// Case and blanks at either end make a different name. Next to the stored "Tofu", the names "Tofu
// ", "tofu" and " Tofu" are each accepted and get a row.
TEST_F(AddDishTest, NamesAreComparedExactly)
{
    add_categories({"A", "B"});
    add_dish_row(QStringLiteral("Tofu"));
    auto* w = open_form();
    fill_in(w, QStringLiteral("Tofu"));
    dialogs.expect_message(QStringLiteral("菜品名字不能重复"));
    press_add(w);

    // The table already holds a dish, so the plain message is expected here, not the one ending in
    // a blank.
    for (const QString& name : {QStringLiteral("Tofu "), QStringLiteral("tofu"), QStringLiteral(" Tofu")}) {
        type_into(w->编辑框_名称, name);
        dialogs.expect_message(QStringLiteral("添加成功"));
        press_add(w);
    }
    // Pressing again without a change meets the name just stored.
    dialogs.expect_message(QStringLiteral("菜品名字不能重复"));
    press_add(w);
    EXPECT_EQ(stored_names(), QStringList({"Tofu", "Tofu ", "tofu", " Tofu"}));
}

// Each text is used as both name and price, so both columns must take it as a value and not as
// part of a statement. The row "x" comes first, which puts the new rows at indices 1 to 3.
TEST_F(AddDishTest, QuotesBarsAndSqlTextAreStoredAsTyped)
{
    add_categories({"A", "B"});
    add_dish_row(QStringLiteral("x"));
    auto* w = open_form();
    const QStringList names{QStringLiteral("O'Brien \"汤\""), QStringLiteral("a|b;c"),
                            QStringLiteral("x'); DROP TABLE 菜谱; --")};
    for (const QString& name : names) {
        fill_in(w, name, name);
        dialogs.expect_message(QStringLiteral("添加成功"));
        press_add(w);
    }
    const QList<QVariantList> stored = rows(QStringLiteral("菜谱"));
    ASSERT_EQ(stored.size(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[i + 1][1].toString(), names[i]);
        EXPECT_EQ(stored[i + 1][2].toString(), names[i]);
    }
    EXPECT_EQ(list_captions(), QStringList({"x"}) + names);
}

TEST_F(AddDishTest, OnlyAPictureOfExactly100By100IsTaken)
{
    auto* w = open_form();
    const QByteArray kept = png_bytes(100, 100, Qt::cyan);
    pick(w, write_file("kept.png", kept));
    ASSERT_EQ(w->图片框_菜品图片->picture(), kept);

    // Sides one pixel short or one pixel long, square pictures of other sizes, and files that do
    // not decode all get the same message and leave the box as it was.
    const QList<std::pair<const char*, QByteArray>> refused{
        {"99x100.png", png_bytes(99, 100)},   {"100x99.png", png_bytes(100, 99)},
        {"100x101.png", png_bytes(100, 101)}, {"64x64.png", png_bytes(64, 64)},
        {"200x200.jpg", jpeg_bytes(200, 200)}, {"words.png", QByteArray("no picture at all")},
        {"empty.png", QByteArray()}};
    for (const auto& [name, bytes] : refused) {
        SCOPED_TRACE(name);
        pick(w, write_file(name, bytes), kSizeMessage);
        EXPECT_EQ(w->图片框_菜品图片->picture(), kept);
    }
    pick(w, run_dir() + "/missing.png", kSizeMessage);
    // pick() always queues a chosen path, so the cancelled dialog is scripted by hand; it ends in
    // the size message too.
    dialogs.expect_file_cancelled();
    dialogs.expect_message(kSizeMessage);
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    EXPECT_EQ(w->图片框_菜品图片->picture(), kept);

    // JPEG of the right size is taken as well.
    const QByteArray jpeg = jpeg_bytes(100, 100);
    // The box must hold the file's own bytes, so a JPEG is kept as it is and not converted.
    pick(w, write_file("ok.jpg", jpeg));
    EXPECT_EQ(w->图片框_菜品图片->picture(), jpeg);
}

// The file starts as a valid 100 by 100 PNG and is padded with kMaxPictureFileBytes zeros, which
// puts it over the limit by the length of the PNG itself. Its dimensions are acceptable, so the
// refusal can only come from the file's length.
TEST_F(AddDishTest, AnOversizedFileIsRefusedAndTheBoxKeepsItsPicture)
{
    auto* w = open_form();
    const QByteArray kept = png_bytes(100, 100);
    pick(w, write_file("kept.png", kept));
    QByteArray huge = png_bytes(100, 100);
    huge.append(QByteArray(kMaxPictureFileBytes, '\0'));
    pick(w, write_file("huge.png", huge), QStringLiteral("图片文件太大，不能超过16MB"));
    EXPECT_EQ(w->图片框_菜品图片->picture(), kept);
}

// The 200 by 200 picture must leave no trace: the box still holds the magenta one, fill_in()
// therefore picks no other, and that one is stored.
TEST_F(AddDishTest, ARefusedPictureLeavesTheEarlierOneToBeStored)
{
    add_categories({"A", "B"});
    auto* w = open_form();
    const QByteArray kept = png_bytes(100, 100, Qt::magenta);
    pick(w, write_file("kept.png", kept));
    pick(w, write_file("big.png", png_bytes(200, 200)), kSizeMessage);
    fill_in(w, QStringLiteral("菜"));
    dialogs.expect_message(QStringLiteral("添加成功 "));
    press_add(w);
    ASSERT_EQ(rows(QStringLiteral("菜谱")).size(), 1);
    EXPECT_EQ(rows(QStringLiteral("菜谱"))[0][0].toByteArray(), kept);
}

// One round adds to an empty table and one to a table with a row, so both ways of adding are
// covered. The table has five columns and no place for the category; the values written before it
// must not stay behind as a partial row.
TEST_F(AddDishTest, AFailedWriteStoresNothingOnEitherPath)
{
    // A table without the category column refuses the last text write.
    for (const bool empty_table : {true, false}) {
        SCOPED_TRACE(empty_table);
        exec_sql(QStringLiteral("DROP TABLE IF EXISTS 菜谱"));
        exec_sql(QStringLiteral("CREATE TABLE 菜谱 (菜品图片 BLOB, 菜品名称 TEXT, 菜品价格 TEXT, 字段3 TEXT, 菜品类型 TEXT)"));
        if (!empty_table) exec_sql(QStringLiteral("INSERT INTO 菜谱 VALUES (x'', '旧', '1', NULL, '中')"));
        // The categories pile up over the rounds, A, B, A, B in the second, but the second entry
        // is still B and the form is complete both times.
        add_categories({"A", "B"});
        auto* w = open_form();
        fill_in(w, QStringLiteral("新"));
        dialogs.expect_message(QStringLiteral("添加失败"));
        press_add(w);
        EXPECT_EQ(stored_names(), empty_table ? QStringList() : QStringList({"旧"}));
        EXPECT_EQ(list_captions(), stored_names());
        // Works through a copy of the list, so that closing windows cannot disturb the loop.
        for (Window* open : QList<Window*>(Window::open_windows())) open->Close();
        process_events();
    }
}

// Here the table has every column, and the trigger refuses the finished row, for the name 汤 only.
// The user must see the same message as for a failed column write.
TEST_F(AddDishTest, ARowTheDatabaseRefusesIsReportedAsAFailure)
{
    add_categories({"A", "B"});
    exec_sql(QStringLiteral("CREATE TRIGGER no_soup BEFORE INSERT ON 菜谱 WHEN NEW.菜品名称 = '汤' "
                            "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    auto* w = open_form();
    fill_in(w, QStringLiteral("汤"));
    dialogs.expect_message(QStringLiteral("添加失败"));
    press_add(w);
    EXPECT_TRUE(rows(QStringLiteral("菜谱")).isEmpty());
}

// The table is renamed after the form is filled in, so the press itself is what meets the missing
// table. Reading it under its new name shows that nothing was added.
TEST_F(AddDishTest, AMissingTableStopsTheAddWithoutMessage)
{
    add_categories({"A", "B"});
    auto* w = open_form();
    fill_in(w, QStringLiteral("菜"));
    exec_sql(QStringLiteral("ALTER TABLE 菜谱 RENAME TO 旧菜谱"));
    press_add(w);
    EXPECT_EQ(list_captions(), QStringList());
    EXPECT_TRUE(rows(QStringLiteral("旧菜谱")).isEmpty());
}

// The name is typed in two parts, so the caption must show the whole text and not just the latest
// key. Choosing a type leaves 透明_类型 at B, while choosing the third category turns it to C.
TEST_F(AddDishTest, PreviewsFollowNamePriceAndCategory)
{
    add_categories({"A", "B", "C"});
    auto* w = open_form();
    type_text(w->编辑框_名称, QStringLiteral("鱼"));
    type_text(w->编辑框_名称, QStringLiteral("汤"));
    EXPECT_EQ(w->透明_名称->caption(), QStringLiteral("鱼汤"));
    type_text(w->编辑框_价格, QStringLiteral("12"));
    EXPECT_EQ(w->透明_价格->caption(), QStringLiteral("12"));
    w->组合框_类型->set_current_index(2);
    EXPECT_EQ(w->透明_类型->caption(), QStringLiteral("B")) << "the type has no preview";
    w->组合框_分类->set_current_index(2);
    EXPECT_EQ(w->透明_类型->caption(), QStringLiteral("C"));
}

// Each click loads another window instead of returning to the one already open, so two clicks
// leave two.
TEST_F(AddDishTest, SetCategoriesLinkOpensTheCategoryWindowEachTime)
{
    auto* w = open_form();
    QTest::mouseClick(w->透明标签3, Qt::LeftButton);
    QTest::mouseClick(w->透明标签3, Qt::LeftButton);
    int open = 0;
    for (Window* window : Window::open_windows()) open += dynamic_cast<窗口_分类设置*>(window) != nullptr;
    EXPECT_EQ(open, 2);
}

TEST_F(AddDishTest, HeaderClosesAndDragsTheForm)
{
    auto* w = open_form();
    const QPoint start = w->pos();
    // The pointer travels from (600, 10) to (640, 25) in the header's own coordinates, and the
    // form must move by the same (40, 15).
    QTest::mousePress(w->图片框1, Qt::LeftButton, {}, QPoint(600, 10));
    QTest::mouseMove(w->图片框1, QPoint(640, 25));
    QTest::mouseRelease(w->图片框1, Qt::LeftButton, {}, QPoint(640, 25));
    EXPECT_EQ(w->pos(), start + QPoint(40, 15));

    QTest::mouseClick(w->图形_关闭, Qt::LeftButton);
    // The closed form is gone only after events have run, so find() is asked after that; the
    // management window must stay.
    process_events();
    EXPECT_EQ(Window::find<窗口_菜品添加>(), nullptr);
    EXPECT_NE(Window::find<窗口_菜品管理>(), nullptr);
}

} // namespace
