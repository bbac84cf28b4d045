#pragma once
// What the benchmarks share: generated pictures and databases in a temporary directory, bare
// SQLite for arranging rows and for the floors, and a main that runs the benchmarks headless and
// prints the medians' ratios and the goals.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

// A JPEG of about `target_bytes`, different for every `index` (noise seeded by it).
QByteArray noisy_jpeg(int index, int target_bytes);
// A 100 x 100 PNG, different for every `index`.
QByteArray noisy_png(int index);
// The same JPEG with a comment segment carrying `tag`: other bytes, the same decoding work. Lets a
// run start with pictures the program has never decoded.
QByteArray retagged_jpeg(const QByteArray& jpeg, const QByteArray& tag);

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

// Lets queued and deferred events (posted menu commands, deleteLater) run.
void settle_events();
// Every message box shown while benchmarking; one is a failure of the run.
QStringList& shown_messages();
// Fails the benchmark (and gives false) when a message box was shown since the last call.
bool no_message(benchmark::State& state);

// A comparison printed after the run: the median of `measured` over the median of `floor`.
struct Ratio {
    std::string measured;
    std::string floor;
    double goal; // the ratio must not exceed this
    std::string what;
};
// A goal on a single median, in milliseconds, plus the median of `plus` when one is named.
struct Limit {
    std::string measured;
    double goal_ms;
    std::string what;
    std::string plus = {};
};
// Runs the registered benchmarks offscreen with a QApplication, then prints the ratios and limits.
int run_benchmarks(int argc, char** argv, const std::vector<Ratio>& ratios, const std::vector<Limit>& limits);
