// The program under faults of its database: changed by another program while the windows run,
// read-only, locked by another process, full, deleted. The windows report what their handlers
// report, keep running, change nothing already saved, and work again once the fault is gone.

#include <sqlite3.h>
#include <unistd.h>

#include <functional>
#include <random>

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTest>

#include "app/program_values.h"
#include "app/seat_board.h"
#include "app/窗口_餐饮管理.h"
#include "dishes/窗口_分类设置.h"
#include "files.h"
#include "harness.h"
#include "ordering/窗口_点餐系统.h"
#include "tables/delete_dining_table.h"
#include "tables/窗口_修改餐座.h"
#include "tables/窗口_创建餐座.h"

namespace {

const QString kOrderNotStored = QStringLiteral("保存失败，订单未保存");

class FaultsTest : public AppTest {
protected:
    void add_seats(int count)
    {
        for (int i = 1; i <= count; ++i)
            insert_row(QStringLiteral("座子"), {png_bytes(20, 20, QColor(i * 40, 0, 0)), QStringLiteral("桌%1").arg(i),
                                                QString::number(i)});
    }

    QStringList board_captions(窗口_餐饮管理* main)
    {
        QStringList captions;
        for (int i = 0; i < main->超级列表框_菜单->GetItemCount(); ++i) captions << main->超级列表框_菜单->GetItemText(i);
        return captions;
    }

    void search_number(窗口_餐饮管理* main, const QString& number)
    {
        main->编辑框_搜索->set_content(number);
        QTest::mouseClick(main->按钮1, Qt::LeftButton);
    }

    void restore(窗口_餐饮管理* main)
    {
        QTest::mouseClick(main->超级列表框_菜单->view()->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    }

    // Two dining tables with their order tables, table 1 ordered; two dishes; one category.
    void arrange_restaurant()
    {
        add_seats(2);
        for (const char* number : {"1", "2"})
            exec_sql(QStringLiteral("CREATE TABLE \"菜单_%1\" (图片 Image, 菜名称 Text, 价格 Text, 菜类型 Text)").arg(number));
        exec_sql(QStringLiteral("INSERT INTO \"菜单_1\" VALUES (NULL, '鱼', '12', '2')"));
        insert_row(QStringLiteral("菜谱"), {png_bytes(100, 100), QStringLiteral("鱼"), QStringLiteral("12"), QString(),
                                            QStringLiteral("热菜"), QStringLiteral("主食")});
        insert_row(QStringLiteral("菜谱"), {png_bytes(100, 100), QStringLiteral("饭"), QStringLiteral("2"), QString(),
                                            QStringLiteral("主食"), QStringLiteral("主食")});
        insert_row(QStringLiteral("分类设置"), {QString(), QStringLiteral("主食")});
    }

    // Every table with every row, to show that nothing saved has changed.
    QMap<QString, QList<QVariantList>> everything()
    {
        QMap<QString, QList<QVariantList>> tables;
        for (const QVariantList& entry : rows(QStringLiteral("sqlite_master")))
            if (entry[0].toString() == QStringLiteral("table")) tables[entry[1].toString()] = rows(entry[1].toString());
        return tables;
    }

    // "创建" in a new create window with that name and number; the window stays open.
    窗口_创建餐座* create_seat(const QString& name, const QString& number, const QByteArray& picture = png_bytes(30, 30))
    {
        auto* w = Window::Load<窗口_创建餐座>();
        w->编辑框_名字->set_content(name);
        w->编辑框_编号->set_content(number);
        w->图片框_操作图片->set_picture(picture);
        QTest::mouseClick(w->按钮2, Qt::LeftButton);
        return w;
    }

    void add_category(窗口_分类设置* w, const QString& name)
    {
        w->编辑框1->set_content(name);
        QTest::mouseClick(w->按钮1, Qt::LeftButton);
    }

    // The ordering window on table 1 with the first dish picked.
    窗口_点餐系统* open_ordering()
    {
        auto* w = Window::Load<窗口_点餐系统>();
        w->编辑框_编号->set_content(QStringLiteral("1"));
        QTest::mouseClick(w->按钮_查询, Qt::LeftButton);
        w->超级列表框_选餐->set_current_index(0);
        return w;
    }

    static QList<QVariantList> order(const QString& quantity)
    {
        return {{QVariant(), QStringLiteral("鱼"), QStringLiteral("12"), quantity}};
    }
};

// Another program holding the write lock, or the exclusive lock that keeps out readers too:
// SQLite's bare API in a process of its own.
class LockHolder {
public:
    enum class Kind { Write, Exclusive };
    explicit LockHolder(const QString& database, Kind kind = Kind::Write)
    {
        QStringList arguments{QStringLiteral("hold"), database};
        if (kind == Kind::Exclusive) arguments << QStringLiteral("exclusive");
        process_.start(QStringLiteral(CRASH_WRITER), arguments);
        QByteArray output;
        while (!output.contains("locked\n") && process_.waitForReadyRead(10000)) output += process_.readAllStandardOutput();
        locked_ = output.contains("locked\n");
    }
    ~LockHolder() { release(); }
    bool locked() const { return locked_; }
    void release()
    {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(10000);
    }

private:
    QProcess process_;
    bool locked_ = false;
};

// The main window keeps its recordset for its whole life and walks 座子 on every search and
// restore; what another program or another window has stored since must show.
TEST_F(FaultsTest, BoardReadsWhatAnotherProgramStoredMeanwhile)
{
    add_seats(3);
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    search_number(main, QStringLiteral("2"));
    restore(main);

    exec_sql(QStringLiteral("UPDATE \"座子\" SET \"座子名称\" = '改名', \"座子图片\" = X'' WHERE \"座子编号\" = '2'"));
    insert_row(QStringLiteral("座子"), {png_bytes(20, 20), QStringLiteral("新桌"), QStringLiteral("4")});
    search_number(main, QStringLiteral("2"));
    EXPECT_EQ(board_captions(main), QStringList{seat_caption(QStringLiteral("改名"), QStringLiteral("2"))});
    EXPECT_TRUE(main->超级列表框_菜单->item_picture(0).isNull());

    // The board decides what is found, so the new table shows only after the restore.
    restore(main);
    EXPECT_EQ(board_captions(main),
              (QStringList{seat_caption(QStringLiteral("桌1"), QStringLiteral("1")),
                           seat_caption(QStringLiteral("改名"), QStringLiteral("2")),
                           seat_caption(QStringLiteral("桌3"), QStringLiteral("3")),
                           seat_caption(QStringLiteral("新桌"), QStringLiteral("4"))}));
    EXPECT_FALSE(main->超级列表框_菜单->item_picture(0).isNull());
    EXPECT_TRUE(main->超级列表框_菜单->item_picture(1).isNull());
}

TEST_F(FaultsTest, BoardReadsWhatAnotherWindowStoredMeanwhile)
{
    add_seats(3);
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    search_number(main, QStringLiteral("3"));
    restore(main);

    selected_seat_no = QStringLiteral("3");
    open_modify_window();
    auto* modify = Window::find<窗口_修改餐座>();
    ASSERT_NE(modify, nullptr);
    modify->编辑框_名字->clear();
    type_text(modify->编辑框_名字, QStringLiteral("包间"));
    dialogs.expect_message(QStringLiteral("修改成功"));
    QTest::mouseClick(modify->按钮2, Qt::LeftButton);
    modify->Close();
    process_events();

    search_number(main, QStringLiteral("3"));
    EXPECT_EQ(board_captions(main), QStringList{seat_caption(QStringLiteral("包间"), QStringLiteral("3"))});
}

// Each write waits for the lock as long as the database layer allows, then fails; the windows
// say what their failure is, and nothing stored changes.
TEST_F(FaultsTest, LockedByAnotherProgram)
{
    arrange_restaurant();
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    auto* categories = Window::Load<窗口_分类设置>();
    auto* ordering = open_ordering();
    const auto before = everything();

    LockHolder holder(database_file());
    ASSERT_TRUE(holder.locked());
    dialogs.expect_message(QStringLiteral("添加失败 "));
    create_seat(QStringLiteral("新桌"), QStringLiteral("3"))->Close();
    dialogs.expect_message(QStringLiteral("添加失败"));
    add_category(categories, QStringLiteral("凉菜"));
    // The list keeps the change, and the user learns that it is not stored.
    dialogs.expect_message(kOrderNotStored);
    QTest::mouseClick(ordering->按钮_加, Qt::LeftButton);
    EXPECT_EQ(ordering->超级列表框_已选餐->GetItemText(0, 2), QStringLiteral("1"));
    process_events();
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 2);

    holder.release();
    dialogs.expect_message(QStringLiteral("添加成功"));
    dialogs.expect_message(QStringLiteral("创建成功"));
    create_seat(QStringLiteral("新桌"), QStringLiteral("3"))->Close();
    // The list kept the name that was not stored; the next addition stores both.
    dialogs.expect_message(QStringLiteral("添加成功"));
    add_category(categories, QStringLiteral("汤"));
    QTest::mouseClick(ordering->按钮_加, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("座子")).size(), 3);
    EXPECT_TRUE(table_exists(QStringLiteral("菜单_3")));
    EXPECT_EQ(rows(QStringLiteral("分类设置")),
              (QList<QVariantList>{{QVariant(), QStringLiteral("主食")}, {QVariant(), QStringLiteral("凉菜")},
                                   {QVariant(), QStringLiteral("汤")}}));
    EXPECT_EQ(rows(QStringLiteral("菜单_1")), order(QStringLiteral("2")));
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 3);
}

// Another program's exclusive lock keeps out even the reads: "+", "-" and the category add
// each say that nothing was stored, within a few seconds, and store again once it is gone.
TEST_F(FaultsTest, ExclusiveLockByAnotherProgram)
{
    arrange_restaurant();
    Window::LoadMain<窗口_餐饮管理>();
    auto* categories = Window::Load<窗口_分类设置>();
    auto* ordering = open_ordering();
    const auto before = everything();

    LockHolder holder(database_file(), LockHolder::Kind::Exclusive);
    ASSERT_TRUE(holder.locked());
    const auto answers_in_time = [](const char* what, const std::function<void()>& press) {
        QElapsedTimer clock;
        clock.start();
        press();
        EXPECT_LT(clock.elapsed(), 5000) << what;
    };
    dialogs.expect_message(kOrderNotStored);
    answers_in_time("+", [&] { QTest::mouseClick(ordering->按钮_加, Qt::LeftButton); });
    EXPECT_EQ(ordering->超级列表框_已选餐->GetItemText(0, 2), QStringLiteral("1"));
    EXPECT_EQ(ordering->透明_实际金额->caption(), QStringLiteral("12元"));
    // "-" cannot even find the order table: it changes nothing.
    dialogs.expect_message(kOrderNotStored);
    answers_in_time("-", [&] { QTest::mouseClick(ordering->按钮_简, Qt::LeftButton); });
    EXPECT_EQ(ordering->超级列表框_已选餐->GetItemText(0, 2), QStringLiteral("1"));
    dialogs.expect_message(QStringLiteral("添加失败"));
    answers_in_time("添加分类", [&] { add_category(categories, QStringLiteral("凉菜")); });
    holder.release();
    EXPECT_EQ(everything(), before);

    QTest::mouseClick(ordering->按钮_加, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("菜单_1")), order(QStringLiteral("2")));
    dialogs.expect_message(QStringLiteral("添加成功"));
    add_category(categories, QStringLiteral("汤"));
    EXPECT_EQ(rows(QStringLiteral("分类设置")),
              (QList<QVariantList>{{QVariant(), QStringLiteral("主食")}, {QVariant(), QStringLiteral("凉菜")},
                                   {QVariant(), QStringLiteral("汤")}}));
}

// A page of 座子 overwritten with garbage: the start says so, and the file stays byte for byte.
TEST_F(FaultsTest, DamagedSeatTableAtStart)
{
    add_seats(30);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(database_file().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                                     "WHERE name = '座子'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const qint64 page = sqlite3_column_int64(stmt, 0);
    const qint64 page_size = sqlite3_column_int64(stmt, 1);
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    ASSERT_GT(page, 1);
    {
        QFile file(database_file());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((page - 1) * page_size));
        QByteArray garbage(page_size, '\0');
        std::mt19937 random(14);
        for (char& byte : garbage) byte = char(random() & 0xFF);
        garbage[0] = char(0xEE); // no kind of page
        ASSERT_EQ(file.write(garbage), page_size);
    }
    const QByteArray damaged = ReadFile(database_file());

    dialogs.expect_message(QStringLiteral("表打开失败"));
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 0);
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("无人"));
    main->repaint();
    main->Close();
    process_events();
    EXPECT_EQ(ReadFile(database_file()), damaged);
    EXPECT_FALSE(QFile::exists(database_file() + QStringLiteral("-journal")));
}

// The database may grow no further than it is: a limit on the window's own connection.
void fill_up(DbConnection& connection, bool full)
{
    ASSERT_EQ(connection.Open(db_path, QString()), 1);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(connection.handle(), "PRAGMA page_count", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    const qint64 pages = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    const QString limit = full ? QString::number(pages) : QStringLiteral("1073741823");
    ASSERT_EQ(connection.Execute(QStringLiteral("PRAGMA max_page_count = ") + limit), 1);
}

TEST_F(FaultsTest, FullDatabase)
{
    arrange_restaurant();
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    auto* create = Window::Load<窗口_创建餐座>();
    auto* categories = Window::Load<窗口_分类设置>();
    fill_up(create->数据库连接1, true);
    fill_up(categories->数据库连接1, true);
    const auto before = everything();

    create->编辑框_名字->set_content(QStringLiteral("新桌"));
    create->编辑框_编号->set_content(QStringLiteral("3"));
    create->图片框_操作图片->set_picture(QByteArray(200 * 1024, 'x'));
    dialogs.expect_message(QStringLiteral("添加失败 "));
    QTest::mouseClick(create->按钮2, Qt::LeftButton);
    dialogs.expect_message(QStringLiteral("添加失败"));
    add_category(categories, QString(5000, QChar(u'汤')));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 2);
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("2  客座"));

    fill_up(create->数据库连接1, false);
    fill_up(categories->数据库连接1, false);
    dialogs.expect_message(QStringLiteral("添加成功"));
    dialogs.expect_message(QStringLiteral("创建成功"));
    QTest::mouseClick(create->按钮2, Qt::LeftButton);
    dialogs.expect_message(QStringLiteral("添加成功"));
    add_category(categories, QStringLiteral("凉菜"));
    EXPECT_EQ(rows(QStringLiteral("座子")).size(), 3);
    EXPECT_EQ(rows(QStringLiteral("座子")).last()[0].toByteArray().size(), 200 * 1024);
    EXPECT_EQ(rows(QStringLiteral("分类设置")).size(), 3);
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("3  客座"));
}

// Room for the new row but not for its order table: the dining table is not stored either.
TEST_F(FaultsTest, FullDatabaseStoresNoDiningTableWithoutItsOrderTable)
{
    arrange_restaurant();
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    auto* create = Window::Load<窗口_创建餐座>();
    fill_up(create->数据库连接1, true);
    const auto before = everything();

    create->编辑框_名字->set_content(QStringLiteral("新桌"));
    create->编辑框_编号->set_content(QStringLiteral("3"));
    create->图片框_操作图片->set_picture(QByteArray());
    dialogs.expect_message(QStringLiteral("添加失败 "));
    QTest::mouseClick(create->按钮2, Qt::LeftButton);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 2);

    fill_up(create->数据库连接1, false);
    dialogs.expect_message(QStringLiteral("添加成功"));
    dialogs.expect_message(QStringLiteral("创建成功"));
    QTest::mouseClick(create->按钮2, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("座子")).size(), 3);
    EXPECT_TRUE(table_exists(QStringLiteral("菜单_3")));
}

// Permission bits do not bind root: as root the test acts as "nobody" while the fault lasts.
class ActingUser {
public:
    ActingUser() : switched_(geteuid() == 0) { EXPECT_TRUE(!switched_ || seteuid(65534) == 0); }
    ~ActingUser()
    {
        if (switched_) {
            EXPECT_EQ(seteuid(0), 0);
        }
    }
    static bool root() { return geteuid() == 0; }

private:
    bool switched_;
};

// The database file or its folder cannot be written while the fault lasts.
struct WriteProtection {
    const char* what;
    QFileDevice::Permissions file;
    QFileDevice::Permissions folder;
    const char* main_message;   // the main window opening, empty: none
    const char* create_message; // "创建" in the create window
    const char* category_message; // the category window opening or its addition
};

void PrintTo(const WriteProtection& c, std::ostream* os)
{
    *os << c.what;
}

class WriteProtectionTest : public FaultsTest, public ::testing::WithParamInterface<WriteProtection> {};

constexpr auto kReadable = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr auto kWritable = QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
constexpr auto kEnterable = QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;

TEST_P(WriteProtectionTest, WindowsReportItAndWorkAgainAfterwards)
{
    const WriteProtection& c = GetParam();
    arrange_restaurant();
    const auto before = everything();
    const QFileDevice::Permissions file_was = QFile::permissions(database_file());
    const QFileDevice::Permissions folder_was = QFile::permissions(run_dir());
    {
        ASSERT_TRUE(QFile::setPermissions(database_file(), c.file));
        ASSERT_TRUE(QFile::setPermissions(run_dir(), c.folder));
        ActingUser user;
        if (*c.main_message) dialogs.expect_message(QString::fromUtf8(c.main_message));
        auto* main = Window::LoadMain<窗口_餐饮管理>();
        dialogs.expect_message(QString::fromUtf8(c.create_message));
        create_seat(QStringLiteral("新桌"), QStringLiteral("3"))->Close();
        dialogs.expect_message(QString::fromUtf8(c.category_message));
        auto* categories = Window::Load<窗口_分类设置>();
        if (QString::fromUtf8(c.category_message) == QStringLiteral("添加失败")) add_category(categories, QStringLiteral("凉菜"));
        categories->Close();
        main->Close();
        process_events();
    }
    ASSERT_TRUE(QFile::setPermissions(run_dir(), folder_was));
    ASSERT_TRUE(QFile::setPermissions(database_file(), file_was));
    EXPECT_EQ(everything(), before);

    auto* main = Window::LoadMain<窗口_餐饮管理>();
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 2);
    dialogs.expect_message(QStringLiteral("添加成功"));
    dialogs.expect_message(QStringLiteral("创建成功"));
    create_seat(QStringLiteral("新桌"), QStringLiteral("3"));
    dialogs.expect_message(QStringLiteral("添加成功"));
    add_category(Window::Load<窗口_分类设置>(), QStringLiteral("凉菜"));
    EXPECT_EQ(rows(QStringLiteral("座子")).size(), 3);
    EXPECT_EQ(rows(QStringLiteral("分类设置")).size(), 2);
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WriteProtectionTest,
    ::testing::Values(
        // A connection that could only read would lose every save quietly: none is made.
        WriteProtection{"read-only file", kReadable, kReadable | kWritable | kEnterable, "数据库连接失败",
                        "添加失败原因数据库连接失败", "数据库不存在"},
        // The file can be written but no journal can be made beside it: every write fails whole.
        WriteProtection{"read-only folder", kReadable | kWritable, kReadable | kEnterable, "", "添加失败 ", "添加失败"}));

// The file deleted while the windows are open: no window writes into the deleted file, which
// would lose the work at the program's end; once the file is back the windows work again.
TEST_F(FaultsTest, DatabaseDeletedWhileRunning)
{
    arrange_restaurant();
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    dialogs.expect_message(QStringLiteral("添加成功"));
    dialogs.expect_message(QStringLiteral("创建成功"));
    auto* create = create_seat(QStringLiteral("新桌"), QStringLiteral("3"));
    auto* ordering = open_ordering();
    const QString backup = run_dir() + QStringLiteral("/backup.mdb");
    ASSERT_TRUE(QFile::copy(database_file(), backup));
    const auto before = everything();

    remove_database();
    create->编辑框_名字->set_content(QStringLiteral("雅座"));
    create->编辑框_编号->set_content(QStringLiteral("4"));
    dialogs.expect_message(QStringLiteral("添加失败原因数据库连接失败"));
    QTest::mouseClick(create->按钮2, Qt::LeftButton);
    // "+" cannot connect: the list stays as it was, and the store says that it failed.
    dialogs.expect_message(kOrderNotStored);
    QTest::mouseClick(ordering->按钮_加, Qt::LeftButton);
    EXPECT_EQ(ordering->超级列表框_已选餐->GetItemText(0, 2), QStringLiteral("2"));
    search_number(main, QStringLiteral("3"));
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 1);
    restore(main);
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 3);

    ASSERT_TRUE(QFile::copy(backup, database_file()));
    EXPECT_EQ(everything(), before);
    dialogs.expect_message(QStringLiteral("添加成功"));
    dialogs.expect_message(QStringLiteral("创建成功"));
    QTest::mouseClick(create->按钮2, Qt::LeftButton);
    QTest::mouseClick(ordering->按钮_加, Qt::LeftButton);
    EXPECT_EQ(rows(QStringLiteral("座子")).size(), 4);
    EXPECT_TRUE(table_exists(QStringLiteral("菜单_4")));
    EXPECT_EQ(rows(QStringLiteral("菜单_1")), order(QStringLiteral("1")));
}

} // namespace
