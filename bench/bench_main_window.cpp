// The main window created on a board of N dining tables, each with its own 20 KB JPEG; the board
// search and restore on 1000 of them. Floors: the same rows read with bare SQLite, and the same
// pictures decoded and scaled to the board's 100 x 100 in a plain loop.

#include <sqlite3.h>

#include <QBuffer>
#include <QImageReader>
#include <QTest>
#include <map>
#include <memory>

#include "app/program_values.h"
#include "app/窗口_餐饮管理.h"
#include "bench_support.h"

namespace {

constexpr int kPictureBytes = 20 * 1024;
// More items than the board can ever show at once (it shows about two dozen).
constexpr int kFreshRows = 60;

struct SeatDatabase {
    BenchDir dir;
    std::vector<QByteArray> pictures;
};

// One database per size, made once per run.
SeatDatabase& seats(int count)
{
    static std::map<int, std::unique_ptr<SeatDatabase>> made;
    auto& slot = made[count];
    if (!slot) {
        slot = std::make_unique<SeatDatabase>();
        std::vector<QVariantList> rows;
        for (int i = 0; i < count; ++i) {
            slot->pictures.push_back(noisy_jpeg(i, kPictureBytes));
            rows.push_back({slot->pictures.back(), QStringLiteral("大厅%1号桌").arg(i + 1), QString::number(i + 1)});
        }
        RawDb db(slot->dir.database());
        db.insert_rows(QStringLiteral("座子"), rows);
        db.exec("CREATE TABLE bench_other (x INTEGER)");
    }
    slot->dir.make_current();
    return *slot;
}

// Gives the pictures the board may show bytes the program has never seen, so that each run pays
// for decoding them as the program's start does (the decoded pictures are cached by bytes).
void refresh_first_pictures(SeatDatabase& database, int run)
{
    RawDb db(database.dir.database());
    db.exec("BEGIN");
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db.handle(), "UPDATE \"座子\" SET \"座子图片\" = ? WHERE rowid = ?", -1, &update, nullptr);
    const int rows = std::min<int>(kFreshRows, int(database.pictures.size()));
    for (int i = 0; i < rows; ++i) {
        const QByteArray bytes = retagged_jpeg(database.pictures[i], "run " + QByteArray::number(run));
        sqlite3_bind_blob(update, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, i + 1);
        sqlite3_step(update);
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    db.exec("COMMIT");
}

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

void close_all(QWidget* window)
{
    delete window;
    settle_events();
    free_globals_at_exit();
}

void BM_main_window(benchmark::State& state)
{
    const int count = int(state.range(0));
    SeatDatabase& database = seats(count);
    static int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        refresh_first_pictures(database, ++run);
        state.ResumeTiming();

        auto* main = Window::LoadMain<窗口_餐饮管理>();
        main->repaint(); // the first paint: the pictures on screen are decoded here

        state.PauseTiming();
        const bool complete = board_complete(state, main, count);
        close_all(main);
        state.ResumeTiming();
        if (!complete) break;
    }
    state.counters["tables"] = count;
    qint64 bytes = 0;
    for (const QByteArray& picture : database.pictures) bytes += picture.size();
    state.counters["picture_KiB"] = double(bytes) / double(count) / 1024.0;
}

// Floor: every row read with bare SQLite and every picture decoded and scaled as the board shows it.
void read_and_decode_rows(const QString& path, bool decode)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT \"座子图片\", \"座子名称\", \"座子编号\" FROM \"座子\" ORDER BY rowid", -1, &select,
                       nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        QByteArray picture(static_cast<const char*>(sqlite3_column_blob(select, 0)), sqlite3_column_bytes(select, 0));
        QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                                         sqlite3_column_bytes(select, 1));
        QString number = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)),
                                           sqlite3_column_bytes(select, 2));
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(number);
        if (decode) {
            QBuffer buffer(&picture);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            reader.setScaledSize(reader.size().scaled(100, 100, Qt::KeepAspectRatio));
            QImage image = reader.read();
            benchmark::DoNotOptimize(image);
        }
    }
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
}

void BM_main_window_floor(benchmark::State& state)
{
    SeatDatabase& database = seats(int(state.range(0)));
    for (auto _ : state) read_and_decode_rows(database.dir.database(), true);
}

// Not a goal: the reads alone, to show what the board costs beyond them.
void BM_rows_read_bare(benchmark::State& state)
{
    SeatDatabase& database = seats(int(state.range(0)));
    for (auto _ : state) read_and_decode_rows(database.dir.database(), false);
}

// The board's search for the last table (the longest scan of board and table) and the restore.
// Each repetition starts a main window of its own: every restore appends all pictures to the
// board's image group again, which nothing empties for the life of the window.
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

// A save by another window (its own connection) since the board last read 座子: the board's
// recordset then reads every row afresh.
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
    main->repaint();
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
        state.ResumeTiming();
        if (!hit || !no_message(state)) {
            state.SkipWithError("no hit");
            break;
        }
    }
    close_all(main);
}

void BM_board_restore(benchmark::State& state)
{
    const int count = 1000;
    SeatDatabase& database = seats(count);
    const bool after_save = state.range(0) == 1;
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    main->repaint();
    for (auto _ : state) {
        state.PauseTiming();
        search_last_table(main, count);
        if (after_save) save_elsewhere(database);
        state.ResumeTiming();
        restore_board(main);
        if (!board_complete(state, main, count) || board_filtered != 0) break;
    }
    close_all(main);
}

} // namespace

BENCHMARK(BM_main_window)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(0.3)
    ->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_main_window_floor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(0.3)
    ->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_rows_read_bare)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(0.3)
    ->Repetitions(9)->ReportAggregatesOnly(true);
// Argument 0: the board's rows as read before; 1: after a save by another window.
BENCHMARK(BM_board_search_hit)->ArgName("after_save")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)
    ->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_board_restore)->ArgName("after_save")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)
    ->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return run_benchmarks(
        argc, argv,
        {
            {"BM_main_window/1000", "BM_main_window/100", 12, "main window: 1000 tables / 100 tables"},
            {"BM_main_window/100", "BM_main_window/10", 12, "main window: 100 tables / 10 tables"},
            {"BM_main_window/10", "BM_main_window_floor/10", 1.5, "main window / floor, 10 tables"},
            {"BM_main_window/100", "BM_main_window_floor/100", 1.5, "main window / floor, 100 tables"},
            {"BM_main_window/1000", "BM_main_window_floor/1000", 1.5, "main window / floor, 1000 tables"},
        },
        {
            {"BM_main_window/1000", 250, "main window with 1000 tables"},
            {"BM_board_search_hit/after_save:0", 30, "board search hit, 1000 tables"},
            {"BM_board_search_hit/after_save:1", 30, "board search hit after a save elsewhere"},
            {"BM_board_restore/after_save:0", 30, "board restore, 1000 tables"},
            {"BM_board_restore/after_save:1", 30, "board restore after a save elsewhere"},
        });
}
