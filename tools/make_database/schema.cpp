/*
 * Makes the database in two steps: Qt creates the file exclusively, then SQLite opens that empty
 * file and runs one script that creates the tables inside a single transaction. A failure after
 * the first step removes the file again, so a repeated call is not refused because of leftovers.
 */
#include "schema.h"

#include <sqlite3.h>

#include <QFile>

namespace {

// Columns in the order the program addresses them by position.
const char* const base_tables_sql =
    "BEGIN;"
    "CREATE TABLE \"座子\" (\"座子图片\" BLOB, \"座子名称\" TEXT, \"座子编号\" TEXT);"
    "CREATE TABLE \"菜谱\" (\"菜品图片\" BLOB, \"菜品名称\" TEXT, \"菜品价格\" TEXT, \"字段3\" TEXT,"
    " \"菜品类型\" TEXT, \"菜品分类\" TEXT);"
    "CREATE TABLE \"分类设置\" (\"字段0\" TEXT, \"分类名称\" TEXT);"
    "CREATE TABLE \"员工信息\" (\"员工头像\" BLOB, \"姓名\" TEXT, \"性别\" TEXT, \"民族\" TEXT,"
    " \"身高\" TEXT, \"政治面貌\" TEXT, \"学历\" TEXT, \"健康状况\" TEXT, \"血型\" TEXT,"
    " \"婚姻状况\" TEXT, \"毕业学校\" TEXT, \"专业\" TEXT, \"身份证号码\" TEXT, \"户口地址\" TEXT,"
    " \"现居地址\" TEXT, \"联系电话\" TEXT, \"字段16\" TEXT, \"员工编号\" TEXT, \"就职岗位\" TEXT);"
    "COMMIT;";

void set_error(QString* error, const QString& text)
{
    if (error != nullptr)
        *error = text;
}

} // namespace

bool create_base_tables(const QString& path, QString* error)
{
    // Exclusive creation: an existing file, or one that appears meanwhile, is never overwritten.
    QFile file(path);
    if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly)) {
        set_error(error, file.exists() ? QStringLiteral("%1 already exists").arg(path)
                                       : QStringLiteral("cannot create %1: %2").arg(path, file.errorString()));
        return false;
    }
    file.close();

    sqlite3* db = nullptr;
    // SQLite takes file names as UTF-8, whatever the local encoding is. Without SQLITE_OPEN_CREATE
    // it opens only the file made above, and it accepts a file of zero bytes as an empty database.
    const QByteArray name = path.toUtf8();
    bool ok = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    char* message = nullptr;
    if (ok)
        ok = sqlite3_exec(db, base_tables_sql, nullptr, nullptr, &message) == SQLITE_OK;
    // `message` is filled only by a failing sqlite3_exec; when opening failed it is still null and
    // the handle supplies the text. Both are copied into `error` before they are freed.
    if (!ok)
        set_error(error, QStringLiteral("cannot write %1: %2")
                             .arg(path, QString::fromUtf8(message != nullptr ? message
                                                                             : sqlite3_errmsg(db))));
    sqlite3_free(message);
    // The handle is closed after a failed open too. Testing `ok` keeps an earlier error text from
    // being replaced.
    if (sqlite3_close(db) != SQLITE_OK && ok) {
        set_error(error, QStringLiteral("cannot close %1").arg(path));
        ok = false;
    }
    if (!ok)
        QFile::remove(path);
    return ok;
}
