// Writes through the program's own code until it is killed, for test_crash_safety:
//   crash_writer order <database> <first k>
//     stores order k, k+1, ... into 菜单_1 with store_order; order k has order_rows(k) lines,
//     line j (from 1) named "k-j", priced k, of quantity j;
//   crash_writer category <database>
//     presses "添加分类" in the category window again and again, each time with the name
//     "c<n+1>" where n is the number of names listed, so the table holds c1 ... cn.
//   crash_writer create <database> <first n>
//     presses "创建" in the create window for the dining tables n, n+1, ..., named "桌n" and
//     numbered n.
// After each write that the program reports done it prints the order's k, the list's length or
// the dining table's number on a line of its own, flushed.
//   crash_writer hold <database> [exclusive]
//     another program's write transaction: takes the write lock (or the exclusive lock, which
//     keeps out readers too) with bare SQLite, prints "locked" and keeps it until killed.

#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QList>
#include <cstdio>
#include <cstdlib>

#include "app/program_values.h"
#include "controls.h"
#include "dialogs.h"
#include "dishes/窗口_分类设置.h"
#include "ordering/order_store.h"
#include "tables/窗口_创建餐座.h"

namespace {

int order_rows(long k)
{
    return 1 + int(k % 37) * 3;
}

int write_orders(const QString& database, long k)
{
    DbConnection connection;
    Recordset recordset;
    for (;; ++k) {
        QList<OrderLine> lines;
        for (int j = 1; j <= order_rows(k); ++j)
            lines.append({QStringLiteral("%1-%2").arg(k).arg(j), QString::number(k), QString::number(j)});
        if (store_order(connection, recordset, database, QStringLiteral("菜单_1"), lines) != OrderAccess::Done) {
            std::fprintf(stderr, "order %ld not stored\n", k);
            return 3;
        }
        std::printf("%ld\n", k);
        std::fflush(stdout);
    }
}

// The windows run headless and every message is answered at once; `shown` gets the texts of
// each press.
void run_windows_headless(QStringList& shown)
{
    set_message_box_function([&shown](const QString& text, int) {
        shown.append(text);
        return int(IDOK);
    });
}

int write_categories(const QString& database)
{
    QStringList shown;
    run_windows_headless(shown);
    db_path = database;
    auto* window = Window::Load<窗口_分类设置>();
    for (;;) {
        const int listed = window->列表框_分类->GetItemCount();
        window->编辑框1->set_content(QStringLiteral("c%1").arg(listed + 1));
        shown.clear();
        window->按钮1->click();
        if (shown != QStringList{QStringLiteral("添加成功")}) {
            std::fprintf(stderr, "list of %d not stored: %s\n", listed + 1, qPrintable(shown.join(u'|')));
            return 3;
        }
        std::printf("%d\n", listed + 1);
        std::fflush(stdout);
    }
}

int create_dining_tables(const QString& database, long n)
{
    QStringList shown;
    run_windows_headless(shown);
    db_path = database;
    auto* window = Window::Load<窗口_创建餐座>();
    for (;; ++n) {
        window->编辑框_名字->set_content(QStringLiteral("桌%1").arg(n));
        window->编辑框_编号->set_content(QString::number(n));
        shown.clear();
        window->按钮2->click();
        const QString added = n == 1 ? QStringLiteral("添加成功1") : QStringLiteral("添加成功");
        if (shown != QStringList{added, QStringLiteral("创建成功")}) {
            std::fprintf(stderr, "dining table %ld not created: %s\n", n, qPrintable(shown.join(u'|')));
            return 3;
        }
        std::printf("%ld\n", n);
        std::fflush(stdout);
    }
}

int hold_lock(const QString& database, bool exclusive)
{
    sqlite3* db = nullptr;
    const char* begin = exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(db, begin, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "no write lock: %s\n", sqlite3_errmsg(db));
        return 3;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    for (;;) pause();
}

} // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString database = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (mode == QStringLiteral("order") && argc == 4) return write_orders(database, std::atol(argv[3]));
    if (mode == QStringLiteral("hold") && (argc == 3 || (argc == 4 && QByteArray(argv[3]) == "exclusive")))
        return hold_lock(database, argc == 4);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (mode == QStringLiteral("category") && argc == 3) return write_categories(database);
    if (mode == QStringLiteral("create") && argc == 4) return create_dining_tables(database, std::atol(argv[3]));
    std::fprintf(stderr, "usage: crash_writer order <database> <first k> | category <database> | "
                         "create <database> <first n> | hold <database> [exclusive]\n");
    return 2;
}
