// The dish management window opened on N dishes, each with its own 100 x 100 picture, until it is
// exposed and painted. Floor: the pictures and names read with bare SQLite, the pictures that the
// list shows in its visible area decoded and scaled to its 100 x 100, and the window's units as
// plain Qt widgets (its list holding the rows in view) shown and painted. For reference, the
// same with an empty window of the same size.

#include <sqlite3.h>

#include <QBuffer>
#include <QImageReader>

#include "app/program_values.h"
#include "bench_support.h"
#include "dishes/窗口_菜品管理.h"

namespace {

// More rows than the list can ever show at once: they get new bytes before each opening.
constexpr int kFreshRows = 60;

struct DishDatabase {
    BenchDir dir;
    // The main window's connection, held for the program's life: the dish window is opened from it.
    DbConnection program;
    int rows_in_view = 0;
    WindowReplica window;
};

DishDatabase& dishes(int count)
{
    return bench_database<DishDatabase>(
        count, [count](RawDb& db) { add_dishes(db, count); },
        [](DishDatabase& made) {
            if (made.program.Open(made.dir.database(), QString()) != 1) std::abort();
            look_once([] { return Window::Load<窗口_菜品管理>(); },
                      [&made](QWidget* window) {
                          made.rows_in_view = rows_in_view(*static_cast<窗口_菜品管理*>(window)->超级列表框1);
                          made.window = WindowReplica::record(window);
                      });
            if (made.rows_in_view == 0 || made.rows_in_view > kFreshRows) {
                std::fprintf(stderr, "the dish list shows %d rows\n", made.rows_in_view);
                std::abort();
            }
        });
}

bool list_holds(benchmark::State& state, 窗口_菜品管理* window, int count)
{
    if (window->超级列表框1->GetItemCount() == count && window->超级列表框1->image_group().pictures.size() == count)
        return true;
    state.SkipWithError(("the dish list is not complete: " + std::to_string(window->超级列表框1->GetItemCount()) + " items, " + std::to_string(window->超级列表框1->image_group().pictures.size()) + " pictures").c_str());
    return false;
}

void BM_dish_window(benchmark::State& state)
{
    const int count = int(state.range(0));
    DishDatabase& database = dishes(count);
    static int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RawDb(database.dir.database()).refresh_pictures(QStringLiteral("菜谱"), QStringLiteral("菜品图片"), kFreshRows, ++run);
        db_path = database.dir.database(); // as the main window leaves it
        state.ResumeTiming();

        auto* window = Window::Load<窗口_菜品管理>();
        const DrawnRows drawn(window->超级列表框1->view());
        wait_painted(window);

        state.PauseTiming();
        const bool complete = no_message(state) && list_holds(state, window, count)
                              && drew_visible_rows(state, drawn, *window->超级列表框1);
        close_window(window);
        if (!complete) break; // failed: the timer stays stopped
        state.ResumeTiming();
    }
    state.counters["dishes"] = count;
    state.counters["rows_in_view"] = database.rows_in_view;
}

// The floors' reading and decoding: the pictures and names, the pictures in view decoded.
// On a connection that has read the schema, as the program's has.
void read_dishes(const DishDatabase& database, sqlite3* db)
{
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT \"菜品图片\", \"菜品名称\" FROM \"菜谱\" ORDER BY rowid", -1, &select, nullptr);
    for (int row = 0; sqlite3_step(select) == SQLITE_ROW; ++row) {
        QByteArray picture(static_cast<const char*>(sqlite3_column_blob(select, 0)), sqlite3_column_bytes(select, 0));
        QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                                         sqlite3_column_bytes(select, 1));
        benchmark::DoNotOptimize(name);
        if (row < database.rows_in_view) {
            QBuffer buffer(&picture);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            reader.setScaledSize(reader.size().scaled(100, 100, Qt::KeepAspectRatio));
            QImage image = reader.read();
            benchmark::DoNotOptimize(image);
        }
    }
    sqlite3_finalize(select);
}

void dish_floor(benchmark::State& state, FloorWindow shown)
{
    const DishDatabase& database = dishes(int(state.range(0)));
    RawDb db(database.dir.database());
    db.exec("SELECT count(*) FROM sqlite_master");
    run_floor(state, [&database, &db] { read_dishes(database, db.handle()); }, database.window, shown);
}

void BM_dish_window_floor(benchmark::State& state)
{
    dish_floor(state, FloorWindow::Units);
}

// For reference: the same reading and decoding, and an empty window of the same size.
void BM_dish_window_empty_floor(benchmark::State& state)
{
    dish_floor(state, FloorWindow::Empty);
}

} // namespace

BENCHMARK(BM_dish_window)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9);
BENCHMARK(BM_dish_window_floor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.3)
    ->Repetitions(9);
BENCHMARK(BM_dish_window_empty_floor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.3)
    ->Repetitions(9);

int main(int argc, char** argv)
{
    return run_benchmarks(argc, argv,
                          {
                              {"BM_dish_window/1000", "BM_dish_window/100", 12, "dish list: 1000 dishes / 100 dishes"},
                              {"BM_dish_window/10000", "BM_dish_window/1000", 12, "dish list: 10000 dishes / 1000 dishes"},
                              {"BM_dish_window/100", "BM_dish_window_floor/100", 1.5, "dish list / floor, 100 dishes"},
                              {"BM_dish_window/1000", "BM_dish_window_floor/1000", 1.5, "dish list / floor, 1000 dishes"},
                              {"BM_dish_window/10000", "BM_dish_window_floor/10000", 1.5,
                               "dish list / floor, 10000 dishes"},
                              {"BM_dish_window/100", "BM_dish_window_empty_floor/100", 0,
                               "dish list / empty-window floor, 100 dishes", true},
                              {"BM_dish_window/1000", "BM_dish_window_empty_floor/1000", 0,
                               "dish list / empty-window floor, 1000 dishes", true},
                              {"BM_dish_window/10000", "BM_dish_window_empty_floor/10000", 0,
                               "dish list / empty-window floor, 10000 dishes", true},
                          },
                          {});
}
