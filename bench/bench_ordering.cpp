// "+" in the ordering window on an order of N rows: the row's quantity, the amount, and the store
// of the whole order into its order table, durably. Floor: one transaction of DELETE and the same
// INSERTs with bare SQLite (synchronous=FULL, as the program's connection). The goal allows
// 5 ms plus one durable commit, which is measured on its own.

#include <sqlite3.h>

#include <QTest>
#include <map>
#include <memory>

#include "app/program_values.h"
#include "bench_support.h"
#include "ordering/窗口_点餐系统.h"

namespace {

QString dish_name(int i)
{
    return QStringLiteral("菜品%1").arg(i);
}

QString dish_price(int i)
{
    return QString::number(i % 50 + 1);
}

struct OrderDatabase {
    BenchDir dir;
    int rows = 0;
};

// A menu of N dishes and the order of dining table 1 holding one line of each.
OrderDatabase& orders(int count)
{
    static std::map<int, std::unique_ptr<OrderDatabase>> made;
    auto& slot = made[count];
    if (!slot) {
        slot = std::make_unique<OrderDatabase>();
        slot->rows = count;
        RawDb db(slot->dir.database());
        db.exec("CREATE TABLE \"菜单_1\" (\"图片\" Image, \"菜名称\" Text, \"价格\" Text, \"菜类型\" Text)");
        db.exec("CREATE TABLE bench_commit (x INTEGER)");
        db.exec("INSERT INTO bench_commit VALUES (0)");
        std::vector<QVariantList> menu;
        std::vector<QVariantList> order;
        for (int i = 1; i <= count; ++i) {
            menu.push_back({QByteArray(), dish_name(i), dish_price(i), QString(), QStringLiteral("热菜"),
                            QStringLiteral("主食")});
            order.push_back({QByteArray(), dish_name(i), dish_price(i), QStringLiteral("2")});
        }
        db.insert_rows(QStringLiteral("菜谱"), menu);
        db.insert_rows(QStringLiteral("菜单_1"), order);
    }
    slot->dir.make_current();
    db_path = slot->dir.database();
    return *slot;
}

int stored_rows(const QString& path)
{
    RawDb db(path);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT count(*) FROM \"菜单_1\"", -1, &count, nullptr);
    sqlite3_step(count);
    const int rows = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    return rows;
}

void BM_order_plus(benchmark::State& state)
{
    const int count = int(state.range(0));
    OrderDatabase& database = orders(count);
    selected_seat_no = QStringLiteral("1");
    auto* w = Window::Load<窗口_点餐系统>();
    QTest::mouseClick(w->按钮_查询, Qt::LeftButton);
    // The dish of the order's last line: the row update scans the whole order to find it.
    w->超级列表框_选餐->set_current_index(count - 1);
    if (w->透明_名称->caption() != dish_name(count) || w->超级列表框_已选餐->GetItemCount() != count) {
        state.SkipWithError("the ordering window did not load the order");
    } else {
        for (auto _ : state) {
            QTest::mouseClick(w->按钮_加, Qt::LeftButton);
            w->repaint();
        }
        const int quantity = w->编辑框_数量->content().toInt();
        if (no_message(state)
            && (quantity < 1 || w->超级列表框_已选餐->GetItemText(count - 1, 2) != QString::number(quantity)
                || stored_rows(database.dir.database()) != count))
            state.SkipWithError("the order was not stored");
    }
    delete w;
    settle_events();
    free_globals_at_exit();
    state.counters["rows"] = count;
}

sqlite3* durable_connection(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return db;
}

void BM_order_store_floor(benchmark::State& state)
{
    const int count = int(state.range(0));
    OrderDatabase& database = orders(count);
    sqlite3* db = durable_connection(database.dir.database());
    std::vector<QByteArray> names, prices;
    for (int i = 1; i <= count; ++i) {
        names.push_back(dish_name(i).toUtf8());
        prices.push_back(dish_price(i).toUtf8());
    }
    const QByteArray quantity = "3";
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "DELETE FROM \"菜单_1\"", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO \"菜单_1\" (\"菜名称\", \"价格\", \"菜类型\") VALUES (?, ?, ?)", -1, &insert,
                           nullptr);
        for (int i = 0; i < count; ++i) {
            sqlite3_bind_text(insert, 1, names[i].constData(), int(names[i].size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, prices[i].constData(), int(prices[i].size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, quantity.constData(), int(quantity.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_close_v2(db);
}

// One durable commit of a one-row change, with bare SQLite.
void BM_durable_commit(benchmark::State& state)
{
    OrderDatabase& database = orders(10);
    sqlite3* db = durable_connection(database.dir.database());
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "UPDATE bench_commit SET x = x + 1", nullptr, nullptr, nullptr);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_close_v2(db);
}

} // namespace

BENCHMARK(BM_order_plus)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_order_store_floor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(0.3)
    ->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_durable_commit)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return run_benchmarks(argc, argv,
                          {
                              {"BM_order_plus/10", "BM_order_store_floor/10", 1.5, "\"+\" / floor, 10 rows"},
                              {"BM_order_plus/100", "BM_order_store_floor/100", 1.5, "\"+\" / floor, 100 rows"},
                              {"BM_order_plus/1000", "BM_order_store_floor/1000", 1.5, "\"+\" / floor, 1000 rows"},
                          },
                          {
                              {"BM_order_plus/100", 5, "\"+\" on an order of 100 rows", "BM_durable_commit"},
                          });
}
