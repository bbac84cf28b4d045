// The dish list rebuilt after an add, every dish with its own 100 x 100 picture, with the dish
// management window open and painted. Also the whole add as the user clicks it (the new row stored
// durably, the list rebuilt), for reference.

#include <sqlite3.h>

#include <QTest>
#include <map>
#include <memory>

#include "app/program_values.h"
#include "bench_support.h"
#include "dishes/dish_list.h"
#include "dishes/窗口_菜品添加.h"
#include "dishes/窗口_菜品管理.h"

namespace {

struct DishDatabase {
    BenchDir dir;
};

DishDatabase& dishes(int count)
{
    static std::map<int, std::unique_ptr<DishDatabase>> made;
    auto& slot = made[count];
    if (!slot) {
        slot = std::make_unique<DishDatabase>();
        std::vector<QVariantList> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({noisy_png(i), QStringLiteral("菜品%1").arg(i), QString::number(i % 50 + 1), QString(),
                            QStringLiteral("热菜"), QStringLiteral("主食")});
        RawDb db(slot->dir.database());
        db.insert_rows(QStringLiteral("菜谱"), rows);
        db.insert_rows(QStringLiteral("分类设置"), {{QString(), QStringLiteral("凉菜")}, {QString(), QStringLiteral("主食")}});
    }
    slot->dir.make_current();
    db_path = slot->dir.database();
    return *slot;
}

bool list_holds(benchmark::State& state, 窗口_菜品管理* window, int count)
{
    if (window->超级列表框1->GetItemCount() == count && window->超级列表框1->image_group().pictures.size() == count
        && !window->超级列表框1->item_picture(count - 1).isNull())
        return true;
    state.SkipWithError("the dish list is not complete");
    return false;
}

void close_window(QWidget* window)
{
    delete window;
    settle_events();
    free_globals_at_exit();
}

// The rebuild as the add-dish window runs it after storing a dish: clear, connect, read every
// row; its recordset has just written, so it reads every row afresh.
void BM_dish_list_rebuild(benchmark::State& state)
{
    const int count = int(state.range(0));
    dishes(count);
    auto* window = Window::Load<窗口_菜品管理>();
    window->repaint();
    for (auto _ : state) {
        DbConnection connection;
        Recordset recordset;
        ImageGroup group;
        rebuild_dish_list(open_dish_list(), connection, recordset, group, {.clear_first = true, .connect_first = true});
        window->repaint();
    }
    if (no_message(state) && list_holds(state, window, count)) {
        qint64 bytes = 0;
        for (const QByteArray& picture : window->超级列表框1->image_group().pictures) bytes += picture.size();
        state.counters["picture_KiB"] = double(bytes) / double(count) / 1024.0;
    }
    close_window(window);
    state.counters["dishes"] = count;
}

// The whole add: a new dish typed in and "添加" pressed; untimed, the dish is taken out again.
void BM_dish_add(benchmark::State& state)
{
    const int count = int(state.range(0));
    DishDatabase& database = dishes(count);
    auto* list_window = Window::Load<窗口_菜品管理>();
    auto* add = Window::Load<窗口_菜品添加>();
    add->图片框_菜品图片->set_picture(noisy_png(0));
    add->编辑框_价格->set_content(QStringLiteral("18"));
    RawDb db(database.dir.database());
    for (auto _ : state) {
        add->编辑框_名称->set_content(QStringLiteral("新菜"));
        QTest::mouseClick(add->按钮2, Qt::LeftButton);
        list_window->repaint();

        state.PauseTiming();
        const bool added = shown_messages() == QStringList{QStringLiteral("添加成功")}
                           && list_window->超级列表框1->GetItemCount() == count + 1;
        shown_messages().clear();
        db.exec("DELETE FROM \"菜谱\" WHERE \"菜品名称\" = '新菜'");
        state.ResumeTiming();
        if (!added) {
            state.SkipWithError("the dish was not added");
            break;
        }
    }
    delete add;
    close_window(list_window);
}

} // namespace

BENCHMARK(BM_dish_list_rebuild)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_dish_add)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return run_benchmarks(argc, argv, {},
                          {
                              {"BM_dish_list_rebuild/500", 100, "dish list rebuilt after an add, 500 dishes"},
                          });
}
