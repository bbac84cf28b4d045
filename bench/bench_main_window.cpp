// The main window opened on a board of N dining tables (each with its own 20 KB JPEG and its own
// order table), until it is exposed and painted; the board search and restore on 1000 of them.
// Floor: the same rows read with bare SQLite, the pictures that the board shows in its visible
// area decoded and scaled to its 100 x 100, and an empty window of the same size shown and painted.
// For reference, the same floor decoding those pictures side by side on every core, as the board
// does.

#include <sqlite3.h>

#include <QBuffer>
#include <QImageReader>
#include <QTest>
#include <QtConcurrent/QtConcurrentMap>
#include <map>
#include <memory>

#include "app/program_values.h"
#include "app/窗口_餐饮管理.h"
#include "bench_support.h"

namespace {

// More rows than the board can ever show at once: they get new bytes before each opening.
constexpr int kFreshRows = 60;

struct SeatDatabase {
    BenchDir dir;
    // What the board showed when it was opened once: its rows in view and the window's size.
    int rows_in_view = 0;
    QSize window_size;
};

bool board_complete(benchmark::State& state, 窗口_餐饮管理* main, int count)
{
    if (!no_message(state)) return false;
    if (main->超级列表框_菜单->GetItemCount() != count
        || main->透明_当前数量->caption() != QString::number(count) + QStringLiteral("  客座")) {
        state.SkipWithError("the board is not filled");
        return false;
    }
    return true;
}

// One database per size, made once per run.
SeatDatabase& seats(int count)
{
    static std::map<int, std::unique_ptr<SeatDatabase>> made;
    auto& slot = made[count];
    if (!slot) {
        slot = std::make_unique<SeatDatabase>();
        {
            RawDb db(slot->dir.database());
            add_dining_tables(db, count);
            db.exec("CREATE TABLE bench_other (x INTEGER)");
        }
        slot->dir.make_current();
        look_once([] { return Window::LoadMain<窗口_餐饮管理>(); },
                  [&slot](QWidget* window) {
                      slot->rows_in_view = rows_in_view(*static_cast<窗口_餐饮管理*>(window)->超级列表框_菜单);
                      slot->window_size = window->size();
                  });
        if (slot->rows_in_view == 0 || slot->rows_in_view > kFreshRows) {
            std::fprintf(stderr, "the board shows %d rows\n", slot->rows_in_view);
            std::abort();
        }
    }
    slot->dir.make_current();
    return *slot;
}

void BM_main_window(benchmark::State& state)
{
    const int count = int(state.range(0));
    SeatDatabase& database = seats(count);
    static int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RawDb(database.dir.database()).refresh_pictures(QStringLiteral("座子"), QStringLiteral("座子图片"), kFreshRows, ++run);
        state.ResumeTiming();

        auto* main = Window::LoadMain<窗口_餐饮管理>();
        const DrawnRows drawn(main->超级列表框_菜单->view());
        wait_painted(main);

        state.PauseTiming();
        const bool complete = board_complete(state, main, count) && drew_visible_rows(state, drawn, *main->超级列表框_菜单);
        close_window(main);
        if (!complete) break; // failed: the timer stays stopped
        state.ResumeTiming();
    }
    state.counters["tables"] = count;
    state.counters["rows_in_view"] = database.rows_in_view;
}

QImage decode_scaled(const QByteArray& picture, QSize bounds)
{
    QBuffer buffer;
    buffer.setData(picture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setScaledSize(reader.size().scaled(bounds, Qt::KeepAspectRatio));
    return reader.read();
}

// How the floor decodes the pictures in view: one after another on this thread, or for reference
// side by side on every core (the board decodes them on several cores while it reads its rows).
enum class Decoding { Serial, Parallel };

// Floor: every row read with bare SQLite on a connection of its own, as the program's start has it.
void read_rows(const QString& path, int decode_first, Decoding decoding)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT \"座子图片\", \"座子名称\", \"座子编号\" FROM \"座子\" ORDER BY rowid", -1, &select,
                       nullptr);
    QList<QByteArray> in_view;
    for (int row = 0; sqlite3_step(select) == SQLITE_ROW; ++row) {
        QByteArray picture(static_cast<const char*>(sqlite3_column_blob(select, 0)), sqlite3_column_bytes(select, 0));
        QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                                         sqlite3_column_bytes(select, 1));
        QString number = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)),
                                           sqlite3_column_bytes(select, 2));
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(number);
        if (row >= decode_first) continue;
        if (decoding == Decoding::Parallel) {
            in_view.append(picture);
        } else {
            QImage image = decode_scaled(picture, QSize(100, 100));
            benchmark::DoNotOptimize(image);
        }
    }
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    if (!in_view.isEmpty()) {
        QList<QImage> images =
            QtConcurrent::blockingMapped(in_view, [](const QByteArray& picture) { return decode_scaled(picture, QSize(100, 100)); });
        benchmark::DoNotOptimize(images);
    }
}

void time_floor(benchmark::State& state, Decoding decoding)
{
    SeatDatabase& database = seats(int(state.range(0)));
    for (auto _ : state) {
        read_rows(database.dir.database(), database.rows_in_view, decoding);
        time_empty_window(state, database.window_size);
    }
}

void BM_main_window_floor(benchmark::State& state)
{
    time_floor(state, Decoding::Serial);
}

void BM_main_window_floor_parallel_decode(benchmark::State& state)
{
    time_floor(state, Decoding::Parallel);
}

// The board's search for the last table (the longest scan of board and table) and the restore.
// Each benchmark starts a main window of its own.
void search_last_table(窗口_餐饮管理* main, int count)
{
    main->编辑框_搜索->set_content(QString::number(count));
    QTest::mouseClick(main->按钮1, Qt::LeftButton);
    main->repaint();
}

void restore_board(窗口_餐饮管理* main)
{
    QWidget* viewport = main->超级列表框_菜单->view()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(5, 5));
    main->repaint();
}

// A save by another program since the board last read 座子: the board's recordset then reads
// every row afresh.
void save_elsewhere(SeatDatabase& database)
{
    RawDb(database.dir.database()).exec("INSERT INTO bench_other VALUES (1)");
}

void BM_board_search_hit(benchmark::State& state)
{
    const int count = 1000;
    SeatDatabase& database = seats(count);
    const bool after_save = state.range(0) == 1;
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    wait_painted(main);
    for (auto _ : state) {
        if (after_save) {
            state.PauseTiming();
            save_elsewhere(database);
            state.ResumeTiming();
        }
        search_last_table(main, count);
        state.PauseTiming();
        const bool hit = main->超级列表框_菜单->GetItemCount() == 1 && board_filtered == 1;
        restore_board(main);
        if (!no_message(state)) break;
        if (!hit) {
            state.SkipWithError("no hit");
            break;
        }
        state.ResumeTiming();
    }
    close_window(main);
}

void BM_board_restore(benchmark::State& state)
{
    const int count = 1000;
    SeatDatabase& database = seats(count);
    const bool after_save = state.range(0) == 1;
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    wait_painted(main);
    for (auto _ : state) {
        state.PauseTiming();
        search_last_table(main, count);
        if (after_save) save_elsewhere(database);
        state.ResumeTiming();
        restore_board(main);
        if (!board_complete(state, main, count) || board_filtered != 0) break;
    }
    close_window(main);
}

} // namespace

BENCHMARK(BM_main_window)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.3)
    ->Repetitions(9);
BENCHMARK(BM_main_window_floor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.3)
    ->Repetitions(9);
BENCHMARK(BM_main_window_floor_parallel_decode)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)->Repetitions(9);
// Argument 0: the board's rows as read before; 1: after a save by another program.
BENCHMARK(BM_board_search_hit)->ArgName("after_save")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)
    ->Repetitions(9);
BENCHMARK(BM_board_restore)->ArgName("after_save")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)
    ->Repetitions(9);

int main(int argc, char** argv)
{
    return run_benchmarks(
        argc, argv,
        {
            {"BM_main_window/1000", "BM_main_window/100", 12, "main window: 1000 tables / 100 tables"},
            {"BM_main_window/10000", "BM_main_window/1000", 12, "main window: 10000 tables / 1000 tables"},
            {"BM_main_window/100", "BM_main_window_floor/100", 1.5, "main window / floor, 100 tables"},
            {"BM_main_window/1000", "BM_main_window_floor/1000", 1.5, "main window / floor, 1000 tables"},
            {"BM_main_window/10000", "BM_main_window_floor/10000", 1.5, "main window / floor, 10000 tables"},
            {"BM_main_window/100", "BM_main_window_floor_parallel_decode/100", 0,
             "main window / floor decoding on every core, 100 tables", true},
            {"BM_main_window/1000", "BM_main_window_floor_parallel_decode/1000", 0,
             "main window / floor decoding on every core, 1000 tables", true},
            {"BM_main_window/10000", "BM_main_window_floor_parallel_decode/10000", 0,
             "main window / floor decoding on every core, 10000 tables", true},
        },
        {
            {"BM_board_search_hit/after_save:0", 30, "board search hit, 1000 tables"},
            {"BM_board_search_hit/after_save:1", 30, "board search hit after a save elsewhere"},
            {"BM_board_restore/after_save:0", 30, "board restore, 1000 tables"},
            {"BM_board_restore/after_save:1", 30, "board restore after a save elsewhere"},
        });
}
