// The employee list window opened on 1000 employees, each row with its own stored photo (the list
// shows the default photo for every item), until it is painted.

#include "app/program_values.h"
#include "bench_support.h"
#include "staff/窗口_员工信息.h"

namespace {

void make_staff(const BenchDir& dir, int count)
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= count; ++i) {
        QVariantList row{noisy_jpeg(i, 20 * 1024), QStringLiteral("员工%1").arg(i)};
        for (int column = 2; column < 19; ++column) row << QStringLiteral("资料%1").arg(column);
        row[17] = QString::number(1000 + i);
        rows.push_back(row);
    }
    RawDb(dir.database()).insert_rows(QStringLiteral("员工信息"), rows);
}

void BM_staff_list(benchmark::State& state)
{
    const int count = int(state.range(0));
    static BenchDir dir;
    static bool made = false;
    if (!made) make_staff(dir, count);
    made = true;
    dir.make_current();
    db_path = dir.database();
    for (auto _ : state) {
        auto* window = Window::Load<窗口_员工信息>();
        window->repaint();

        state.PauseTiming();
        const bool filled = window->超级列表框1->GetItemCount() == count;
        delete window;
        settle_events();
        state.ResumeTiming();
        if (!filled || !no_message(state)) {
            state.SkipWithError("the employee list is not filled");
            break;
        }
    }
    state.counters["employees"] = count;
}

} // namespace

BENCHMARK(BM_staff_list)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return run_benchmarks(argc, argv, {}, {{"BM_staff_list/1000", 100, "employee list filled, 1000 rows"}});
}
