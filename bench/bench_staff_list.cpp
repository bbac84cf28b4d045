// The employee list window opened on N employees, each row with its own stored 20 KB photo (the
// list shows the default photo for every item), until it is exposed and painted. Floor: the
// names and numbers read with bare SQLite and the window's units as plain Qt widgets (its list
// holding the rows in view) shown and painted (the default photo is decoded once per program, so
// a later opening decodes no picture). For reference, the same with an empty window of the same
// size.

#include <sqlite3.h>

#include "app/program_values.h"
#include "bench_support.h"
#include "staff/窗口_员工信息.h"

namespace {

struct StaffDatabase {
    BenchDir dir;
    // The main window's connection, held for the program's life: the employee list is opened from it.
    DbConnection program;
    WindowReplica window;
};

StaffDatabase& staff(int count)
{
    return bench_database<StaffDatabase>(
        count, [count](RawDb& db) { add_employees(db, count); },
        [](StaffDatabase& made) {
            if (made.program.Open(made.dir.database(), QString()) != 1) std::abort();
            look_once([] { return Window::Load<窗口_员工信息>(); },
                      [&made](QWidget* window) { made.window = WindowReplica::record(window); });
        });
}

void BM_staff_list(benchmark::State& state)
{
    const int count = int(state.range(0));
    staff(count);
    for (auto _ : state) {
        auto* window = Window::Load<窗口_员工信息>();
        const DrawnRows drawn(window->超级列表框1->view());
        wait_painted(window);

        state.PauseTiming();
        const bool filled = window->超级列表框1->GetItemCount() == count && no_message(state)
                            && drew_visible_rows(state, drawn, *window->超级列表框1);
        delete window;
        settle_events();
        if (!filled) {
            if (!state.error_occurred()) state.SkipWithError("the employee list is not filled");
            break; // the timer stays stopped
        }
        state.ResumeTiming();
    }
    state.counters["employees"] = count;
}

// The floors' reading: the names and numbers, on a connection that has read the schema, as the
// program's has.
void read_staff(sqlite3* db)
{
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT \"姓名\", \"员工编号\" FROM \"员工信息\" ORDER BY rowid", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                         sqlite3_column_bytes(select, 0));
        QString number = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                                           sqlite3_column_bytes(select, 1));
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(number);
    }
    sqlite3_finalize(select);
}

void staff_floor(benchmark::State& state, FloorWindow shown)
{
    const StaffDatabase& database = staff(int(state.range(0)));
    RawDb db(database.dir.database());
    db.exec("SELECT count(*) FROM sqlite_master");
    run_floor(state, [&db] { read_staff(db.handle()); }, database.window, shown);
}

void BM_staff_list_floor(benchmark::State& state)
{
    staff_floor(state, FloorWindow::Units);
}

// For reference: the same reading and an empty window of the same size.
void BM_staff_list_empty_floor(benchmark::State& state)
{
    staff_floor(state, FloorWindow::Empty);
}

} // namespace

BENCHMARK(BM_staff_list)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9);
BENCHMARK(BM_staff_list_floor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.3)
    ->Repetitions(9);
BENCHMARK(BM_staff_list_empty_floor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.3)
    ->Repetitions(9);

int main(int argc, char** argv)
{
    return run_benchmarks(
        argc, argv,
        {
            {"BM_staff_list/1000", "BM_staff_list/100", 12, "employee list: 1000 rows / 100 rows"},
            {"BM_staff_list/10000", "BM_staff_list/1000", 12, "employee list: 10000 rows / 1000 rows"},
            {"BM_staff_list/100", "BM_staff_list_floor/100", 1.5, "employee list / floor, 100 rows"},
            {"BM_staff_list/1000", "BM_staff_list_floor/1000", 1.5, "employee list / floor, 1000 rows"},
            {"BM_staff_list/10000", "BM_staff_list_floor/10000", 1.5, "employee list / floor, 10000 rows"},
            {"BM_staff_list/100", "BM_staff_list_empty_floor/100", 0, "employee list / empty-window floor, 100 rows",
             true},
            {"BM_staff_list/1000", "BM_staff_list_empty_floor/1000", 0, "employee list / empty-window floor, 1000 rows",
             true},
            {"BM_staff_list/10000", "BM_staff_list_empty_floor/10000", 0,
             "employee list / empty-window floor, 10000 rows", true},
        },
        {{"BM_staff_list/10000", 250, "employee list with 10000 employees"}});
}
