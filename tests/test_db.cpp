// The database layer: connections, recordsets over one table, transactions and the
// statement builders, against a fresh database per test.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>
#include <sqlite3.h>

#include "db.h"
#include "harness.h"
#include "sql_statements.h"

namespace {

// Already in the order QStringList::sort() gives, so it can be compared directly with
// all_tables(), which sorts.
const QStringList base_tables = {"分类设置", "员工信息", "座子", "菜谱"};

// A file that cannot be opened gives a marker text, so it is not mistaken for an empty one.
QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class DbTest : public AppTest {
protected:
    // A failed ASSERT leaves this helper but not the test that called it. `rs` is attached but not
    // opened, so a test must call Open() before it reads rows.
    void connect()
    {
        ASSERT_EQ(db.Open(database_file(), ""), 1);
        rs.SetConnection(db);
    }

    void add_seats(const QStringList& numbers)
    {
        // For "1" this stores the bytes pic-1, the name 名1 and the number 1. The rows go in
        // through the harness and not through `db`, so a test does not rely on the write path it
        // is checking.
        for (const QString& number : numbers)
            insert_row("座子", {QByteArray("pic-" + number.toUtf8()), "名" + number, number});
    }

    // Column `column` of every row, by the walk the windows use.
    QStringList walk(int column)
    {
        QStringList texts;
        // Needs the first row to be current. The count is taken once and drives the loop, so a
        // count too high fails in a read past the end and one too low fails at the at_end() check
        // below.
        const int count = rs.record_count();
        for (int i = 0; i < count; ++i) {
            QString text;
            EXPECT_EQ(rs.ReadTextField(column, text), 1) << "row " << i;
            texts << text;
            rs.MoveNext();
        }
        EXPECT_TRUE(rs.at_end());
        return texts;
    }

    // Reads what is stored in the table, not what `rs` holds, so pending changes do not show here.
    QStringList seat_numbers()
    {
        QStringList numbers;
        for (const QVariantList& row : rows("座子"))
            numbers << row[2].toString();
        return numbers;
    }

    QStringList all_tables()
    {
        QStringList names;
        for (const QVariantList& row : rows("sqlite_master"))
            if (row[0].toString() == "table")
                names << row[1].toString();
        names.sort();
        return names;
    }

    // Declared before `rs`, so it is destroyed after it: members go in reverse order, and the
    // recordset must not outlive the connection it was given.
    DbConnection db;
    Recordset rs;
};

// --- connection -------------------------------------------------------------------------------

TEST_F(DbTest, OpenRefusesWhatIsNoDatabaseAndCreatesNothing)
{
    struct Case {
        const char* what;
        // A function instead of a ready path, because some cases first have to make the file or
        // directory, which happens when the loop reaches them.
        std::function<QString()> make;
    };
    const QList<Case> cases = {
        {"missing file", [&] { return run_dir() + "/missing.mdb"; }},
        {"text file", [&] { return write_file("notes.mdb", "这不是数据库\nplain text, long enough to be read\n"); }},
        {"directory", [&] {
             QDir(run_dir()).mkdir("folder.mdb");
             return run_dir() + "/folder.mdb";
         }},
        {"file in a missing directory", [&] { return run_dir() + "/nowhere/ffvbbvc.mdb"; }},
        {"empty path", [] { return QString(); }},
        {"in-memory name", [] { return QString(":memory:"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.make();
        // Recorded after make() has run and before Open(), so a difference afterwards can only
        // come from Open().
        const bool existed = QFileInfo::exists(path);
        const QByteArray before = QFileInfo(path).isFile() ? file_bytes(path) : QByteArray();
        DbConnection connection;
        EXPECT_EQ(connection.Open(path, ""), 0);
        EXPECT_FALSE(connection.is_open());
        EXPECT_EQ(QFileInfo::exists(path), existed);
        if (QFileInfo(path).isFile()) {
            EXPECT_EQ(file_bytes(path), before);
        }
        // Nothing SQLite might leave beside the path either.
        EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
        // A refused Open() must also leave the connection unusable, so that a caller who ignored
        // the 0 cannot write anywhere.
        EXPECT_EQ(connection.Execute("CREATE TABLE t (a)"), 0);
    }
}

TEST_F(DbTest, OpenRefusesFilesItCannotReadOrWrite)
{
    const QString unreadable = run_dir() + "/unreadable.mdb";
    const QString read_only = run_dir() + "/read_only.mdb";
    // Both are copies of a working database, which leaves the permissions as the one reason to
    // refuse them.
    ASSERT_TRUE(QFile::copy(database_file(), unreadable));
    ASSERT_TRUE(QFile::copy(database_file(), read_only));
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
    ASSERT_TRUE(QFile::setPermissions(read_only, QFileDevice::ReadOwner));
    // Permission bits do not stop root, so the read-only copy may open for writing after all. The
    // test would then fail for reasons outside the database layer and is skipped.
    QFile probe(read_only);
    if (probe.open(QIODevice::ReadWrite))
        GTEST_SKIP() << "file permissions do not bind this user (root)";

    DbConnection a;
    EXPECT_EQ(a.Open(unreadable, ""), 0);
    // SQLite would quietly fall back to read-only; every save would then be lost.
    DbConnection b;
    EXPECT_EQ(b.Open(read_only, ""), 0);
}

TEST_F(DbTest, OpenOnAnOpenConnectionGivesOneAndKeepsIt)
{
    ASSERT_EQ(db.Open(database_file(), ""), 1);
    // The second path is not even looked at: the call gives 1 although the file is missing, and no
    // file appears. Opening 座子 afterwards shows that the first database is still the one in use.
    EXPECT_EQ(db.Open(run_dir() + "/missing.mdb", ""), 1);
    EXPECT_FALSE(QFileInfo::exists(run_dir() + "/missing.mdb"));
    rs.SetConnection(db);
    EXPECT_EQ(rs.Open("座子", 2), 1);
}

TEST_F(DbTest, ExecuteRunsExactlyOneStatement)
{
    connect();
    EXPECT_EQ(db.Execute("CREATE TABLE \"菜单_1\" (\"图片\" Image)"), 1);
    EXPECT_TRUE(table_exists("菜单_1"));
    EXPECT_EQ(db.Execute("CREATE TABLE \"菜单_1\" (\"图片\" Image)"), 0) << "exists already";
    EXPECT_EQ(db.Execute("CREATE TABL oops"), 0);
    // Two statements are refused as a whole. Table a must be missing too, so running the first and
    // then reporting 0 would not be enough.
    EXPECT_EQ(db.Execute("CREATE TABLE a (x); CREATE TABLE b (y)"), 0);
    EXPECT_FALSE(table_exists("a"));
    EXPECT_FALSE(table_exists("b"));
    // A closing semicolon followed by a comment still counts as one statement.
    EXPECT_EQ(db.Execute("DROP TABLE \"菜单_1\"; -- the end\n"), 1);
    EXPECT_EQ(all_tables(), base_tables);
}

// --- opening and walking ----------------------------------------------------------------------

TEST_F(DbTest, OpenFailsForMissingTableNoConnectionOrOtherMode)
{
    // Two different states: this recordset first has no connection at all, then one that was never
    // opened. Both must give 0.
    Recordset loose;
    EXPECT_EQ(loose.Open("座子", 2), 0) << "no connection";
    DbConnection closed;
    loose.SetConnection(closed);
    EXPECT_EQ(loose.Open("座子", 2), 0) << "connection not open";

    connect();
    EXPECT_EQ(rs.Open("菜单_9", 2), 0);
    EXPECT_FALSE(rs.is_open());
    // The second argument of Open() is the mode, and 1 is refused even though the table exists.
    EXPECT_EQ(rs.Open("座子", 1), 0);
    EXPECT_EQ(rs.record_count(), 0);
    EXPECT_EQ(rs.Open("座子", 2), 1);
    EXPECT_TRUE(rs.is_open());
    // 座子 is open at this point. The failed call closes it, so a caller that missed the 0 does not
    // go on working with the previous table.
    EXPECT_EQ(rs.Open("菜单_9", 2), 0) << "a failed open leaves nothing open";
    EXPECT_FALSE(rs.is_open());
}

TEST_F(DbTest, ATableIsThereOnlyUnderItsExactName)
{
    exec_sql("CREATE TABLE \"菜单_A1\" (x)");
    insert_row("菜单_A1", {"kept"});
    connect();
    EXPECT_TRUE(db.has_table("菜单_A1"));
    // SQLite ignores the case of ASCII letters in table names, so asking it for 菜单_a1 would reach
    // 菜单_A1. The exact comparison keeps two numbers that differ only in case from sharing an order
    // table.
    EXPECT_FALSE(db.has_table("菜单_a1")) << "SQLite itself would take it for the same table";
    EXPECT_EQ(rs.Open("菜单_a1", 2), 0);
    EXPECT_FALSE(rs.is_open());
    ASSERT_EQ(rs.Open("菜单_A1", 2), 1);
    EXPECT_EQ(rs.record_count(), 1);
    DbConnection closed;
    EXPECT_FALSE(closed.has_table("座子"));
}

// What a new table may not be named: SQLite folds ASCII letters only, and indexes and views
// share the names of tables.
TEST_F(DbTest, ANameIsTakenAsSqliteComparesNames)
{
    exec_sql("CREATE TABLE \"菜单_A1\" (x)");
    exec_sql("CREATE INDEX \"菜单_i\" ON \"菜单_A1\" (x)");
    connect();
    // 菜单_a1 is taken by its ASCII case variant and 菜单_I by the index 菜单_i, although no table has
    // that name.
    for (const char* taken : {"菜单_A1", "菜单_a1", "菜单_I", "座子"}) EXPECT_TRUE(db.name_taken(taken)) << taken;
    // The second name has a full-width Ａ, which SQLite does not fold to A, and the third ends in a
    // blank, which counts as part of the name.
    for (const char* free : {"菜单_A2", "菜单_Ａ1", "菜单_A1 "}) EXPECT_FALSE(db.name_taken(free)) << free;
    // Checks name_taken() against SQLite itself: names it calls free can be created, and 菜单_a1,
    // which it calls taken, is refused below.
    for (const char* free : {"菜单_A2", "菜单_Ａ1", "菜单_A1 "})
        EXPECT_EQ(db.Execute(QStringLiteral("CREATE TABLE \"%1\" (x)").arg(QString::fromUtf8(free))), 1) << free;
    EXPECT_EQ(db.Execute("CREATE TABLE \"菜单_a1\" (x)"), 0);
    EXPECT_FALSE(DbConnection().name_taken("座子"));
}

TEST_F(DbTest, RowsComeBackInTheOrderAdded)
{
    // Added as 3, 1, 2, so neither sorting by number nor reversing the order would pass.
    add_seats({"3", "1", "2"});
    exec_sql("DELETE FROM \"座子\" WHERE \"座子编号\" = '1'");
    add_seats({"0"});
    connect();
    ASSERT_EQ(rs.Open("座子", 2), 1);
    EXPECT_EQ(rs.record_count(), 3);
    EXPECT_EQ(walk(2), QStringList({"3", "2", "0"}));

    // Also after the last row was deleted and another added.
    exec_sql("DELETE FROM \"座子\" WHERE \"座子编号\" = '0'");
    // Deleting the last row frees the highest rowid and SQLite may give it to this new row. It is
    // still the highest, so the row still comes last.
    add_seats({"9"});
    ASSERT_EQ(rs.Open("座子", 2), 1);
    EXPECT_EQ(walk(2), QStringList({"3", "2", "9"}));
}

TEST_F(DbTest, OpenAgainStartsAtTheFirstRowAndDropsPendingChanges)
{
    add_seats({"1", "2", "3"});
    connect();
    ASSERT_EQ(rs.Open("座子", 2), 1);
    rs.MoveNext();
    rs.MoveNext();
    // The change is pending on the third row, two moves from the start. Opening again must discard
    // it and not carry it over to row 1.
    ASSERT_EQ(rs.WriteTextField(1, "改"), 1);
    ASSERT_EQ(rs.Open("座子", 2), 1);
    QString number;
    EXPECT_EQ(rs.ReadTextField(2, number), 1);
    EXPECT_EQ(number, "1");
    // Gives 1 because nothing is pending; the checks below show that no name was changed.
    EXPECT_EQ(rs.Update(), 1);
    EXPECT_EQ(walk(1), QStringList({"名1", "名2", "名3"}));
    EXPECT_EQ(rows("座子")[2][1].toString(), "名3");
}

TEST_F(DbTest, ReadsGiveStoredValuesExactly)
{
    // The length is given because the bytes contain a zero, at which a constructor without a
    // length would stop.
    const QByteArray picture("\x89PNG\r\n\x1a\n\0\xff\xfe tail", 16);
    insert_row("座子", {picture, "大厅 一号", "A-01"});
    // The third value is a blob in a text column. Its bytes are the UTF-8 form of 座 and a plain
    // tail, so reading it as text must decode them.
    insert_row("座子", {QVariant(), QVariant(), QByteArray("\xe5\xba\xa7 raw")});
    insert_row("座子", {QByteArray(), "", "3"});
    connect();
    ASSERT_EQ(rs.Open("座子", 2), 1);

    QByteArray bytes;
    QString text;
    EXPECT_EQ(rs.ReadBytesField(0, bytes), 1);
    EXPECT_EQ(bytes, picture);
    EXPECT_EQ(rs.ReadTextField(1, text), 1);
    EXPECT_EQ(text, "大厅 一号");
    EXPECT_EQ(rs.ReadBytesField(1, bytes), 1);
    // Read as bytes, a stored text comes back in its UTF-8 form.
    EXPECT_EQ(bytes, QString("大厅 一号").toUtf8());

    rs.MoveNext();
    // Preset values show that a read really clears its argument. NULL counts as a successful read
    // of an empty value, unlike a missing column, which also empties the argument but gives 0.
    text = "old";
    bytes = "old";
    EXPECT_EQ(rs.ReadBytesField(0, bytes), 1);
    EXPECT_TRUE(bytes.isEmpty()) << "NULL";
    EXPECT_EQ(rs.ReadTextField(1, text), 1);
    EXPECT_TRUE(text.isEmpty()) << "NULL";
    EXPECT_EQ(rs.ReadTextField(2, text), 1);
    EXPECT_EQ(text, "座 raw") << "a blob read as text";

    rs.MoveNext();
    EXPECT_EQ(rs.ReadBytesField(0, bytes), 1);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(rs.ReadTextField(2, text), 1);
    EXPECT_EQ(text, "3");

    text = "old";
    bytes = "old";
    // 座子 has columns 0 to 2, so 3 and -1 lie just outside on either side.
    EXPECT_EQ(rs.ReadTextField(3, text), 0) << "no such column";
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(rs.ReadTextField(-1, text), 0);

    rs.MoveNext();
    ASSERT_TRUE(rs.at_end());
    text = "old";
    EXPECT_EQ(rs.ReadTextField(1, text), 0);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(rs.ReadBytesField(0, bytes), 0);
    EXPECT_TRUE(bytes.isEmpty());
    // Moving on from the end is allowed and stays at the end.
    rs.MoveNext();
    EXPECT_TRUE(rs.at_end());

    ASSERT_EQ(rs.Open("菜谱", 2), 1);
    EXPECT_EQ(rs.record_count(), 0);
    EXPECT_TRUE(rs.at_end());
    text = "old";
    EXPECT_EQ(rs.ReadTextField(1, text), 0);
    EXPECT_TRUE(text.isEmpty());

    rs.Close();
    text = "old";
    EXPECT_EQ(rs.ReadTextField(1, text), 0);
    EXPECT_TRUE(text.isEmpty());
}

// A walk opened with its columns reads them with the row ids in one statement, and what it read
// never hides a later change: by another connection, by the program, or past the cache's room.
TEST_F(DbTest, AWalkOpenedWithItsColumnsReadsTheTableInOnePassAndSeesEveryChange)
{
    add_seats({"1", "2", "3"});
    connect();
    {
        // The inner block ends the log before the later statements, so only what this first open
        // and walk send is counted.
        const StatementLog log(db.handle());
        ASSERT_EQ(rs.Open("座子", 2, {0, 2, 2, 7}), 1) << "a column twice or past the last is left out";
        EXPECT_EQ(walk(2), QStringList({"1", "2", "3"}));
        QStringList reads;
        for (const QString& sql : log.statements())
            if (sql.contains("FROM \"座子\"")) reads << sql;
        // One statement covers the row order and the wanted columns. Of {0, 2, 2, 7} columns 0 and
        // 2 remain, and walk(2) then needs no further query per row.
        EXPECT_EQ(reads, QStringList({"SELECT rowid,\"座子图片\",\"座子编号\" FROM \"座子\" ORDER BY rowid"}));
    }
    ASSERT_EQ(rs.Open("座子", 2, {2}), 1);
    QByteArray picture;
    EXPECT_EQ(rs.ReadBytesField(0, picture), 1) << "a column the walk did not name";
    EXPECT_EQ(picture, "pic-1");

    // This change comes from outside `db` after the column was read. The next Open() must notice
    // it and not serve the 2 it read before.
    exec_sql("UPDATE \"座子\" SET \"座子编号\" = '9' WHERE \"座子编号\" = '2'");
    ASSERT_EQ(rs.Open("座子", 2), 1);
    EXPECT_EQ(walk(2), QStringList({"1", "9", "3"})) << "another connection's commit";

    ASSERT_EQ(rs.Open("座子", 2, {1, 2}), 1);
    Recordset other;
    other.SetConnection(db);
    ASSERT_EQ(other.Open("座子", 2), 1);
    // `rs` has been opened and stands on row 1. `other` now changes row 2, which `rs` may already
    // have read, so the walk must drop that value instead of returning it.
    other.MoveNext();
    ASSERT_EQ(other.WriteTextField(1, "改"), 1);
    ASSERT_EQ(other.Update(), 1);
    EXPECT_EQ(walk(1), QStringList({"名1", "改", "名3"})) << "the program's own write, mid-walk";

    // Pictures past the cache's room are dropped at Close; the names stay and still read right.
    exec_sql("DELETE FROM \"座子\"");
    // Twelve pictures of 3 MiB make 36 MiB together. The number appended to each tells them apart,
    // so a picture handed out for the wrong row would fail.
    const QByteArray large(3 * 1024 * 1024, 'x');
    for (int i = 0; i < 12; ++i)
        insert_row("座子", {large + QByteArray::number(i), "名" + QString::number(i), QString::number(i)});
    ASSERT_EQ(rs.Open("座子", 2, {0, 1}), 1);
    rs.Close();
    // Opened without naming columns, so whatever was kept from the walk before and whatever has to
    // be read anew must agree row by row.
    ASSERT_EQ(rs.Open("座子", 2), 1);
    for (int i = 0; i < 12; ++i) {
        QString name;
        ASSERT_EQ(rs.ReadBytesField(0, picture), 1);
        EXPECT_EQ(picture, large + QByteArray::number(i));
        ASSERT_EQ(rs.ReadTextField(1, name), 1);
        EXPECT_EQ(name, "名" + QString::number(i));
        rs.MoveNext();
    }
}

// Taking a walk's bytes moves them out once; every later read of that row, in the same walk or
// after reopening, still gives the stored value, and a NULL or text value is taken as bytes.
TEST_F(DbTest, TakenBytesLeaveTheStoredValuesReadableAfterwards)
{
    add_seats({"1", "2"});
    insert_row("座子", {QVariant(), "名3", "3"});
    insert_row("座子", {"文字", "名4", "4"});
    // What a take must give for each row: the NULL picture comes back empty and the text as its
    // UTF-8 bytes.
    const QList<QByteArray> stored{"pic-1", "pic-2", {}, QString("文字").toUtf8()};
    connect();
    ASSERT_EQ(rs.Open("座子", 2, {0, 1}), 1);
    for (const QByteArray& expected : stored) {
        QByteArray bytes("old");
        ASSERT_EQ(rs.TakeBytesField(0, bytes), 1);
        EXPECT_EQ(bytes, expected) << "taken";
        bytes = "old";
        // The first take has moved the bytes out, so this one and the read after it cannot rely on
        // what the walk held and must still give the stored value.
        ASSERT_EQ(rs.TakeBytesField(0, bytes), 1);
        EXPECT_EQ(bytes, expected) << "taken twice";
        ASSERT_EQ(rs.ReadBytesField(0, bytes), 1);
        EXPECT_EQ(bytes, expected) << "read after it was taken";
        rs.MoveNext();
    }
    QByteArray bytes("old");
    EXPECT_EQ(rs.TakeBytesField(0, bytes), 0) << "past the last row";
    EXPECT_TRUE(bytes.isEmpty());

    // Reopens once without and once with named columns, since taken bytes must not come back empty
    // from either way of reading.
    for (const auto& columns : {std::initializer_list<int>{}, std::initializer_list<int>{0, 1}}) {
        ASSERT_EQ(rs.Open("座子", 2, columns), 1);
        for (const QByteArray& expected : stored) {
            ASSERT_EQ(rs.ReadBytesField(0, bytes), 1);
            EXPECT_EQ(bytes, expected) << "reopened";
            rs.MoveNext();
        }
    }
    ASSERT_EQ(rs.Open("座子", 2), 1);
    ASSERT_EQ(rs.TakeBytesField(0, bytes), 1);
    EXPECT_EQ(bytes, "pic-1") << "no walk: read as ever";
}

// --- writing ----------------------------------------------------------------------------------

TEST_F(DbTest, AddNewWritesAndUpdateInsertTheRow)
{
    add_seats({"1"});
    connect();
    ASSERT_EQ(rs.Open("座子", 2), 1);
    // Nine bytes with a zero among them, so the length has to be given.
    const QByteArray picture("GIF89a\0\x01\x02", 9);
    // The new row is current at once, so at_end() is false, but it stays out of the count until
    // Update() has stored it.
    rs.AddNew();
    EXPECT_FALSE(rs.at_end());
    EXPECT_EQ(rs.record_count(), 1) << "not counted before it is saved";
    EXPECT_EQ(rs.WriteBytesField(0, picture), 1);
    EXPECT_EQ(rs.WriteTextField(2, "8号"), 1);
    QString text;
    EXPECT_EQ(rs.ReadTextField(2, text), 1);
    EXPECT_EQ(text, "8号") << "the pending row reads back as written";
    EXPECT_TRUE(rows("座子").size() == 1) << "nothing saved before Update";
    EXPECT_EQ(rs.Update(), 1);

    const QList<QVariantList> stored = rows("座子");
    ASSERT_EQ(stored.size(), 2);
    // Column 1 was not written, so it is stored as NULL, not as an empty text.
    EXPECT_EQ(stored[1], QVariantList({picture, QVariant(), "8号"}));
    // The saved row is current and part of the walk.
    EXPECT_EQ(rs.record_count(), 2);
    EXPECT_EQ(rs.ReadTextField(2, text), 1);
    EXPECT_EQ(text, "8号");
    rs.MoveNext();
    EXPECT_TRUE(rs.at_end());

    // An empty picture is stored as an empty blob, an empty text as an empty text.
    rs.AddNew();
    ASSERT_EQ(rs.WriteBytesField(0, QByteArray()), 1);
    ASSERT_EQ(rs.WriteTextField(1, ""), 1);
    ASSERT_EQ(rs.Update(), 1);
    const QVariantList last = rows("座子").last();
    // The stored type is what tells an empty blob from an empty text; both would look the same as
    // bytes. Column 2 was not written and comes back as an invalid QVariant, which stands for
    // NULL.
    EXPECT_EQ(last[0].typeId(), QMetaType::QByteArray);
    EXPECT_TRUE(last[0].toByteArray().isEmpty());
    EXPECT_EQ(last[1].typeId(), QMetaType::QString);
    EXPECT_FALSE(last[2].isValid());
}

TEST_F(DbTest, InsideATransactionTheRowsWalkAsOutsideAndAddTextRowSavesARowAtOnce)
{
    add_seats({"1", "2"});
    connect();
    {
        Transaction transaction(db);
        ASSERT_TRUE(transaction.active());
        ASSERT_EQ(rs.Open("座子", 2), 1);
        EXPECT_EQ(walk(2), QStringList({"1", "2"}));
        // Does the work of AddNew(), the field writes and Update() in one call, with pairs of
        // column index and text.
        EXPECT_EQ(rs.AddTextRow({{1, "名3"}, {2, "3"}}), 1);
        QString text;
        EXPECT_EQ(rs.ReadTextField(2, text), 1);
        EXPECT_EQ(text, "3") << "the added row is current";
        EXPECT_EQ(rs.record_count(), 3);
        // One bad column refuses the whole row: nothing is stored with just the name.
        EXPECT_EQ(rs.AddTextRow({{1, "名4"}, {9, "4"}}), 0) << "no such column";
        EXPECT_EQ(rs.Delete(3), 1);
        EXPECT_EQ(rs.record_count(), 0);
        // The pairs may come in any order, as the index decides the column.
        EXPECT_EQ(rs.AddTextRow({{2, "5"}, {1, "名5"}}), 1);
        rs.Close();
        ASSERT_TRUE(transaction.commit());
    }
    // Of the four rows stored inside the transaction's view, Delete(3) removed three; just the one
    // added after it is left when the commit is done.
    ASSERT_EQ(rows("座子").size(), 1);
    EXPECT_EQ(rows("座子")[0], QVariantList({QVariant(), "名5", "5"}));

    // Another connection's transaction holds the shared connection: nothing is added.
    DbConnection other;
    ASSERT_EQ(other.Open(database_file(), ""), 1);
    ASSERT_EQ(rs.Open("座子", 2), 1);
    // `rs` belongs to `db`, while this transaction was begun through `other`. Accepting the row
    // would put it into a transaction that `other` might still undo.
    Transaction theirs(other);
    ASSERT_TRUE(theirs.active());
    EXPECT_EQ(rs.AddTextRow({{1, "名6"}, {2, "6"}}), 0);
}

// A table opened inside a transaction has the columns the schema gives it then, whoever changed
// the schema since it was last opened: another program, or the program in a transaction it undid.
TEST_F(DbTest, InsideATransactionATableHasTheColumnsItHasNow)
{
    exec_sql("CREATE TABLE \"单\" (\"a\" Text)");
    connect();
    // 1 when a row with column `column` is stored, inside a transaction.
    const auto store_in_column = [&](int column) {
        Transaction transaction(db);
        EXPECT_TRUE(transaction.active());
        EXPECT_EQ(rs.Open("单", 2), 1);
        // Tells which columns the recordset believes in: the call gives 1 only if the index exists
        // for it.
        const int added = rs.AddTextRow({{column, "x"}});
        rs.Close();
        EXPECT_TRUE(transaction.commit());
        return added;
    };
    EXPECT_EQ(store_in_column(1), 0);
    // `db` has already opened the table with one column. The change comes from outside, so a
    // column list kept from then would refuse index 1.
    exec_sql("ALTER TABLE \"单\" ADD COLUMN \"b\" Text");
    EXPECT_EQ(store_in_column(1), 1);
    {
        // Column c exists inside this block only. It is even written to, and then the transaction
        // is destroyed without a commit, which takes the column and the row away again.
        Transaction undone(db);
        ASSERT_EQ(db.Execute("ALTER TABLE \"单\" ADD COLUMN \"c\" Text"), 1);
        ASSERT_EQ(rs.Open("单", 2), 1);
        EXPECT_EQ(rs.AddTextRow({{2, "y"}}), 1);
        rs.Close();
    }
    // Another program's change now gives the schema the version of the undone one.
    exec_sql("ALTER TABLE \"单\" ADD COLUMN \"d\" Text");
    // Index 2 now means d. A column list remembered under the schema version alone would still
    // name c here, and the insert would fail.
    EXPECT_EQ(store_in_column(2), 1);
    EXPECT_EQ(column_names("单"), QStringList({"a", "b", "d"}));
    EXPECT_EQ(rows("单").last(), QVariantList({QVariant(), QVariant(), "x"}));
}

TEST_F(DbTest, ChangesWithoutUpdateAreNeverSaved)
{
    struct Case {
        const char* what;
        // The ways of leaving a row without Update(). Each one is tried on a changed row and on a
        // new one.
        std::function<void(Recordset&)> leave;
    };
    const QList<Case> cases = {
        {"move", [](Recordset& r) { r.MoveNext(); }},
        {"open again", [](Recordset& r) { r.Open("座子", 2); }},
        {"close", [](Recordset& r) { r.Close(); }},
        {"another AddNew", [](Recordset& r) { r.AddNew(); }},
        {"open on another table", [](Recordset& r) { r.Open("菜谱", 2); }},
    };
    add_seats({"1", "2"});
    const QList<QVariantList> before = rows("座子");
    connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A change of an existing row.
        ASSERT_EQ(rs.Open("座子", 2), 1);
        ASSERT_EQ(rs.WriteTextField(1, "改过"), 1);
        c.leave(rs);
        // The 1 means that nothing was left to save, not that the change was stored; the
        // comparison with `before` proves the difference.
        EXPECT_EQ(rs.Update(), 1);
        // A new row.
        ASSERT_EQ(rs.Open("座子", 2), 1);
        rs.AddNew();
        ASSERT_EQ(rs.WriteTextField(2, "新"), 1);
        c.leave(rs);
        EXPECT_EQ(rs.Update(), 1);
        EXPECT_EQ(rows("座子"), before);
    }
    {
        Recordset dropped;
        dropped.SetConnection(db);
        ASSERT_EQ(dropped.Open("座子", 2), 1);
        dropped.AddNew();
        ASSERT_EQ(dropped.WriteTextField(2, "新"), 1);
    }
    // The recordset went out of scope with a new row pending, and its destructor must not store
    // it.
    EXPECT_EQ(rows("座子"), before) << "destroyed";
}

TEST_F(DbTest, UpdateChangesOnlyTheCurrentRow)
{
    add_seats({"1", "2", "3"});
    connect();
    ASSERT_EQ(rs.Open("座子", 2), 1);
    rs.MoveNext();
    ASSERT_EQ(rs.WriteTextField(1, "雅间"), 1);
    ASSERT_EQ(rs.WriteBytesField(0, "新图"), 1);
    // Both writes go to column 1 before a single Update(), so the second replaces the first in the
    // pending change.
    ASSERT_EQ(rs.WriteTextField(1, "雅间二"), 1) << "the last write counts";
    ASSERT_EQ(rs.Update(), 1);

    const QList<QVariantList> stored = rows("座子");
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0], QVariantList({QByteArray("pic-1"), "名1", "1"}));
    // The number was not written and keeps its 2: Update() sets the written columns and leaves the
    // rest.
    EXPECT_EQ(stored[1], QVariantList({QByteArray("新图"), "雅间二", "2"}));
    EXPECT_EQ(stored[2], QVariantList({QByteArray("pic-3"), "名3", "3"}));
    QString text;
    EXPECT_EQ(rs.ReadTextField(1, text), 1);
    EXPECT_EQ(text, "雅间二") << "still the current row";
    EXPECT_EQ(rs.record_count(), 3);
}

TEST_F(DbTest, UpdateWithNothingPendingDoesNothing)
{
    add_seats({"1"});
    const QList<QVariantList> before = rows("座子");
    connect();
    // In the cases of this test 1 means that nothing remains to be saved, so callers may call
    // Update() without first checking for a change.
    EXPECT_EQ(rs.Update(), 1) << "not open";
    ASSERT_EQ(rs.Open("座子", 2), 1);
    EXPECT_EQ(rs.Update(), 1);
    ASSERT_EQ(rs.WriteTextField(1, "x"), 1);
    ASSERT_EQ(rs.Update(), 1);
    EXPECT_EQ(rs.Update(), 1) << "saved already";
    rs.AddNew();
    // An AddNew() without a write inserts no empty row; the size check at the end would count it.
    EXPECT_EQ(rs.Update(), 1) << "a new row with nothing written";
    rs.MoveNext();
    EXPECT_EQ(rs.Update(), 1) << "at the end";
    const QList<QVariantList> after = rows("座子");
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0][1].toString(), "x");
}

TEST_F(DbTest, UpdateRefusedByTheDatabaseGivesZeroAndKeepsTheRow)
{
    exec_sql("CREATE TABLE \"约束\" (\"a\" TEXT NOT NULL, \"b\" TEXT)");
    connect();
    ASSERT_EQ(rs.Open("约束", 2), 1);
    rs.AddNew();
    // Column a may not be NULL and is left out, so SQLite refuses the insert.
    ASSERT_EQ(rs.WriteTextField(1, "b1"), 1);
    EXPECT_EQ(rs.Update(), 0);
    EXPECT_TRUE(rows("约束").isEmpty());
    // The refused row is still pending with b1 in it. Writing the missing field and calling
    // Update() again is enough to store both values.
    ASSERT_EQ(rs.WriteTextField(0, "a1"), 1);
    EXPECT_EQ(rs.Update(), 1);
    EXPECT_EQ(rows("约束"), QList<QVariantList>({{"a1", "b1"}}));

    // The row went away under an open recordset: nothing was saved, so not 1.
    add_seats({"1"});
    ASSERT_EQ(rs.Open("座子", 2), 1);
    // An SQL update that matches no row is not an error to SQLite, so the 0 below has to come from
    // looking at how many rows were changed.
    exec_sql("DELETE FROM \"座子\"");
    ASSERT_EQ(rs.WriteTextField(1, "x"), 1);
    EXPECT_EQ(rs.Update(), 0);
    EXPECT_TRUE(rows("座子").isEmpty());
}

TEST_F(DbTest, WritesNeedACurrentRowAndAColumn)
{
    add_seats({"1"});
    connect();
    EXPECT_EQ(rs.WriteTextField(1, "x"), 0) << "not open";
    ASSERT_EQ(rs.Open("座子", 2), 1);
    EXPECT_EQ(rs.WriteTextField(3, "x"), 0);
    EXPECT_EQ(rs.WriteTextField(-1, "x"), 0);
    EXPECT_EQ(rs.WriteBytesField(3, "x"), 0);
    rs.MoveNext();
    EXPECT_EQ(rs.WriteTextField(1, "x"), 0) << "past the end";
    EXPECT_EQ(rs.WriteBytesField(0, "x"), 0);
    // Gives the recordset a current row again after the end was passed, so valid columns can be
    // written while column 3 is still refused.
    rs.AddNew();
    EXPECT_EQ(rs.WriteTextField(3, "x"), 0);
    EXPECT_EQ(rs.WriteTextField(2, "2"), 1);
    // Opening the other table discards the new seat with number 2, which is why 座子 still has one
    // row at the end.
    ASSERT_EQ(rs.Open("菜谱", 2), 1);
    EXPECT_EQ(rs.WriteTextField(1, "x"), 0) << "empty table";
    EXPECT_EQ(rows("座子").size(), 1);
}

// --- deleting ---------------------------------------------------------------------------------

TEST_F(DbTest, DeleteOneRemovesTheCurrentRowAndTheNextBecomesCurrent)
{
    add_seats({"1", "2", "3"});
    connect();
    ASSERT_EQ(rs.Open("座子", 2), 1);
    rs.MoveNext();
    // Left pending on the row that is deleted next. It must not end up on row 3, which takes over
    // as the current row.
    ASSERT_EQ(rs.WriteTextField(1, "不存"), 1);
    EXPECT_EQ(rs.Delete(1), 1);
    EXPECT_EQ(seat_numbers(), QStringList({"1", "3"}));
    EXPECT_EQ(rs.record_count(), 2);
    QString number;
    EXPECT_EQ(rs.ReadTextField(2, number), 1);
    EXPECT_EQ(number, "3");
    EXPECT_EQ(rs.Update(), 1) << "the deleted row's change went with it";
    EXPECT_EQ(rows("座子")[1][1].toString(), "名3");

    // Row 3 was the last one, so there is no next row and the recordset stands at its end.
    EXPECT_EQ(rs.Delete(1), 1);
    EXPECT_TRUE(rs.at_end());
    EXPECT_EQ(rs.Delete(1), 0) << "no current row";
    rs.AddNew();
    // A new row has nothing stored to delete, and the call must not fall back on a stored row:
    // seat 1 is still there.
    EXPECT_EQ(rs.Delete(1), 0) << "an unsaved row";
    EXPECT_EQ(seat_numbers(), QStringList({"1"}));

    ASSERT_EQ(rs.Open("座子", 2), 1);
    EXPECT_EQ(walk(2), QStringList({"1"}));
}

TEST_F(DbTest, DeleteThreeEmptiesTheTableAndOtherValuesDoNothing)
{
    add_seats({"1", "2", "3"});
    add_seats({"other"});
    insert_row("菜谱", {QByteArray(), "鱼", "12", QVariant(), "大", "热菜"});
    connect();
    ASSERT_EQ(rs.Open("座子", 2), 1);
    // Delete() acts on 1, the current row, and on 3, the whole table. Other values give 0 and
    // touch nothing.
    for (int what : {0, 2, 4, -1})
        EXPECT_EQ(rs.Delete(what), 0) << what;
    EXPECT_EQ(rows("座子").size(), 4);

    // Empties the table whatever the current row is, and leaves other tables such as 菜谱 alone.
    EXPECT_EQ(rs.Delete(3), 1);
    EXPECT_TRUE(rows("座子").isEmpty());
    EXPECT_EQ(rs.record_count(), 0);
    EXPECT_TRUE(rs.at_end());
    EXPECT_EQ(rows("菜谱").size(), 1);
    // The rewrite that follows.
    for (const char* number : {"7", "8"}) {
        // The recordset stays open and usable after the table was emptied, so a rewrite needs no
        // second Open().
        rs.AddNew();
        ASSERT_EQ(rs.WriteTextField(2, number), 1);
        ASSERT_EQ(rs.Update(), 1);
    }
    EXPECT_EQ(seat_numbers(), QStringList({"7", "8"}));
    rs.Close();
    EXPECT_EQ(rs.Delete(3), 0) << "not open";
    EXPECT_EQ(rows("座子").size(), 2);
}

// --- connections side by side -----------------------------------------------------------------

TEST_F(DbTest, AnOpenRecordsetNeverBlocksAnotherConnection)
{
    add_seats({"1", "2"});
    connect();
    ASSERT_EQ(rs.Open("座子", 2), 1);
    QString text;
    ASSERT_EQ(rs.ReadTextField(1, text), 1); // the current row has been read
    // The change waits in memory until Update(), so it must not hold a lock on the file in the
    // meantime.
    ASSERT_EQ(rs.WriteTextField(1, "待存"), 1);

    DbConnection other_db;
    ASSERT_EQ(other_db.Open(database_file(), ""), 1);
    // Without waiting: a lock still held by `rs` shows as a failure here.
    sqlite3_busy_timeout(other_db.handle(), 0);
    Recordset other;
    other.SetConnection(other_db);
    ASSERT_EQ(other.Open("座子", 2), 1);
    other.AddNew();
    ASSERT_EQ(other.WriteTextField(2, "3"), 1);
    EXPECT_EQ(other.Update(), 1);
    // After Update() the new row is the current one, so this removes seat 3 again. That is why the
    // final walk gives 1, 2 and 4.
    EXPECT_EQ(other.Delete(1), 1);
    {
        Transaction rewrite(other_db);
        ASSERT_TRUE(rewrite.active());
        EXPECT_EQ(other.Open("座子", 2), 1);
        other.AddNew();
        ASSERT_EQ(other.WriteTextField(2, "4"), 1);
        EXPECT_EQ(other.Update(), 1);
        EXPECT_TRUE(rewrite.commit());
    }
    EXPECT_EQ(other_db.Execute("CREATE TABLE \"菜单_5\" (\"图片\" Image)"), 1);

    // And the first one saves its change after the other wrote.
    EXPECT_EQ(rs.Update(), 1);
    ASSERT_EQ(rs.Open("座子", 2), 1);
    EXPECT_EQ(walk(2), QStringList({"1", "2", "4"}));
    ASSERT_EQ(rs.Open("座子", 2), 1);
    // Seat 4 was stored without a name, and its NULL reads as an empty text.
    EXPECT_EQ(walk(1), QStringList({"待存", "名2", ""}));
}

// Two windows on one file, each with its own connection and recordset, as the program has them
// (underneath they share one SQLite connection).
TEST_F(DbTest, TwoWindowsWritingInTurnKeepTheirOwnTransactionsAndRows)
{
    add_seats({"1", "2"});
    // Held in an optional so that the connection can be destroyed in the middle of the test, as
    // when its window closes.
    std::optional<DbConnection> first_window_db(std::in_place);
    DbConnection& first_db = *first_window_db;
    DbConnection second_db;
    ASSERT_EQ(first_db.Open(database_file(), ""), 1);
    ASSERT_EQ(second_db.Open(database_file(), ""), 1);
    Recordset first;
    Recordset second;
    first.SetConnection(first_db);
    second.SetConnection(second_db);

    // Replaces a table's content in one transaction: empty it, add the texts, commit. If a step
    // fails, the early return destroys the transaction without a commit and the old rows stay.
    const auto rewrite = [](DbConnection& connection, Recordset& recordset, const QString& table,
                            const QStringList& texts, int column, bool commit) {
        Transaction transaction(connection);
        if (!transaction.active() || recordset.Open(table, 2) != 1 || recordset.Delete(3) != 1) return false;
        for (const QString& text : texts) {
            recordset.AddNew();
            if (recordset.WriteTextField(column, text) != 1 || recordset.Update() != 1) return false;
        }
        recordset.Close();
        return commit && transaction.commit();
    };
    const auto categories = [&] {
        QStringList names;
        for (const QVariantList& row : rows("分类设置")) names << row[1].toString();
        return names;
    };

    // In turn: each store is whole and seen by the other window at its next walk.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const QString n = QString::number(round);
        ASSERT_TRUE(rewrite(first_db, first, "座子", {"a" + n, "b" + n}, 2, true));
        ASSERT_EQ(second.Open("座子", 2), 1);
        QStringList seen;
        for (int i = 0; i < second.record_count(); ++i, second.MoveNext()) {
            QString number;
            ASSERT_EQ(second.ReadTextField(2, number), 1);
            seen << number;
        }
        EXPECT_EQ(seen, QStringList({"a" + n, "b" + n}));
        // The other connection writes a different table right after the first one's commit. In
        // round 2 the seats must still be a2 and b2 while the category becomes 汤2.
        ASSERT_TRUE(rewrite(second_db, second, "分类设置", {"汤" + n}, 1, true));
        EXPECT_EQ(categories(), QStringList({"汤" + n}));
        EXPECT_EQ(seat_numbers(), QStringList({"a" + n, "b" + n}));
    }

    // While one window's transaction is open the other neither joins it nor begins its own, and
    // its open recordset keeps the rows it took.
    ASSERT_EQ(second.Open("座子", 2), 1);
    {
        Transaction transaction(first_db);
        ASSERT_TRUE(transaction.active());
        ASSERT_EQ(first.Open("座子", 2), 1);
        ASSERT_EQ(first.Delete(3), 1);
        first.AddNew();
        ASSERT_EQ(first.WriteTextField(2, "undone"), 1);
        ASSERT_EQ(first.Update(), 1);

        // SQLite has no nested BEGIN on one connection, and these two share one, so the second
        // transaction has to come out inactive instead of joining the first.
        Transaction other(second_db);
        EXPECT_FALSE(other.active());
        // The first window has emptied the table inside its transaction, but the list of rows was
        // taken at Open() and still has two.
        EXPECT_EQ(second.record_count(), 2);
        ASSERT_EQ(second.WriteTextField(2, "joined"), 1);
        // On the shared SQLite connection this write, the delete and the CREATE TABLE below would
        // run inside the first window's transaction and vanish with its rollback. They are refused
        // with 0, so the caller knows that nothing was saved.
        EXPECT_EQ(second.Update(), 0);
        EXPECT_EQ(second.Delete(1), 0);
        EXPECT_EQ(second_db.Execute("CREATE TABLE \"菜单_9\" (\"图片\" Image)"), 0);
        first.Close();
        // destroyed without commit
    }
    // The rollback brings back the rows of round 3, without "undone" or "joined".
    EXPECT_EQ(seat_numbers(), QStringList({"a3", "b3"}));
    EXPECT_FALSE(table_exists("菜单_9"));

    // The transaction over, the other window writes again; closing one window leaves the other
    // connected.
    ASSERT_EQ(second.Open("座子", 2), 1);
    // The first row held a3, hence c3 and b3 at the end.
    ASSERT_EQ(second.WriteTextField(2, "c3"), 1);
    EXPECT_EQ(second.Update(), 1);
    // The recordset is closed before the connection it uses is destroyed.
    first.Close();
    first_window_db.reset();
    // The shared SQLite connection has to stay open for as long as one of the two still uses it,
    // so destroying the first must not cut off the second.
    ASSERT_TRUE(rewrite(second_db, second, "分类设置", {"面"}, 1, true));
    EXPECT_EQ(categories(), QStringList({"面"}));
    EXPECT_EQ(seat_numbers(), QStringList({"c3", "b3"}));
}

TEST_F(DbTest, TransactionCommitsOrLeavesTheTableAsItWas)
{
    add_seats({"1", "2"});
    const QList<QVariantList> before = rows("座子");
    connect();
    ASSERT_EQ(rs.Open("座子", 2), 1);
    {
        Transaction rewrite(db);
        ASSERT_TRUE(rewrite.active());
        ASSERT_EQ(rs.Delete(3), 1);
        rs.AddNew();
        ASSERT_EQ(rs.WriteTextField(2, "half"), 1);
        ASSERT_EQ(rs.Update(), 1);
        // destroyed without commit
    }
    // The delete had already run when the transaction was dropped, so both it and the new row must
    // have been undone.
    EXPECT_EQ(rows("座子"), before);

    ASSERT_EQ(rs.Open("座子", 2), 1);
    {
        Transaction rewrite(db);
        ASSERT_TRUE(rewrite.active());
        ASSERT_EQ(rs.Delete(3), 1);
        for (const char* number : {"a", "b", "c"}) {
            rs.AddNew();
            ASSERT_EQ(rs.WriteTextField(2, number), 1);
            ASSERT_EQ(rs.Update(), 1);
        }
        EXPECT_TRUE(rewrite.commit());
        // The second call gives false, so true stands for a commit done by that very call.
        EXPECT_FALSE(rewrite.commit()) << "committed already";
    }
    EXPECT_EQ(seat_numbers(), QStringList({"a", "b", "c"}));

    DbConnection closed;
    // On a closed connection the transaction can be made and asked, but it is inactive and commits
    // nothing.
    Transaction none(closed);
    EXPECT_FALSE(none.active());
    EXPECT_FALSE(none.commit());
}

// --- table names ------------------------------------------------------------------------------

class HostileNameTest : public DbTest, public ::testing::WithParamInterface<QString> {};

// Takes one name through a table's whole life: create, add a column, open, write, empty and drop.
// After creating and after dropping, the full list of tables is compared, so a name that was cut
// short or read as SQL would show as a missing or an extra table.
TEST_P(HostileNameTest, MakesOpensAndDropsExactlyThatTable)
{
    const QString name = GetParam();
    add_seats({"1"});
    const QList<QVariantList> seats = rows("座子");
    connect();

    const std::optional<QString> create = sql_create_table(name, "图片", "Image");
    // The builders give no value for a name that cannot be quoted, so it must be checked before it
    // is dereferenced.
    ASSERT_TRUE(create.has_value());
    ASSERT_EQ(db.Execute(*create), 1) << create->toStdString();
    QStringList expected = base_tables;
    expected << name;
    expected.sort();
    EXPECT_EQ(all_tables(), expected);

    const std::optional<QString> add = sql_add_column(name, "菜名称", "Text");
    ASSERT_TRUE(add.has_value());
    ASSERT_EQ(db.Execute(*add), 1) << add->toStdString();
    EXPECT_EQ(column_names(name), QStringList({"图片", "菜名称"}));

    // Takes the plain name; the quoting is done inside the recordset, and a caller that quoted it
    // first would ask for a different table.
    ASSERT_EQ(rs.Open(name, 2), 1);
    rs.AddNew();
    ASSERT_EQ(rs.WriteBytesField(0, "p"), 1);
    ASSERT_EQ(rs.WriteTextField(1, "鱼香肉丝"), 1);
    ASSERT_EQ(rs.Update(), 1);
    ASSERT_EQ(rs.Open(name, 2), 1);
    EXPECT_EQ(walk(1), QStringList({"鱼香肉丝"}));
    ASSERT_EQ(rs.Delete(3), 1);
    rs.Close();
    EXPECT_TRUE(rows(name).isEmpty());

    const std::optional<QString> drop = sql_drop_table(name);
    ASSERT_TRUE(drop.has_value());
    ASSERT_EQ(db.Execute(*drop), 1) << drop->toStdString();
    EXPECT_EQ(all_tables(), base_tables);
    // Several names resemble 座子 or contain a statement against it, so its row must have survived
    // unchanged.
    EXPECT_EQ(rows("座子"), seats);
    EXPECT_EQ(rs.Open(name, 2), 0);
}

// The blank and the empty name belong here because SQLite accepts them once they are quoted. " 座子"
// and "座子 " differ from the existing table by one blank and must become tables of their own.
INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest,
                         ::testing::Values(QString("菜单_12"), QString("x\"; DROP TABLE 座子; --"),
                                           QString("菜单_\""), QString("\"\""), QString("a\"b\"\"c"),
                                           QString("[座子]"), QString("a]b"), QString("`t`"),
                                           QString("it's"), QString("菜单_1; DELETE FROM 座子"),
                                           QString("菜单_1 ) ; --"), QString("菜单_ 1"),
                                           QString(" 座子"), QString("座子 "), QString("  "),
                                           QString("")));

TEST_F(DbTest, NamesThatCannotBeQuotedReachNothing)
{
    add_seats({"1"});
    connect();
    // Records the statements that reach SQLite, which shows that a name was refused before any SQL
    // was sent and not by an SQL error.
    StatementLog log(db.handle());
    // A zero character would end the SQL text early: cut there, the first name would read 座子, a
    // table that exists. 0xD800 is half of a surrogate pair and has no UTF-8 form.
    const QString names[] = {QString("座子") + QChar(u'\0') + "x", QString(QChar(u'\0')),
                             QString("菜单_") + QChar(0xD800)};
    for (const QString& name : names) {
        EXPECT_FALSE(quote_identifier(name).has_value());
        EXPECT_FALSE(sql_create_table(name, "图片", "Image").has_value());
        EXPECT_FALSE(sql_add_column(name, "菜名称", "Text").has_value());
        EXPECT_FALSE(sql_drop_table(name).has_value());
        // Column names go through the same check as table names.
        EXPECT_FALSE(sql_create_table("t", name, "Image").has_value()) << "column name";
        EXPECT_EQ(rs.Open(name, 2), 0);
        EXPECT_FALSE(rs.is_open());
    }
    EXPECT_TRUE(log.statements().isEmpty()) << log.statements().join("\n").toStdString();
    EXPECT_EQ(all_tables(), base_tables);
    EXPECT_EQ(rows("座子").size(), 1);
}

} // namespace
