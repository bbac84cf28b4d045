#pragma once
// What the benchmarks share: generated pictures and databases in a temporary directory, bare
// SQLite for arranging rows and for the floors, windows waited for until they are exposed and
// painted, and a main that runs the benchmarks headless and prints the medians' ratios and the
// goals.

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QByteArray>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program_values.h"
#include "window_replica.h"

struct sqlite3;
class QWidget;
class ListView;

// The same JPEG with a comment segment carrying `tag`: other bytes, the same decoding work. Lets a
// run start with pictures the program has never decoded.
QByteArray retagged_jpeg(const QByteArray& jpeg, const QByteArray& tag);
// A 200 x 150 JPEG of about 20 KB of its own for row `index`: one of a few hundred drawn
// pictures, retagged.
QByteArray row_jpeg(int index);

// Bare SQLite on one file, outside the program's code.
class RawDb {
public:
    explicit RawDb(const QString& path);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    void exec(const char* sql);
    // Inserts every row in one transaction; QByteArray values go as blobs, the rest as text.
    void insert_rows(const QString& table, const std::vector<QVariantList>& rows);
    // Gives the first `count` rows of `table` new picture bytes in `column` (the same picture,
    // retagged with `run`), so that the program has never decoded them: each run pays for
    // decoding the pictures it shows, as the program's first opening does.
    void refresh_pictures(const QString& table, const QString& column, int count, int run);
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// A directory with an empty database.
class BenchDir {
public:
    BenchDir();
    // From now on the program finds this directory as its own (its database, its er.ini).
    void make_current() const;
    QString path() const { return dir_.path(); }
    QString database() const { return dir_.path() + "/ffvbbvc.mdb"; }

private:
    QTemporaryDir dir_;
};

// Dining tables numbered 1 to `count`, each with its own 20 KB picture and, as the program makes
// them, its own empty order table.
void add_dining_tables(RawDb& db, int count);
// `count` dishes, each with its own 100 x 100 JPEG, in the categories 主食 and 凉菜 by turns.
void add_dishes(RawDb& db, int count);
// `count` employees, each with its own 20 KB photo.
void add_employees(RawDb& db, int count);

// One database per key, made the first time it is asked for: rows added by `fill` with bare
// SQLite, then the directory made the program's own and `prepare` run (to open the window once
// and record what it shows). Each call makes that database the program's (its directory and
// db_path) again.
template <class Database, class Key>
Database& bench_database(const Key& key, const std::function<void(RawDb&)>& fill,
                         const std::function<void(Database&)>& prepare)
{
    static std::map<Key, std::unique_ptr<Database>> made;
    std::unique_ptr<Database>& slot = made[key];
    const auto make_current = [&slot] {
        slot->dir.make_current();
        db_path = slot->dir.database();
    };
    if (!slot) {
        slot = std::make_unique<Database>();
        {
            RawDb db(slot->dir.database());
            fill(db);
        }
        make_current();
        prepare(*slot); // a window closed clears the program's values
    }
    make_current();
    return *slot;
}

// Lets queued and deferred events (posted menu commands, deleteLater) run.
void settle_events();
// Waits until the shown window is exposed and lets it paint: what a user waits for.
void wait_painted(QWidget* window);
// The floor's share of a window: an empty one of that size shown and painted, timed, then
// destroyed untimed. Compared with it, a window is judged on its units as well as its rows.
void time_empty_window(benchmark::State& state, QSize size);
// The floor's share of a window: the same units built from plain Qt widgets, shown and painted,
// timed, then destroyed untimed.
void time_replica_window(benchmark::State& state, const WindowReplica& replica);
// A list window's floor: in each iteration `read` (its reading and decoding by the shortest road)
// and the window's units shown as plain Qt widgets, or for reference an empty window of its size.
enum class FloorWindow { Units, Empty };
void run_floor(benchmark::State& state, const std::function<void()>& read, const WindowReplica& window,
               FloorWindow shown);
// Destroys the window and lets the program's values go, as the program's end does.
void close_window(QWidget* window);
// Opens a window once, untimed, as `open` does, lets `look` see it painted, and closes it.
void look_once(const std::function<QWidget*()>& open, const std::function<void(QWidget*)>& look);

// Counts the rows a view draws from now on, until destroyed.
class DrawnRows {
public:
    explicit DrawnRows(QAbstractItemView* view);
    ~DrawnRows();
    DrawnRows(const DrawnRows&) = delete;
    DrawnRows& operator=(const DrawnRows&) = delete;
    int count() const { return int(rows_.size()); }

private:
    class Delegate;
    QPointer<QAbstractItemView> view_;
    Delegate* delegate_;
    QSet<int> rows_;
};
// The rows of the list that lie at least partly in its visible area.
int rows_in_view(const ListView& list);
// Fails the benchmark unless the list drew every row in its visible area (and at least one
// when it has any).
bool drew_visible_rows(benchmark::State& state, const DrawnRows& drawn, const ListView& list);
// Every message box shown while benchmarking; one is a failure of the run.
QStringList& shown_messages();
// Fails the benchmark (and gives false) when a message box was shown since the last call.
bool no_message(benchmark::State& state);

// A comparison printed after the run: the median of `measured` over the median of `floor`. A name
// "benchmark:counter_ms" stands for the median of a benchmark's counter in milliseconds: a work
// timed by turns with the benchmark's own.
struct Ratio {
    std::string measured;
    std::string floor;
    double goal; // the ratio must not exceed this
    std::string what;
    // Printed for comparison only: no goal, never MISSED.
    bool reference = false;
};
// A goal on a single median, in milliseconds, plus the median of `plus` when one is named.
struct Limit {
    std::string measured;
    double goal_ms;
    std::string what;
    std::string plus = {};
};
// A goal that is no timing: met when `met` gives true; it describes what it saw in `detail`.
struct Check {
    std::string what;
    std::function<bool(std::string& detail)> met;
};
// Runs the registered benchmarks offscreen with a QApplication, then the checks, then prints
// the ratios and limits. A failed benchmark, a goal missed or a goal whose benchmark failed
// prints a MISSED line; the exit code is then 2.
int run_benchmarks(int argc, char** argv, const std::vector<Ratio>& ratios, const std::vector<Limit>& limits,
                   const std::vector<Check>& checks = {});
