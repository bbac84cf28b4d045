/*
 * Drives the add-staff form together with the staff list that opens it, and compares both with the
 * rows in a SQLite file. An Employee is entered by fill() and turned into the expected row by
 * row_of(), so input and storage are checked from the same values. open_windows() has to run
 * before the helpers that use `list` or `form`, and the expected message is queued before
 * submit(). A press refills the list whether or not it adds a row, so the tests compare the list
 * with the table after refused presses as well.
 */
#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "app/program_values.h"
#include "files.h"
#include "harness.h"
#include "schema.h"
#include "staff/staff_list.h"
#include "staff/窗口_员工信息.h"
#include "staff/窗口_添加员工.h"

namespace {

// What the user enters, unit by unit.
struct Employee {
    // The defaults form a complete employee that passes every check, so a test changes only the
    // field it is about.
    QString name = QStringLiteral("李四");
    QString sex = QStringLiteral("男");
    QString birth = QStringLiteral("1990年5月1日");
    QString age = QStringLiteral("33");
    QString number = QStringLiteral("E01");
    // One of the two items the job box offers, so choose() picks it and does not type it.
    QString job = QStringLiteral("不健康");
    QString native_place = QStringLiteral("浙江");
    QString nation = QStringLiteral("汉");
    QString height = QStringLiteral("175");
    QString politics = QStringLiteral("群众");
    QString education = QStringLiteral("大学");
    QString health = QStringLiteral("健康");
    // Lower case, as in the blood type box's own items; "AB" would match none of them and be typed
    // instead.
    QString blood = QStringLiteral("ab");
    QString marriage = QStringLiteral("未婚");
    QString school = QStringLiteral("第一中学");
    QString major = QStringLiteral("烹饪");
    QString id_number = QStringLiteral("330100199005010011");
    QString home_address = QStringLiteral("杭州市上城区");
    QString address = QStringLiteral("杭州市西湖区");
    QString phone = QStringLiteral("13800000000");
};

class AddStaffTest : public AppTest {
protected:
    // db_path is set once the base class has prepared the run directory and before a window reads
    // the database.
    void SetUp() override
    {
        AppTest::SetUp();
        db_path = database_file();
    }

    // The list first, then the form from its image button, as the user opens them.
    void open_windows()
    {
        list = Window::Load<窗口_员工信息>();
        // The button opens the form itself and hands nothing back, so the window is looked up
        // afterwards.
        QTest::mouseClick(list->图形按钮1, Qt::LeftButton);
        form = Window::find<窗口_添加员工>();
        ASSERT_NE(form, nullptr);
    }

    void reopen_form()
    {
        // A new form starts from its initial state, so nothing entered for one case reaches the
        // next. Events have to run after Close(), or find() could still meet the old form.
        form->Close();
        process_events();
        QTest::mouseClick(list->图形按钮1, Qt::LeftButton);
        form = Window::find<窗口_添加员工>();
        ASSERT_NE(form, nullptr);
    }

    // Text as a user's input method commits it (key clicks carry only Latin-1).
    static void enter(QLineEdit* box, const QString& text)
    {
        // A commit inserts at the cursor, so the old text has to go first. The new text arrives as
        // one event, not key by key.
        box->clear();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
    }

    // Picks the item with that text, or types the text when no item has it.
    static void choose(ComboBox* box, const QString& text)
    {
        // The match is exact and heeds case: "ab" is found among the blood types and picked, while
        // "AB型" is not and goes into the edit line.
        const int item = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (item >= 0) {
            box->set_current_index(item);
        } else {
            enter(box->lineEdit(), text);
        }
    }

    // Enters all twenty fields but not the photo, which stays the default one unless the test
    // uploads another. Each field is replaced, so a form already filled can be filled again.
    void fill(const Employee& e)
    {
        enter(form->编辑框_姓名, e.name);
        choose(form->组合框_性别, e.sex);
        enter(form->编辑框_出生日期, e.birth);
        enter(form->编辑框_年龄, e.age);
        enter(form->编辑框_员工编号, e.number);
        choose(form->组合框_就职岗位, e.job);
        enter(form->编辑框_籍贯, e.native_place);
        enter(form->编辑框_民族, e.nation);
        enter(form->编辑框_身高, e.height);
        choose(form->组合框_政治面貌, e.politics);
        choose(form->组合框_学历, e.education);
        choose(form->组合框_健康, e.health);
        choose(form->组合框_血型, e.blood);
        choose(form->组合框_婚姻状况, e.marriage);
        enter(form->编辑框_毕业学校, e.school);
        enter(form->编辑框_专业, e.major);
        enter(form->编辑框_身份证号码, e.id_number);
        enter(form->编辑框_户口地址, e.home_address);
        enter(form->编辑框_现居地址, e.address);
        enter(form->编辑框_联系电话, e.phone);
    }

    // The stored row: birth date, age and native place have no column; the phone goes in twice.
    static QVariantList row_of(const QByteArray& photo, const Employee& e)
    {
        // Other helpers rely on these positions: 0 is the photo, 1 the name, 15 and 16 the phone,
        // 17 the employee number and 18 the job.
        return {photo,      e.name,   e.sex,    e.nation, e.height, e.politics,   e.education,
                e.health,   e.blood,  e.marriage, e.school, e.major,  e.id_number,  e.home_address,
                e.address,  e.phone,  e.phone,  e.number, e.job};
    }

    void submit() { QTest::mouseClick(form->按钮2, Qt::LeftButton); }

    // The name goes in as typed, blanks included: a name of a single blank gives "此 员工添加成功".
    static QString added(const Employee& e) { return "此" + e.name + "员工添加成功"; }

    // Stores the row without the form, so a list that is already open shows it only after its next
    // refill. Everything but the name, number and photo comes from Employee's defaults.
    void add_row(const QString& name, const QString& number)
    {
        Employee e;
        e.name = name;
        e.number = number;
        insert_row(QStringLiteral("员工信息"), row_of(png_bytes(8, 8), e));
    }

    QStringList list_captions() const
    {
        QStringList shown;
        for (int i = 0; i < list->超级列表框1->GetItemCount(); ++i) shown << list->超级列表框1->GetItemText(i);
        return shown;
    }

    // The list as a fresh fill gives it: every row once, in table order.
    QStringList table_captions()
    {
        QStringList expected;
        // Name and number, columns 1 and 17, are all a caption is made from.
        for (const QVariantList& row : rows(QStringLiteral("员工信息")))
            expected << staff_caption(row[1].toString(), row[17].toString());
        return expected;
    }

    // The image group is shared, so its size is checked along with the captions. If a refill kept
    // the earlier pictures, one employee would have two pictures after two fills, although the
    // list still showed one item. Each item is expected to use image index 0.
    void expect_list_follows_table()
    {
        EXPECT_EQ(list_captions(), table_captions());
        EXPECT_EQ(staff_image_group.pictures.size(), list->超级列表框1->GetItemCount());
        for (int i = 0; i < list->超级列表框1->GetItemCount(); ++i)
            EXPECT_EQ(list->超级列表框1->item_image_index(i), 0) << i;
    }

    // Read from the program's own resources, so the expected photo is the very file the form
    // starts with.
    static QByteArray default_photo_file()
    {
        QFile file(QStringLiteral(":/assets/staff_photo_default.jpg"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Queues the file answer only and clicks at once, so a file that leads to a message has to be
    // scripted by the test itself.
    void upload(const QString& path)
    {
        dialogs.expect_file(path);
        QTest::mouseClick(form->按钮1, Qt::LeftButton);
    }

    // Both point to windows the program opened; they are null until open_windows() and the fixture
    // does not delete them.
    窗口_员工信息* list = nullptr;
    窗口_添加员工* form = nullptr;
};

QStringList items(const ComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

// Pins the starting state of the window. The texts and order of the combo box items count as well,
// since choose() finds items by their exact text.
TEST_F(AddStaffTest, OpensWithItsDesign)
{
    open_windows();
    EXPECT_EQ(form->size(), QSize(811, 562));
    EXPECT_EQ(form->pos(), QPoint(50, 50));
    EXPECT_TRUE(form->windowTitle().isEmpty());
    EXPECT_EQ(form->透明_标题->caption(), QStringLiteral("窗口_添加员工"));
    EXPECT_EQ(form->按钮1->text(), QStringLiteral("上传头像"));
    EXPECT_EQ(form->按钮2->text(), QStringLiteral("提交员工信息"));
    EXPECT_EQ(form->图片框1->picture(), default_photo_file());

    EXPECT_EQ(items(form->组合框_就职岗位), (QStringList{"健康", "不健康"}));
    EXPECT_EQ(items(form->组合框_血型), (QStringList{"A", "b", "ab", "o"}));
    EXPECT_EQ(items(form->组合框_婚姻状况), (QStringList{"未婚", "已婚"}));
    EXPECT_EQ(items(form->组合框_政治面貌), (QStringList{"群众", "中共党员", "共产党员", "共青团成员"}));
    EXPECT_EQ(items(form->组合框_学历), (QStringList{"大学", "高中", "初中", "小学", "无学历"}));
    EXPECT_EQ(items(form->组合框_健康), (QStringList{"健康", "不健康"}));
    EXPECT_EQ(items(form->组合框_性别), (QStringList{"女", "男"}));
    // The boxes are found by type and not listed by name, so one added to the form later is
    // checked too.
    for (const ComboBox* box : form->findChildren<ComboBox*>()) EXPECT_TRUE(box->content().isEmpty());
    for (const EditBox* box : form->findChildren<EditBox*>()) EXPECT_TRUE(box->content().isEmpty());

    // A single label carries the field names: runs of blanks set the columns and empty lines the
    // rows, so the exact counts are part of the layout.
    const QStringList lines = form->透明标签2->caption().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 33);
    EXPECT_EQ(lines[0], "姓名；" + QString(20, ' ') + "性别;" + QString(24, ' ') + "出生日期；");
    EXPECT_EQ(lines[4], "年龄" + QString(19, ' ') + "员工编号；" + QString(22, ' ') + "就职岗位；");
    EXPECT_EQ(lines[7], QStringLiteral(" "));
    EXPECT_EQ(lines[28], "现居地址；" + QString(16, ' ') + "联系电话；" + QString(18, ' '));
    EXPECT_EQ(lines[32], QString(15, ' '));
    EXPECT_TRUE(lines[1].isEmpty() && lines[31].isEmpty());
}

// Each case starts from a complete form and spoils one thing, so the refusal can only come from
// the check it names.
TEST_F(AddStaffTest, EveryCheckFailsWithTheOneMessage)
{
    open_windows();
    // A row that appears after the list was filled shows that each press refills it.
    add_row(QStringLiteral("张三"), QStringLiteral("007"));
    const QString zero_photo = write_file(QStringLiteral("zero.bin"), QByteArray(4, '\0'));

    struct Case {
        const char* what;
        // Gets the form as an argument, because every case runs on a newly opened one.
        std::function<void(窗口_添加员工*)> spoil;
    };
    // Takes a pointer to member, so the table below can name a box while the lambda finds it in
    // whichever form is open at that time.
    const auto empty_edit = [](EditBox* 窗口_添加员工::*box) {
        return [box](窗口_添加员工* f) { (f->*box)->clear(); };
    };
    // clearEditText() empties only the text of the box; its items stay.
    const auto empty_combo = [](ComboBox* 窗口_添加员工::*box) {
        return [box](窗口_添加员工* f) { (f->*box)->clearEditText(); };
    };
    const Case cases[] = {
        {"员工编号", empty_edit(&窗口_添加员工::编辑框_员工编号)},
        {"年龄", empty_edit(&窗口_添加员工::编辑框_年龄)},
        {"姓名", empty_edit(&窗口_添加员工::编辑框_姓名)},
        {"性别", empty_combo(&窗口_添加员工::组合框_性别)},
        {"出生日期 年月日", [](窗口_添加员工* f) { enter(f->编辑框_出生日期, QStringLiteral("年月日")); }},
        {"出生日期", empty_edit(&窗口_添加员工::编辑框_出生日期)},
        {"籍贯", empty_edit(&窗口_添加员工::编辑框_籍贯)},
        {"民族", empty_edit(&窗口_添加员工::编辑框_民族)},
        {"身高", empty_edit(&窗口_添加员工::编辑框_身高)},
        {"政治面貌", empty_combo(&窗口_添加员工::组合框_政治面貌)},
        {"学历", empty_combo(&窗口_添加员工::组合框_学历)},
        {"健康", empty_combo(&窗口_添加员工::组合框_健康)},
        {"血型", empty_combo(&窗口_添加员工::组合框_血型)},
        {"婚姻状况", empty_combo(&窗口_添加员工::组合框_婚姻状况)},
        {"毕业学校", empty_edit(&窗口_添加员工::编辑框_毕业学校)},
        {"专业", empty_edit(&窗口_添加员工::编辑框_专业)},
        {"身份证号码", empty_edit(&窗口_添加员工::编辑框_身份证号码)},
        {"户口地址", empty_edit(&窗口_添加员工::编辑框_户口地址)},
        {"现居地址", empty_edit(&窗口_添加员工::编辑框_现居地址)},
        {"联系电话", empty_edit(&窗口_添加员工::编辑框_联系电话)},
        // The photo equal to the integer 0's bytes: a file holding just those four bytes.
        {"头像 ToBytes(0)", [this, zero_photo](窗口_添加员工*) { upload(zero_photo); }},
        {"就职岗位", empty_combo(&窗口_添加员工::组合框_就职岗位)},
    };
    // The table holds one row throughout. After 22 refused presses there must still be one row and
    // one list item, so neither the refusals nor the refills add anything up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopen_form();
        fill(Employee());
        c.spoil(form);
        dialogs.expect_message(QStringLiteral("请认真头像"));
        submit();
        EXPECT_EQ(rows(QStringLiteral("员工信息")).size(), 1);
        expect_list_follows_table();
        ASSERT_EQ(list->超级列表框1->GetItemCount(), 1);
    }

    // The same three characters followed by a blank are a date the form takes.
    reopen_form();
    // The check is on the whole text: 年月日 counts as no date, while the same with a blank after it
    // passes. The birth date has no column, so the row count has to show that the form was
    // accepted.
    Employee e;
    e.birth = QStringLiteral("年月日 ");
    fill(e);
    dialogs.expect_message(added(e));
    submit();
    EXPECT_EQ(rows(QStringLiteral("员工信息")).size(), 2);
}

// The list was filled while the table was empty, so its one item can only come from the refused
// press.
TEST_F(AddStaffTest, EmptyFormIsRefusedAndStillRefillsTheList)
{
    open_windows();
    add_row(QStringLiteral("张三"), QStringLiteral("007"));
    dialogs.expect_message(QStringLiteral("请认真头像"));
    submit();
    expect_list_follows_table();
    EXPECT_EQ(list->超级列表框1->GetItemCount(), 1);
}

// Nothing is trimmed or matched to an item: " 李 四 " keeps its three blanks in the row, the message
// and the caption, and the typed blood type AB型 is stored although the box does not offer it.
TEST_F(AddStaffTest, CompleteFormOnAnEmptyTableStoresTheNineteenColumns)
{
    open_windows();
    Employee e;
    e.name = QStringLiteral(" 李 四 ");
    e.nation = QStringLiteral(" ");
    e.number = QStringLiteral("E01 ");
    e.blood = QStringLiteral("AB型");
    fill(e);
    dialogs.expect_message(QStringLiteral("此 李 四 员工添加成功"));
    submit();

    const QList<QVariantList> stored = rows(QStringLiteral("员工信息"));
    ASSERT_EQ(stored.size(), 1);
    // Without an upload the photo is the default one, byte for byte.
    EXPECT_EQ(stored[0], row_of(default_photo_file(), e));

    EXPECT_EQ(list_captions(), QStringList{staff_caption(e.name, e.number)});
    expect_list_follows_table();
    // The form keeps what the user entered and stays open.
    EXPECT_EQ(Window::find<窗口_添加员工>(), form);
    EXPECT_EQ(form->编辑框_姓名->content(), e.name);
    EXPECT_EQ(form->组合框_血型->content(), e.blood);
}

// Only empty text counts as missing, so one blank passes in all twenty inputs. No combo box has an
// item of one blank, so choose() types it there.
TEST_F(AddStaffTest, EveryInputHoldingOneBlankPassesAndIsStoredAsABlank)
{
    open_windows();
    Employee e;
    for (QString* text : {&e.name, &e.sex, &e.birth, &e.age, &e.number, &e.job, &e.native_place, &e.nation,
                          &e.height, &e.politics, &e.education, &e.health, &e.blood, &e.marriage, &e.school,
                          &e.major, &e.id_number, &e.home_address, &e.address, &e.phone})
        *text = QStringLiteral(" ");
    fill(e);
    dialogs.expect_message(QStringLiteral("此 员工添加成功"));
    submit();
    EXPECT_EQ(rows(QStringLiteral("员工信息")), QList<QVariantList>{row_of(default_photo_file(), e)});
}

// The earlier rows are compared whole, so a change to one of them would show and not only a wrong
// count. The new row must come after both, at index 2.
TEST_F(AddStaffTest, CompleteFormOnATableWithRowsGoesLast)
{
    add_row(QStringLiteral("张三"), QStringLiteral("E02"));
    add_row(QStringLiteral("王五"), QStringLiteral("E03"));
    open_windows();
    const QList<QVariantList> before = rows(QStringLiteral("员工信息"));
    Employee e;
    fill(e);
    dialogs.expect_message(added(e));
    submit();

    const QList<QVariantList> after = rows(QStringLiteral("员工信息"));
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after.mid(0, 2), before);
    EXPECT_EQ(after[2], row_of(default_photo_file(), e));
    EXPECT_EQ(list_captions(), (QStringList{staff_caption(QStringLiteral("张三"), QStringLiteral("E02")),
                                            staff_caption(QStringLiteral("王五"), QStringLiteral("E03")),
                                            staff_caption(e.name, e.number)}));
}

TEST_F(AddStaffTest, NumberIsComparedExactly)
{
    // Holds a double quote, a bar, a single quote and SQL text. The comparison must take all of it
    // as plain characters, and the row with this very number must still be found.
    const QString tricky = QStringLiteral("x\"|' OR 1=1; --");
    struct Case {
        QString typed;
        bool duplicate;
    };
    // Only the two numbers already stored are duplicates. A difference in case or a blank at
    // either end makes a new number, so "a7", "A7 " and " A7" are accepted beside "A7".
    const Case cases[] = {
        {QStringLiteral("A7"), true},
        {tricky, true},
        {QStringLiteral("a7"), false},
        {QStringLiteral("A7 "), false},
        {QStringLiteral(" A7"), false},
        {QStringLiteral("'; DROP TABLE 员工信息; --"), false},
        {QStringLiteral("|"), false},
    };
    open_windows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // An accepted case leaves a third row behind, so every round begins again with the same
        // two; afterwards there are two rows for a duplicate and three otherwise.
        exec_sql(QStringLiteral("DELETE FROM 员工信息"));
        add_row(QStringLiteral("张三"), QStringLiteral("A7"));
        add_row(QStringLiteral("王五"), tricky);
        const QList<QVariantList> before = rows(QStringLiteral("员工信息"));
        reopen_form();
        Employee e;
        e.number = c.typed;
        fill(e);
        dialogs.expect_message(c.duplicate ? QStringLiteral("员工编号已经重复") : added(e));
        submit();

        const QList<QVariantList> after = rows(QStringLiteral("员工信息"));
        ASSERT_EQ(after.size(), c.duplicate ? 2 : 3);
        EXPECT_EQ(after.mid(0, 2), before);
        if (!c.duplicate) {
            EXPECT_EQ(after[2][17].toString(), c.typed);
        }
        expect_list_follows_table();
    }
}

// Three presses with three outcomes, refused, added and duplicate, must leave the list with 1, 3
// and 3 items, just as many as the table has rows.
TEST_F(AddStaffTest, RefillAfterEveryPressShowsEachEmployeeOnce)
{
    add_row(QStringLiteral("张三"), QStringLiteral("E02"));
    open_windows();
    ASSERT_EQ(list->超级列表框1->GetItemCount(), 1);

    dialogs.expect_message(QStringLiteral("请认真头像"));
    submit();
    expect_list_follows_table();
    EXPECT_EQ(list->超级列表框1->GetItemCount(), 1);

    // Rows added elsewhere show after the next press as well.
    add_row(QStringLiteral("王五"), QStringLiteral("E03"));
    Employee e;
    fill(e);
    dialogs.expect_message(added(e));
    submit();
    expect_list_follows_table();
    EXPECT_EQ(list->超级列表框1->GetItemCount(), 3);

    // The same data again: one row only, and still every employee once.
    dialogs.expect_message(QStringLiteral("员工编号已经重复"));
    // The form keeps its inputs after a successful add, so pressing again offers the number just
    // stored.
    submit();
    EXPECT_EQ(rows(QStringLiteral("员工信息")).size(), 3);
    expect_list_follows_table();
    EXPECT_EQ(list->超级列表框1->GetItemCount(), 3);
}

// The database or table disappears while both windows are open and the list shows a row, so the
// press itself has to notice the loss.
TEST_F(AddStaffTest, MissingDatabaseOrTableIsReportedAndEmptiesTheList)
{
    struct Case {
        const char* what;
        const char* message;
    };
    for (const Case& c : {Case{"database", "数据库不存在"}, Case{"table", "员工信息表不存在"}}) {
        SCOPED_TRACE(c.what);
        add_row(QStringLiteral("张三"), QStringLiteral("E02"));
        open_windows();
        ASSERT_EQ(list->超级列表框1->GetItemCount(), 1);
        if (QByteArray(c.what) == "database") remove_database();
        else exec_sql(QStringLiteral("DROP TABLE 员工信息"));

        fill(Employee());
        dialogs.expect_message(QString::fromUtf8(c.message));
        submit();
        // The refill cannot read the table either: the list stays empty, without a message.
        EXPECT_EQ(list->超级列表框1->GetItemCount(), 0);
        // SQLite creates a missing file when it opens one with its default flags, so the test
        // checks that the file is still absent after the press.
        if (QByteArray(c.what) == "database") {
            EXPECT_FALSE(QFile::exists(database_file())) << "the program must not create a database";
        } else {
            EXPECT_FALSE(table_exists(QStringLiteral("员工信息")));
        }

        form->Close();
        list->Close();
        process_events();
        // The next round gets a new file with all base tables, whichever part was lost. In the
        // database round the file is already gone, so the result of remove() does not matter.
        QFile::remove(database_file());
        QString error;
        ASSERT_TRUE(create_base_tables(database_file(), &error)) << error.toStdString();
    }
}

TEST_F(AddStaffTest, FailedAddStoresNothing)
{
    struct Case {
        const char* what;
        const char* arrange;
    };
    const Case cases[] = {
        // The last column write fails.
        {"a column missing", "ALTER TABLE 员工信息 DROP COLUMN 就职岗位"},
        // Every write succeeds, the database refuses the row.
        {"row refused", "CREATE TRIGGER refuse BEFORE INSERT ON 员工信息 BEGIN SELECT RAISE(ABORT, 'no'); END"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The altered table or the trigger would last into the next round, so each starts from a
        // new file.
        QFile::remove(database_file());
        QString error;
        ASSERT_TRUE(create_base_tables(database_file(), &error)) << error.toStdString();
        // Has to come before the arrangement: row_of() gives nineteen values, one too many once a
        // column is dropped, and the trigger would refuse this row as well.
        add_row(QStringLiteral("张三"), QStringLiteral("E02"));
        exec_sql(QString::fromUtf8(c.arrange));
        open_windows();

        fill(Employee());
        dialogs.expect_message(QStringLiteral("添加失败"));
        submit();
        ASSERT_EQ(rows(QStringLiteral("员工信息")).size(), 1);
        EXPECT_EQ(rows(QStringLiteral("员工信息"))[0][1].toString(), QStringLiteral("张三"));
        // The list must show the earlier employee only, so the failed add leaves no item behind
        // either.
        EXPECT_EQ(list_captions(), QStringList{staff_caption(QStringLiteral("张三"), QStringLiteral("E02"))});

        form->Close();
        list->Close();
        process_events();
    }
}

// Any file within the size limit is taken as the photo. Its bytes reach the box and the table
// unchanged, even when they are plain text.
TEST_F(AddStaffTest, UploadedFileIsTheStoredPhoto)
{
    open_windows();
    const QByteArray not_a_picture("not a picture at all");
    upload(write_file(QStringLiteral("notes.txt"), not_a_picture));
    EXPECT_EQ(form->图片框1->picture(), not_a_picture);

    // A file over the size limit is refused; the box keeps the photo it showed.
    const QString big = write_file(QStringLiteral("big.jpg"), jpeg_bytes(4, 4));
    // Extending the file makes it one byte longer than kMaxPictureFileBytes without having to
    // build that much data in memory.
    ASSERT_TRUE(QFile::resize(big, kMaxPictureFileBytes + 1));
    // upload() clicks right after queueing the file, so it leaves no room to queue the refusal
    // message; the steps are written out here.
    dialogs.expect_file(big);
    dialogs.expect_message(QStringLiteral("图片文件太大，不能超过16MB"));
    QTest::mouseClick(form->按钮1, Qt::LeftButton);
    EXPECT_EQ(form->图片框1->picture(), not_a_picture);

    Employee e;
    fill(e);
    dialogs.expect_message(added(e));
    submit();
    ASSERT_EQ(rows(QStringLiteral("员工信息")).size(), 1);
    EXPECT_EQ(rows(QStringLiteral("员工信息"))[0][0].toByteArray(), not_a_picture);

    // A cancelled dialog gives no bytes, and the box shows them: the form takes what it gets.
    dialogs.expect_file_cancelled();
    QTest::mouseClick(form->按钮1, Qt::LeftButton);
    EXPECT_TRUE(form->图片框1->picture().isEmpty());
}

TEST_F(AddStaffTest, CloseImageClosesTheFormOnlyAndTheHeaderDrags)
{
    open_windows();
    const QPoint start = form->pos();
    // The header box lies partly above the window; (200, 30) in it is window row 6.
    const QPoint at(200, 30);
    // The form follows the pointer from press to release, and a move of (-15, 25) within the
    // header must shift the window by just that much.
    QTest::mousePress(form->图片框_头部, Qt::LeftButton, {}, at);
    EXPECT_TRUE(form->following_pointer());
    QTest::mouseMove(form->图片框_头部, at + QPoint(-15, 25));
    EXPECT_EQ(form->pos(), start + QPoint(-15, 25));
    QTest::mouseRelease(form->图片框_头部, Qt::LeftButton, {}, at + QPoint(-15, 25));
    EXPECT_FALSE(form->following_pointer());

    // These two images share most of their name with the closing one, but a click on either must
    // neither close the form nor start a drag.
    QTest::mouseClick(form->图形_关闭1, Qt::LeftButton);
    QTest::mouseClick(form->图形_关闭6, Qt::LeftButton);
    process_events();
    EXPECT_EQ(Window::find<窗口_添加员工>(), form);
    EXPECT_FALSE(form->following_pointer());

    QTest::mouseClick(form->图形_关闭, Qt::LeftButton);
    // The form is gone only after events have run. The list has to be the same window as before,
    // not one opened anew.
    process_events();
    EXPECT_EQ(Window::find<窗口_添加员工>(), nullptr);
    EXPECT_EQ(Window::find<窗口_员工信息>(), list);
}

} // namespace
