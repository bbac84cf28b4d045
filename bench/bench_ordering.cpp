// The ordering window opened on N dishes (each with its own picture, which it does not show) and
// an order of N rows, until it is exposed and painted, on a database of dining tables each with
// its order table; the same on 10 000 dining tables. The main window's connection stays open
// meanwhile, as it does while the program runs. Floor: the names, prices and quantities read
// with bare SQLite and the window's units as plain Qt widgets (its lists holding the rows in
// view) shown and painted. For reference, the same with an empty window of the same size.
//
// "+" on an order of N rows: the row's quantity, the amount, and the store of the whole order
// into its order table, durably, until the window has painted the change. Floor: one transaction
// of DELETE and the same INSERTs with bare SQLite (synchronous=FULL, as the program's connection),
// on a copy of the database. The two run by turns within each iteration and are timed apart, so
// that a slower moment of the machine falls on both alike: over seconds a press's processor time
// swings by more than half here.

#include <sqlite3.h>

#include <QFile>
#include <QTest>
#include <chrono>
#include <functional>

#include "app/program_values.h"
#include "bench_support.h"
#include "harness.h"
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
    // The same database for the floor's bare store: its commits leave the program's page cache
    // as it was, as no other program writes while a user presses "+".
    BenchDir floor_dir;
    // The main window's connection, held for the program's life.
    DbConnection program;
    WindowReplica window;
};

// `tables` dining tables, a menu of `rows` dishes and the order of dining table 1 holding one
// line of each.
OrderDatabase& orders(int tables, int rows)
{
    const auto fill = [tables, rows](RawDb& db) {
        add_dining_tables(db, tables);
        add_dishes(db, rows);
        db.exec("CREATE TABLE bench_commit (x INTEGER)");
        db.exec("INSERT INTO bench_commit VALUES (0)");
        std::vector<QVariantList> order;
        for (int i = 1; i <= rows; ++i)
            order.push_back({QByteArray(), dish_name(i), dish_price(i), QStringLiteral("2")});
        db.insert_rows(QStringLiteral("菜单_1"), order);
    };
    return bench_database<OrderDatabase>(std::make_pair(tables, rows), fill, [](OrderDatabase& made) {
        QFile::remove(made.floor_dir.database());
        if (!QFile::copy(made.dir.database(), made.floor_dir.database())) std::abort();
        if (made.program.Open(made.dir.database(), QString()) != 1) std::abort();
        selected_seat_no = QStringLiteral("1");
        look_once([] { return Window::Load<窗口_点餐系统>(); },
                  [&made](QWidget* window) { made.window = WindowReplica::record(window); });
    });
}

bool window_filled(benchmark::State& state, 窗口_点餐系统* w, int rows)
{
    if (w->超级列表框_选餐->GetItemCount() == rows && w->超级列表框_已选餐->GetItemCount() == rows
        && w->编辑框_编号->content() == QStringLiteral("1"))
        return true;
    state.SkipWithError("the ordering window did not load the menu and the order");
    return false;
}

void BM_ordering_window(benchmark::State& state)
{
    const int tables = int(state.range(0));
    const int rows = int(state.range(1));
    OrderDatabase& database = orders(tables, rows);
    for (auto _ : state) {
        // As the main window leaves them when the user picks dining table 1.
        db_path = database.dir.database();
        selected_seat_no = QStringLiteral("1");
        auto* w = Window::Load<窗口_点餐系统>();
        const DrawnRows dishes(w->超级列表框_选餐->view());
        const DrawnRows order(w->超级列表框_已选餐->view());
        wait_painted(w);

        state.PauseTiming();
        const bool complete = no_message(state) && window_filled(state, w, rows)
                              && drew_visible_rows(state, dishes, *w->超级列表框_选餐)
                              && drew_visible_rows(state, order, *w->超级列表框_已选餐);
        close_window(w);
        if (!complete) break; // failed: the timer stays stopped
        state.ResumeTiming();
    }
    state.counters["tables"] = tables;
    state.counters["rows"] = rows;
}

void read_texts(sqlite3* db, const char* sql)
{
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(select); ++i) {
            QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, i)),
                                             sqlite3_column_bytes(select, i));
            benchmark::DoNotOptimize(text);
        }
    }
    sqlite3_finalize(select);
}

// The floors' reading: the menu's names and prices, the order and the categories.
void read_order_texts(sqlite3* db)
{
    read_texts(db, "SELECT \"菜品名称\", \"菜品价格\" FROM \"菜谱\" ORDER BY rowid");
    read_texts(db, "SELECT \"菜名称\", \"价格\", \"菜类型\" FROM \"菜单_1\" ORDER BY rowid");
    read_texts(db, "SELECT \"分类名称\" FROM \"分类设置\" ORDER BY rowid");
}

// `shown` after the reading, on a connection that has read the schema already, as the program's has.
void ordering_floor(benchmark::State& state, FloorWindow shown)
{
    const OrderDatabase& database = orders(int(state.range(0)), int(state.range(1)));
    RawDb db(database.dir.database());
    db.exec("SELECT count(*) FROM \"座子\"");
    run_floor(state, [&db] { read_order_texts(db.handle()); }, database.window, shown);
}

void BM_ordering_window_floor(benchmark::State& state)
{
    ordering_floor(state, FloorWindow::Units);
}

// For reference: the same reading and an empty window of the same size.
void BM_ordering_window_empty_floor(benchmark::State& state)
{
    ordering_floor(state, FloorWindow::Empty);
}

// The window opened with every statement logged: none may read a whole row or a picture column.
bool reads_no_picture(std::string& detail)
{
    OrderDatabase& database = orders(100, 1000);
    const StatementLog log(database.program.handle());
    selected_seat_no = QStringLiteral("1");
    auto* w = Window::Load<窗口_点餐系统>();
    wait_painted(w);
    const bool filled = w->超级列表框_选餐->GetItemCount() == 1000 && w->超级列表框_已选餐->GetItemCount() == 1000;
    close_window(w);
    QStringList reading;
    for (const QString& sql : log.statements())
        if (sql.contains(QStringLiteral("\"菜品图片\"")) || sql.contains(QStringLiteral("\"图片\""))
            || (sql.contains(u'*') && !sql.contains(QStringLiteral("count(*)"))))
            reading << sql;
    detail = std::to_string(log.statements().size()) + " statements, " + std::to_string(reading.size())
             + " reading pictures or whole rows" + (reading.isEmpty() ? "" : ": " + reading.first().toStdString());
    if (!filled) detail += "; the window was not filled";
    return filled && !log.statements().isEmpty() && reading.isEmpty();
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

// The quantity that dining table 1's order table holds for `dish`; empty when it holds none.
QString stored_quantity(const QString& path, const QString& dish)
{
    RawDb db(path);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT \"菜类型\" FROM \"菜单_1\" WHERE \"菜名称\" = ?", -1, &select, nullptr);
    const QByteArray name = dish.toUtf8();
    sqlite3_bind_text(select, 1, name.constData(), int(name.size()), SQLITE_STATIC);
    QString quantity;
    if (sqlite3_step(select) == SQLITE_ROW)
        quantity = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
    sqlite3_finalize(select);
    return quantity;
}

sqlite3* durable_connection(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return db;
}

// The floor of a press: the store of an order of `count` rows as one transaction of DELETE and
// INSERTs with bare SQLite.
class BareStore {
public:
    BareStore(const QString& path, int count) : db_(durable_connection(path))
    {
        for (int i = 1; i <= count; ++i) {
            names_.push_back(dish_name(i).toUtf8());
            prices_.push_back(dish_price(i).toUtf8());
        }
    }
    ~BareStore() { sqlite3_close_v2(db_); }
    BareStore(const BareStore&) = delete;
    BareStore& operator=(const BareStore&) = delete;

    // Stores once; false with `error` set when the commit failed.
    bool store(std::string& error)
    {
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "DELETE FROM \"菜单_1\"", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO \"菜单_1\" (\"菜名称\", \"价格\", \"菜类型\") VALUES (?, ?, ?)", -1, &insert,
                           nullptr);
        for (size_t i = 0; i < names_.size(); ++i) {
            sqlite3_bind_text(insert, 1, names_[i].constData(), int(names_[i].size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, prices_[i].constData(), int(prices_[i].size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, quantity_.constData(), int(quantity_.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        error = sqlite3_errmsg(db_);
        return false;
    }

private:
    sqlite3* db_;
    std::vector<QByteArray> names_, prices_;
    const QByteArray quantity_ = "3";
};

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The ordering window on dining table 1's order of N rows, queried, with the dish of the order's
// last line picked. Each iteration stores the
// order once with bare SQLite, then `press` presses "+" once and gives the seconds of its timed
// part: that is the iteration's time, and the bare store's mean is the counter floor_ms. Fails
// unless the list and the order table both hold the last quantity and both order tables kept
// every row.
void press_plus(benchmark::State& state, const std::function<double(窗口_点餐系统*)>& press)
{
    const int count = int(state.range(0));
    OrderDatabase& database = orders(100, count);
    BareStore bare(database.floor_dir.database(), count);
    selected_seat_no = QStringLiteral("1");
    auto* w = Window::Load<窗口_点餐系统>();
    wait_painted(w);
    QTest::mouseClick(w->按钮_查询, Qt::LeftButton);
    w->超级列表框_选餐->set_current_index(count - 1);
    QCoreApplication::processEvents(); // the query's and the pick's paint are not the first press's
    double floor_seconds = 0;
    std::string error;
    if (w->透明_名称->caption() != dish_name(count) || w->超级列表框_已选餐->GetItemCount() != count) {
        state.SkipWithError("the ordering window did not load the order");
    } else {
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            if (!bare.store(error)) {
                state.SkipWithError(error.c_str());
                break;
            }
            floor_seconds += seconds_since(start);
            state.SetIterationTime(press(w));
        }
        const QString quantity = w->编辑框_数量->content();
        if (error.empty() && no_message(state)
            && (quantity.toInt() < 1 || w->超级列表框_已选餐->GetItemText(count - 1, 2) != quantity
                || stored_quantity(database.dir.database(), dish_name(count)) != quantity
                || stored_rows(database.dir.database()) != count || stored_rows(database.floor_dir.database()) != count))
            state.SkipWithError("the order was not stored");
    }
    close_window(w);
    state.counters["rows"] = count;
    state.counters["floor_ms"] = state.iterations() > 0 ? floor_seconds * 1e3 / double(state.iterations()) : 0.0;
}

// "+" clicked, until the window has painted the change.
void BM_order_plus(benchmark::State& state)
{
    press_plus(state, [](窗口_点餐系统* w) {
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(w->按钮_加, Qt::LeftButton);
        QCoreApplication::processEvents(); // the window paints the changed quantity and amount
        return seconds_since(start);
    });
}

// "+" until the order is stored: the release that clicks, through the handler's durable store.
// The press before it and the window's paint after it are not timed.
void BM_order_plus_stored(benchmark::State& state)
{
    press_plus(state, [](窗口_点餐系统* w) {
        QTest::mousePress(w->按钮_加, Qt::LeftButton);
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseRelease(w->按钮_加, Qt::LeftButton);
        const double seconds = seconds_since(start);
        QCoreApplication::processEvents();
        return seconds;
    });
}

// One durable commit of a one-row change, with bare SQLite.
void BM_durable_commit(benchmark::State& state)
{
    OrderDatabase& database = orders(100, 10);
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

BENCHMARK(BM_ordering_window)->ArgNames({"tables", "rows"})->Args({100, 100})->Args({100, 1000})->Args({100, 10000})
    ->Args({10000, 1000})->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9);
BENCHMARK(BM_ordering_window_floor)->ArgNames({"tables", "rows"})->Args({100, 100})->Args({100, 1000})
    ->Args({100, 10000})->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9);
BENCHMARK(BM_ordering_window_empty_floor)->ArgNames({"tables", "rows"})->Args({100, 100})->Args({100, 1000})
    ->Args({100, 10000})->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9);
BENCHMARK(BM_order_plus)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.3)
    ->Repetitions(9);
BENCHMARK(BM_order_plus_stored)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->MinTime(0.3)->Repetitions(9);
BENCHMARK(BM_durable_commit)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9);

int main(int argc, char** argv)
{
    const std::string window = "BM_ordering_window/tables:";
    const std::string floor = "BM_ordering_window_floor/tables:";
    const std::string empty = "BM_ordering_window_empty_floor/tables:";
    return run_benchmarks(
        argc, argv,
        {
            {window + "100/rows:1000", window + "100/rows:100", 12, "ordering window: 1000 rows / 100 rows"},
            {window + "100/rows:10000", window + "100/rows:1000", 12, "ordering window: 10000 rows / 1000 rows"},
            {window + "100/rows:100", floor + "100/rows:100", 1.5, "ordering window / floor, 100 rows"},
            {window + "100/rows:1000", floor + "100/rows:1000", 1.5, "ordering window / floor, 1000 rows"},
            {window + "100/rows:10000", floor + "100/rows:10000", 1.5, "ordering window / floor, 10000 rows"},
            {window + "100/rows:100", empty + "100/rows:100", 0, "ordering window / empty-window floor, 100 rows", true},
            {window + "100/rows:1000", empty + "100/rows:1000", 0, "ordering window / empty-window floor, 1000 rows",
             true},
            {window + "100/rows:10000", empty + "100/rows:10000", 0,
             "ordering window / empty-window floor, 10000 rows", true},
            {window + "10000/rows:1000", window + "100/rows:1000", 1.5,
             "ordering window: 10000 tables / 100 tables"},
            {"BM_order_plus/10", "BM_order_plus/10:floor_ms", 0, "\"+\" / floor, 10 rows", true},
            {"BM_order_plus/100", "BM_order_plus/100:floor_ms", 0, "\"+\" / floor, 100 rows", true},
            {"BM_order_plus/1000", "BM_order_plus/1000:floor_ms", 1.3, "\"+\" / floor, 1000 rows"},
            {"BM_order_plus_stored/10", "BM_order_plus_stored/10:floor_ms", 0, "\"+\" stored / floor, 10 rows", true},
            {"BM_order_plus_stored/100", "BM_order_plus_stored/100:floor_ms", 0, "\"+\" stored / floor, 100 rows", true},
            {"BM_order_plus_stored/1000", "BM_order_plus_stored/1000:floor_ms", 1.3, "\"+\" stored / floor, 1000 rows"},
        },
        {
            {"BM_order_plus/100", 5, "\"+\" on an order of 100 rows", "BM_durable_commit"},
        },
        {{"the ordering window reads no picture bytes", reads_no_picture}});
}
