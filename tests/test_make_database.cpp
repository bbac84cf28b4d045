// The empty database: its four tables, and a tool that never overwrites a database.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "schema.h"

namespace {

using Columns = QList<QPair<QString, QString>>; // name, declared type

// Every object in the file: type and name; and each table's columns, read with bare SQLite.
struct Contents {
    // Each entry is "type name", sorted by name, so an unexpected index, view or trigger shows up
    // as well.
    QStringList objects;
    QMap<QString, Columns> tables;
};

// Lists the objects first and then asks for the columns of each table found. If the file can't be
// opened, the failure is recorded and the result is empty, so the comparisons in the caller fail
// too.
Contents read_contents(const QString& path)
{
    Contents contents;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        // SQLite may hand out a handle even when opening fails, and it still has to be closed.
        sqlite3_close(db);
        return contents;
    }
    // Runs one statement and calls row for each result. A failed prepare leaves stmt null, which
    // skips the loop, and finalizing null does nothing.
    auto each_row = [db](const QString& sql, auto row) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW)
            row(stmt);
        sqlite3_finalize(stmt);
    };
    auto text = [](sqlite3_stmt* stmt, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
    };
    QStringList tables;
    each_row("SELECT type, name FROM sqlite_master ORDER BY name", [&](sqlite3_stmt* stmt) {
        contents.objects << text(stmt, 0) + " " + text(stmt, 1);
        if (text(stmt, 0) == "table")
            tables << text(stmt, 1);
    });
    for (const QString& table : tables) {
        // Quoted as an SQL identifier, with inner quotes doubled: a"b becomes "a""b".
        const QString quoted = '"' + QString(table).replace('"', "\"\"") + '"';
        each_row("PRAGMA table_info(" + quoted + ")", [&](sqlite3_stmt* stmt) {
            // Fields 1 and 2 of table_info are the column's name and declared type; field 0 is its
            // position.
            contents.tables[table].append({text(stmt, 1), text(stmt, 2)});
        });
    }
    sqlite3_close(db);
    return contents;
}

// Builds the expected columns in order: one BLOB, then a TEXT for each name. Two names give three
// columns.
Columns texts_after_blob(const QString& blob, const QStringList& texts)
{
    Columns columns{{blob, "BLOB"}};
    for (const QString& name : texts)
        columns.append({name, "TEXT"});
    return columns;
}

void expect_base_tables(const QString& path)
{
    const Contents contents = read_contents(path);
    // SQLite sorts these names by their UTF-8 bytes, which follows code point order, so the list
    // must stand in that order. Comparing the whole list makes an extra object fail too.
    EXPECT_EQ(contents.objects, QStringList({"table 分类设置", "table 员工信息", "table 座子", "table 菜谱"}));
    EXPECT_EQ(contents.tables.value("座子"), texts_after_blob("座子图片", {"座子名称", "座子编号"}));
    EXPECT_EQ(contents.tables.value("菜谱"),
              texts_after_blob("菜品图片", {"菜品名称", "菜品价格", "字段3", "菜品类型", "菜品分类"}));
    EXPECT_EQ(contents.tables.value("分类设置"), Columns({{"字段0", "TEXT"}, {"分类名称", "TEXT"}}));
    EXPECT_EQ(contents.tables.value("员工信息"),
              texts_after_blob("员工头像", {"姓名", "性别", "民族", "身高", "政治面貌", "学历", "健康状况", "血型",
                                            "婚姻状况", "毕业学校", "专业", "身份证号码", "户口地址", "现居地址",
                                            "联系电话", "字段16", "员工编号", "就职岗位"}));
}

// Comparing whole files also catches a rewrite that leaves the rows the same.
QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(BaseTables, NewFileHoldsTheFourTablesAndNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ffvbbvc.mdb");
    QString error;
    ASSERT_TRUE(create_base_tables(path, &error)) << error.toStdString();
    expect_base_tables(path);
    // A leftover rollback journal would point to a transaction that was not finished.
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
}

TEST(BaseTables, AnExistingFileIsNeverTouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ffvbbvc.mdb");
    ASSERT_TRUE(create_base_tables(path, nullptr));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // The row makes the file differ from a newly created one, so replacing it with empty
        // tables would show in the bytes. The connection is closed before the bytes are read.
        EXPECT_EQ(sqlite3_exec(db, "INSERT INTO \"座子\" VALUES (x'00ff', '大厅', '1')", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const QByteArray before = file_bytes(path);
    QString error;
    EXPECT_FALSE(create_base_tables(path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(file_bytes(path), before);

    // A missing parent directory makes the call fail; it isn't created on the way.
    EXPECT_FALSE(create_base_tables(dir.filePath("no/such/dir.mdb"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// --- the tool ---------------------------------------------------------------------------------

struct ToolRun {
    // The tests expect 0, 1 or 2, so a run that never finished fails their comparison.
    int exit_code = -1;
    QString output;
};

ToolRun run_tool(const QStringList& arguments)
{
    // Relative to the directory of the test binary, so the tool must be built in the same tree.
    const QString tool = QCoreApplication::applicationDirPath() + "/../tools/make_database/make_database";
    ToolRun run;
    if (!QFileInfo(tool).isExecutable()) {
        ADD_FAILURE() << "build make_database first: " << tool.toStdString();
        return run;
    }
    QProcess process;
    // Both streams go into one output, so the checks need not know which one the tool writes to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    // Waits up to 30 seconds. The exit status is checked as well, because an exit code means
    // nothing after a crash.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "make_database did not finish";
        return run;
    }
    run.exit_code = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

TEST(MakeDatabaseTool, MakesANewDatabaseWithOrWithoutKeepExisting)
{
    // The flag goes before the path. Each round has its own directory, so the second doesn't meet
    // the file made by the first.
    for (const QStringList& flags : {QStringList(), QStringList({"--keep-existing"})}) {
        SCOPED_TRACE(flags.join(' ').toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath("ffvbbvc.mdb");
        const ToolRun run = run_tool(flags + QStringList({path}));
        EXPECT_EQ(run.exit_code, 0) << run.output.toStdString();
        expect_base_tables(path);
    }
}

TEST(MakeDatabaseTool, NeverOverwritesAnExistingFile)
{
    struct Case {
        const char* what;
        QStringList flags;
        int exit_code;
    };
    // The flag changes the exit code, not the file: an existing database gives 0 with it and 1
    // without it, and its bytes stay the same in both cases.
    const QList<Case> cases = {
        {"kept on request", {"--keep-existing"}, 0},
        {"refused without the flag", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("ffvbbvc.mdb");
        ASSERT_TRUE(create_base_tables(path, nullptr));
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            // A stored row, so that a recreated empty database could not pass for the old one.
            EXPECT_EQ(sqlite3_exec(db, "INSERT INTO \"菜谱\" VALUES (x'47', '鱼', '12', NULL, '大', '热菜')",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        const QByteArray before = file_bytes(path);
        const ToolRun run = run_tool(c.flags + QStringList({path}));
        EXPECT_EQ(run.exit_code, c.exit_code) << run.output.toStdString();
        EXPECT_FALSE(run.output.isEmpty()) << "says what it did";
        EXPECT_EQ(file_bytes(path), before);
    }

    // Something else at that path is no database to keep.
    QTemporaryDir dir;
    // A directory takes the database's name, and the flag doesn't turn that into a success.
    ASSERT_TRUE(QDir(dir.path()).mkdir("ffvbbvc.mdb"));
    EXPECT_EQ(run_tool({"--keep-existing", dir.filePath("ffvbbvc.mdb")}).exit_code, 1);
}

TEST(MakeDatabaseTool, WrongArgumentsMakeNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ffvbbvc.mdb");
    // In order: no arguments, a flag without a path, an unknown flag, the flag after the path, and
    // two paths.
    const QList<QStringList> cases = {
        {}, {"--keep-existing"}, {"--force", path}, {path, "--keep-existing"}, {path, path},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun run = run_tool(arguments);
        // Wrong usage has its own code, apart from the 1 given when an existing file is refused.
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_TRUE(run.output.contains("usage")) << run.output.toStdString();
        // The cases share one directory, so the path must still be free after each of them.
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

} // namespace
