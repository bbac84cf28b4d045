/*
 * Drives the category window through its edit box and button and compares its list with the rows
 * of the table 分类设置. Rows are put in before the window loads, since it takes its list from the
 * table then; an add appends to that list and writes the whole list back. List and table can
 * therefore part: after a failed write, a failed open or without a database, the new name stands
 * in the list alone. Expected messages are registered with `dialogs` before the action that shows
 * them.
 */
#include <QTest>

#include "app/program_values.h"
#include "dishes/窗口_分类设置.h"
#include "dishes/窗口_菜品添加.h"
#include "harness.h"

namespace {

class CategoriesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        db_path = database_file();
    }

    void store(const QStringList& names)
    {
        // The first column stays null; the names are read back from the second, row[1].
        for (const QString& name : names) insert_row(QStringLiteral("分类设置"), {QVariant(), name});
    }

    QStringList stored()
    {
        QStringList names;
        for (const QVariantList& row : rows(QStringLiteral("分类设置"))) names << row[1].toString();
        return names;
    }

    QStringList listed(窗口_分类设置* w)
    {
        QStringList names;
        for (int i = 0; i < w->列表框_分类->GetItemCount(); ++i) names << w->列表框_分类->GetItemText(i);
        return names;
    }

    void add(窗口_分类设置* w, const QString& name, const QString& message)
    {
        w->编辑框1->clear();
        type_text(w->编辑框1, name);
        // An empty message registers nothing, for adds that are to end without a dialog.
        if (!message.isEmpty()) dialogs.expect_message(message);
        QTest::mouseClick(w->按钮1, Qt::LeftButton);
    }
};

TEST_F(CategoriesTest, AnOrdinaryFramedWindowListingTheStoredNames)
{
    store({"A", "", "B", "A"});
    auto* w = Window::Load<窗口_分类设置>();
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(w->windowTitle(), QString());
    EXPECT_EQ(w->按钮1->text(), QStringLiteral("添加分类"));
    EXPECT_EQ(listed(w), QStringList({"A", "", "B", "A"}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w->列表框_分类->item(i)->data(Qt::UserRole).toInt(), i);
    EXPECT_EQ(category_read_buffer, QStringLiteral("A"));
}

TEST_F(CategoriesTest, AddingAppendsAndRewritesTheTableInListOrder)
{
    store({"A", "B", "C"});
    auto* w = Window::Load<窗口_分类设置>();
    add(w, QStringLiteral("D"), QStringLiteral("添加成功"));
    EXPECT_EQ(listed(w), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(stored(), QStringList({"A", "B", "C", "D"}));
    // The text stays in the box after an add, so the bare click below adds "D" a second time.
    EXPECT_EQ(w->编辑框1->content(), QStringLiteral("D"));
    // The same name again, and blanks only, are added like any other.
    dialogs.expect_message(QStringLiteral("添加成功"));
    QTest::mouseClick(w->按钮1, Qt::LeftButton);
    add(w, QStringLiteral("  "), QStringLiteral("添加成功"));
    EXPECT_EQ(stored(), QStringList({"A", "B", "C", "D", "D", "  "}));
    for (const QVariantList& row : rows(QStringLiteral("分类设置"))) EXPECT_FALSE(row[0].isValid());
}

TEST_F(CategoriesTest, FirstAddToAnEmptyTableLeavesOneRow)
{
    auto* w = Window::Load<窗口_分类设置>();
    EXPECT_EQ(listed(w), QStringList());
    // The quotes, the bar and the SQL text must come back unchanged, as plain data.
    add(w, QStringLiteral("凉菜'|\"; DROP TABLE 分类设置"), QStringLiteral("添加成功"));
    EXPECT_EQ(stored(), QStringList({"凉菜'|\"; DROP TABLE 分类设置"}));
}

TEST_F(CategoriesTest, AnEmptyInputChangesNothing)
{
    store({"A"});
    auto* w = Window::Load<窗口_分类设置>();
    add(w, QString(), QStringLiteral("不能为空"));
    EXPECT_EQ(listed(w), QStringList({"A"}));
    EXPECT_EQ(stored(), QStringList({"A"}));
}

TEST_F(CategoriesTest, WithoutTheDatabaseTheListStaysEmptyAndNothingIsWritten)
{
    remove_database();
    dialogs.expect_message(QStringLiteral("数据库不存在"));
    auto* w = Window::Load<窗口_分类设置>();
    EXPECT_EQ(listed(w), QStringList());
    // No message is expected here: the name joins the list, but no write is reported.
    add(w, QStringLiteral("A"), {});
    EXPECT_EQ(listed(w), QStringList({"A"}));
    EXPECT_FALSE(QFile::exists(database_file()));
}

TEST_F(CategoriesTest, AfterAFailedOpenTheStoredNamesAreNeverDropped)
{
    // The file is there but the table is missing under its name, which gives another message than
    // a missing file.
    exec_sql(QStringLiteral("ALTER TABLE 分类设置 RENAME TO 暂存"));
    dialogs.expect_message(QStringLiteral("打开失败"));
    auto* w = Window::Load<窗口_分类设置>();
    EXPECT_EQ(listed(w), QStringList());
    // The table is back by the time of the add, but the list never held its names.
    exec_sql(QStringLiteral("ALTER TABLE 暂存 RENAME TO 分类设置"));
    store({"A", "B"});
    // Writing the list now would replace "A" and "B" with "C" alone, so the add must leave the
    // table untouched.
    add(w, QStringLiteral("C"), {});
    EXPECT_EQ(listed(w), QStringList({"C"}));
    EXPECT_EQ(stored(), QStringList({"A", "B"}));
}

TEST_F(CategoriesTest, AFailedWriteLeavesTheTableAsItWas)
{
    // "x" is stored before the trigger exists, so the rewrite fails after writing "A".
    store({"A", "x", "C"});
    exec_sql(QStringLiteral("CREATE TRIGGER no_x BEFORE INSERT ON 分类设置 WHEN NEW.分类名称 = 'x' "
                            "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    auto* w = Window::Load<窗口_分类设置>();
    add(w, QStringLiteral("D"), QStringLiteral("添加失败"));
    // "A" had already been rewritten when "x" failed, so the old three rows survive only if the
    // whole rewrite is undone together.
    EXPECT_EQ(stored(), QStringList({"A", "x", "C"}));
    EXPECT_EQ(listed(w), QStringList({"A", "x", "C", "D"}));

    // Once the cause is gone, the next add writes the whole list.
    exec_sql(QStringLiteral("DROP TRIGGER no_x"));
    // "D", refused before, is still in the list and reaches the table together with "E".
    add(w, QStringLiteral("E"), QStringLiteral("添加成功"));
    EXPECT_EQ(stored(), QStringList({"A", "x", "C", "D", "E"}));
}

TEST_F(CategoriesTest, AFailureOnTheNewNameLeavesTheTableAsItWas)
{
    store({"A", "B"});
    exec_sql(QStringLiteral("CREATE TRIGGER no_x BEFORE INSERT ON 分类设置 WHEN NEW.分类名称 = 'x' "
                            "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    // The trigger spares the stored names, so the failure comes at the last row of the rewrite,
    // after "A" and "B".
    auto* w = Window::Load<窗口_分类设置>();
    add(w, QStringLiteral("x"), QStringLiteral("添加失败"));
    EXPECT_EQ(stored(), QStringList({"A", "B"}));
}

TEST_F(CategoriesTest, AddedCategoriesShowInTheAddDishFormOpenedAfterwards)
{
    store({"A"});
    auto* form = Window::Load<窗口_菜品添加>();
    auto* w = Window::Load<窗口_分类设置>();
    add(w, QStringLiteral("B"), QStringLiteral("添加成功"));
    // The form that was already open keeps the one category it loaded with.
    EXPECT_EQ(form->组合框_分类->count(), 1);
    form->Close();
    process_events();
    auto* again = Window::Load<窗口_菜品添加>();
    EXPECT_EQ(again->组合框_分类->count(), 2);
    // With "A" and "B" loaded, the label shows the last category, not the first.
    EXPECT_EQ(again->透明_类型->caption(), QStringLiteral("B"));
}

} // namespace
