#include "bench_support.h"

#include <sqlite3.h>

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <cstdio>
#include <map>
#include <random>

#include "controls.h"
#include "dialogs.h"
#include "files.h"
#include "schema.h"

namespace {

QByteArray encode(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A soft gradient with seeded noise of `amplitude`: the noise decides how well it compresses.
QImage noisy_image(int index, int width, int height, int amplitude)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(unsigned(index) * 2654435761u + 1u);
    std::uniform_int_distribution<int> noise(-amplitude, amplitude);
    const int hue = (index * 37) % 256;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = std::clamp(hue + x / 2 + noise(random), 0, 255);
            const int g = std::clamp(128 + y / 2 + noise(random), 0, 255);
            const int b = std::clamp(255 - hue + noise(random), 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

constexpr int kJpegWidth = 200;
constexpr int kJpegHeight = 150;
constexpr int kJpegQuality = 80;

// The noise that brings the first picture nearest to the wanted size; the others land close by.
int amplitude_for(int target_bytes)
{
    static std::map<int, int> found;
    if (auto it = found.find(target_bytes); it != found.end()) return it->second;
    int low = 0, high = 128;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (encode(noisy_image(0, kJpegWidth, kJpegHeight, middle), "JPEG", kJpegQuality).size() < target_bytes)
            low = middle + 1;
        else
            high = middle;
    }
    found[target_bytes] = low;
    return low;
}

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name != "median" || run.error_occurred) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            medians_ms[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        }
    }
    std::map<std::string, double> medians_ms;
};

} // namespace

QByteArray noisy_jpeg(int index, int target_bytes)
{
    return encode(noisy_image(index, kJpegWidth, kJpegHeight, amplitude_for(target_bytes)), "JPEG", kJpegQuality);
}

QByteArray noisy_png(int index)
{
    return encode(noisy_image(index, 100, 100, 24), "PNG", -1);
}

QByteArray retagged_jpeg(const QByteArray& jpeg, const QByteArray& tag)
{
    // SOI, then a COM segment (FF FE, big-endian length counting itself), then the rest.
    QByteArray comment("\xFF\xFE", 2);
    const int length = int(tag.size()) + 2;
    comment.append(char(length >> 8)).append(char(length & 0xFF)).append(tag);
    return jpeg.left(2) + comment + jpeg.mid(2);
}

RawDb::RawDb(const QString& path)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        std::abort();
    }
}

RawDb::~RawDb()
{
    sqlite3_close_v2(db_);
}

void RawDb::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        std::abort();
    }
}

void RawDb::insert_rows(const QString& table, const std::vector<QVariantList>& rows)
{
    if (rows.empty()) return;
    QStringList marks;
    for (qsizetype i = 0; i < rows.front().size(); ++i) marks << QStringLiteral("?");
    const QByteArray sql = ("INSERT INTO \"" + table + "\" VALUES (" + marks.join(',') + ')').toUtf8();
    sqlite3_stmt* statement = nullptr;
    exec("BEGIN");
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.constData(), sqlite3_errmsg(db_));
        std::abort();
    }
    for (const QVariantList& row : rows) {
        for (int i = 0; i < int(row.size()); ++i) {
            if (row[i].typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = row[i].toByteArray();
                sqlite3_bind_blob(statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            } else {
                const QByteArray text = row[i].toString().toUtf8();
                sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(statement) != SQLITE_DONE) {
            std::fprintf(stderr, "insert into %s: %s\n", qPrintable(table), sqlite3_errmsg(db_));
            std::abort();
        }
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    exec("COMMIT");
}

BenchDir::BenchDir()
{
    QString error;
    if (!dir_.isValid() || !create_base_tables(database(), &error)) {
        std::fprintf(stderr, "no database: %s\n", qPrintable(error));
        std::abort();
    }
}

void BenchDir::make_current() const
{
    const QString dir = dir_.path();
    set_run_directory_function([dir] { return dir; });
}

void settle_events()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QStringList& shown_messages()
{
    static QStringList messages;
    return messages;
}

bool no_message(benchmark::State& state)
{
    if (shown_messages().isEmpty()) return true;
    state.SkipWithError(("message box: " + shown_messages().join(" / ")).toStdString().c_str());
    shown_messages().clear();
    return false;
}

int run_benchmarks(int argc, char** argv, const std::vector<Ratio>& ratios, const std::vector<Limit>& limits)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    apply_program_font();
    set_message_box_function([](const QString& text, int) {
        shown_messages().append(text);
        return int(IDOK);
    });

    // Repetitions of the program's work and of its floors run interleaved in random order, so
    // that a slower moment of the machine falls on both alike.
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto median = [&reporter](const std::string& name) {
        const auto it = reporter.medians_ms.find(name);
        return it == reporter.medians_ms.end() ? -1.0 : it->second;
    };
    bool all_met = true;
    std::printf("\n");
    for (const Limit& limit : limits) {
        const double ms = median(limit.measured);
        const double plus = limit.plus.empty() ? 0.0 : median(limit.plus);
        if (ms < 0 || plus < 0) continue; // not run (filtered out)
        const double goal = limit.goal_ms + plus;
        const bool met = ms < goal;
        all_met = all_met && met;
        char bound[96];
        if (limit.plus.empty())
            std::snprintf(bound, sizeof bound, "under %g ms", goal);
        else
            std::snprintf(bound, sizeof bound, "under %g ms + %.3f ms = %.3f ms", limit.goal_ms, plus, goal);
        std::printf("goal %-50s %9.3f ms  (%s)  %s\n", limit.what.c_str(), ms, bound, met ? "met" : "MISSED");
    }
    for (const Ratio& ratio : ratios) {
        const double measured = median(ratio.measured);
        const double floor = median(ratio.floor);
        if (measured < 0 || floor <= 0) continue;
        const double value = measured / floor;
        const bool met = value <= ratio.goal;
        all_met = all_met && met;
        std::printf("ratio %-49s %9.3f     (%.3f ms / %.3f ms; at most %g)  %s\n", ratio.what.c_str(), value,
                    measured, floor, ratio.goal, met ? "met" : "MISSED");
    }
    std::fflush(stdout);
    return all_met ? 0 : 2;
}
