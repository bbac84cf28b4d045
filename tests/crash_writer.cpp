// Writes through the program's own code until it is killed, for test_crash_safety:
//   crash_writer order <database> <first k>
//     stores order k, k+1, ... into 菜单_1 with store_order; order k has order_rows(k) lines,
//     line j (from 1) named "k-j", priced k, of quantity j;
//   crash_writer category <database>
//     presses "添加分类" in the category window again and again, each time with the name
//     "c<n+1>" where n is the number of names listed, so the table holds c1 ... cn.
// After each write that the program reports done it prints the order's k or the list's length
// on a line of its own, flushed.
//   crash_writer hold <database>
//     another program's write transaction: takes the write lock with bare SQLite, prints
//     "locked" and keeps it until killed.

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
        if (!store_order(connection, recordset, database, QStringLiteral("菜单_1"), lines)) {
            std::fprintf(stderr, "order %ld not stored\n", k);
            return 3;
        }
        std::printf("%ld\n", k);
        std::fflush(stdout);
    }
}

int write_categories(int argc, char** argv, const QString& database)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QString shown;
    set_message_box_function([&shown](const QString& text, int) {
        shown = text;
        return int(IDOK);
    });
    db_path = database;
    auto* window = Window::Load<窗口_分类设置>();
    for (;;) {
        const int listed = window->列表框_分类->GetItemCount();
        window->编辑框1->set_content(QStringLiteral("c%1").arg(listed + 1));
        shown.clear();
        window->按钮1->click();
        if (shown != QStringLiteral("添加成功")) {
            std::fprintf(stderr, "list of %d not stored: %s\n", listed + 1, qPrintable(shown));
            return 3;
        }
        std::printf("%d\n", listed + 1);
        std::fflush(stdout);
    }
}

int hold_write_lock(const QString& database)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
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
    if (mode == QStringLiteral("order") && argc == 4)
        return write_orders(QString::fromLocal8Bit(argv[2]), std::atol(argv[3]));
    if (mode == QStringLiteral("category") && argc == 3) return write_categories(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (mode == QStringLiteral("hold") && argc == 3) return hold_write_lock(QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "usage: crash_writer order <database> <first k> | category <database> | hold <database>\n");
    return 2;
}
