/*
 * Builds the data that benchmarks open windows on, times windows and judges the results. Pictures
 * are drawn from seeded noise, sized by a search and kept in static caches, then given a comment
 * per row so that a few hundred drawings serve thousands of rows; RawDb writes them into a
 * database that BenchDir has already created. Window helpers drive the event loop by hand, and a
 * delegate put around the view's own records which rows were really painted. At the end
 * run_benchmarks installs the message box hook, runs everything through MedianReporter, and turns
 * the stored medians and failures into printed verdicts and one exit code.
 */
#include "bench_support.h"

#include <sqlite3.h>

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPointer>
#include <QWindow>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "app/program_values.h"
#include "controls.h"
#include "dialogs.h"
#include "files.h"
#include "list_view.h"
#include "schema.h"
#include "sql_statements.h"
#include "tables/order_table.h"

namespace {

// Encodes in memory, so the length of the result is the size the picture would have as a file;
// amplitude_for measures candidates this way.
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
    // The seed depends on the index alone, so an index gives the same pixels on each call. The
    // multiplication is unsigned and may wrap, which is well defined.
    std::mt19937 random(unsigned(index) * 2654435761u + 1u);
    std::uniform_int_distribution<int> noise(-amplitude, amplitude);
    // 37 is odd, so the hue repeats only after 256 indexes and the first 200 pictures all differ
    // in hue. Index 3 gives 111, index 7 gives 259 % 256 = 3.
    const int hue = (index * 37) % 256;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Gradient plus noise can leave the range of a byte. qRgb keeps just the low eight
            // bits, so without the clamp 260 would turn into a dark 4.
            const int r = std::clamp(hue + x / 2 + noise(random), 0, 255);
            const int g = std::clamp(128 + y / 2 + noise(random), 0, 255);
            const int b = std::clamp(255 - hue + noise(random), 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

// The size search and the final encoding must use the same quality, or the amplitude found would
// no longer give the wanted size.
constexpr int kJpegQuality = 80;
// Limits the drawing and the memory per picture size: 200 pictures of about 20 KB are about 4 MB
// kept for the program's life.
constexpr int kRowPictures = 200;

// The noise that brings the first picture nearest to the wanted size; the others land close by.
int amplitude_for(int target_bytes, QSize size)
{
    // Keyed by target and dimensions without the picture's index, because picture 0 stands for all
    // the others. The search therefore runs once per combination.
    static std::map<std::tuple<int, int, int>, int> found;
    const auto key = std::make_tuple(target_bytes, size.width(), size.height());
    if (auto it = found.find(key); it != found.end()) return it->second;
    // Binary search for the smallest amplitude whose encoding reaches the target, relying on more
    // noise giving a bigger JPEG. If 40 is the first that suffices, it tries 64, 32, 48, 40, 36,
    // 38 and 39 and ends at 40. When even 127 falls short the result is 128, which is itself never
    // tried.
    int low = 0, high = 128;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (encode(noisy_image(0, size.width(), size.height(), middle), "JPEG", kJpegQuality).size() < target_bytes)
            low = middle + 1;
        else
            high = middle;
    }
    found[key] = low;
    return low;
}

QByteArray sized_jpeg(int index, int target_bytes, QSize size)
{
    return encode(noisy_image(index, size.width(), size.height(), amplitude_for(target_bytes, size)), "JPEG",
                  kJpegQuality);
}

// A picture per row of a table, `kRowPictures` drawn ones retagged: every row its own bytes.
QByteArray row_picture(int index, QSize size)
{
    // The first call for a size draws all its pictures and later calls just retag one. Call it
    // while filling a database, not inside a timed stretch.
    static std::map<std::pair<int, int>, std::vector<QByteArray>> drawn;
    std::vector<QByteArray>& pictures = drawn[{size.width(), size.height()}];
    if (pictures.empty())
        for (int i = 0; i < kRowPictures; ++i) pictures.push_back(sized_jpeg(i, 20 * 1024, size));
    // Rows 1 and 201 share a drawing, but the tags "row 1" and "row 201" keep their bytes
    // different. The index must not be negative.
    return retagged_jpeg(pictures[size_t(index % kRowPictures)], "row " + QByteArray::number(index));
}

// The JPEG without the comment segment that retagged_jpeg put right after its start.
QByteArray untagged_jpeg(const QByteArray& jpeg)
{
    // Bytes 0 and 1 are the start marker, so a comment segment put there begins at byte 2.
    // Anything too short or with another marker comes back unchanged, and just one segment is
    // removed. The uchar casts matter where char is signed, since 0xFF would compare as -1.
    if (jpeg.size() < 6 || uchar(jpeg[2]) != 0xFF || uchar(jpeg[3]) != 0xFE) return jpeg;
    const int length = (uchar(jpeg[4]) << 8) | uchar(jpeg[5]);
    // The length counts its own two bytes but not the marker. For the tag "run 1" it is 7, so the
    // rest begins at byte 11: two of start, two of marker, seven of length and tag.
    return jpeg.left(2) + jpeg.mid(4 + length);
}

// Shows the aggregates and the failed repetitions; keeps the medians and the failures.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            // Built from the function name and arguments alone, leaving out suffixes such as the
            // minimum time and the repetitions. This gives the form the goals use, such as
            // "BM_staff_list/100".
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            if (run.error_occurred) {
                // One failed repetition marks the whole benchmark, even if others succeeded.
                // run_benchmarks looks here before it uses a median.
                failures[name] = run.error_message;
                shown.push_back(run);
            } else if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) {
                // A benchmark run once has no aggregates: its one run stands for the median.
                shown.push_back(run);
                if (run.aggregate_name == "median" || run.repetitions <= 1) {
                    // The adjusted time is in the benchmark's own unit. Dividing by the units per
                    // second and multiplying by 1e3 makes it milliseconds: 12000 microseconds
                    // become 12000 / 1e6 * 1e3 = 12.
                    medians_ms[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
                    // A work timed beside the benchmark's own, such as its floor, by turns.
                    for (const auto& [counter, value] : run.counters)
                        if (counter.size() > 3 && counter.compare(counter.size() - 3, 3, "_ms") == 0)
                            medians_ms[name + ":" + counter] = value.value;
                }
            }
        }
        // Plain repetitions were filtered out above, so a batch may have nothing left to show.
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }
    // Keyed by benchmark name, or by name, colon and counter for counters ending in "_ms". Values
    // are in milliseconds.
    std::map<std::string, double> medians_ms;
    std::map<std::string, std::string> failures;
};



} // namespace

QByteArray row_jpeg(int index)
{
    return row_picture(index, QSize(200, 150));
}

// Adds a segment without looking for an earlier one, so tagging twice stacks two; refresh_pictures
// strips the old one first. The length field has 16 bits, which limits a tag to 65533 bytes.
QByteArray retagged_jpeg(const QByteArray& jpeg, const QByteArray& tag)
{
    // SOI, then a COM segment (FF FE, big-endian length counting itself), then the rest.
    QByteArray comment("\xFF\xFE", 2);
    // The length includes its own two bytes: the five bytes of "row 7" give 7, written as 00 07.
    const int length = int(tag.size()) + 2;
    comment.append(char(length >> 8)).append(char(length & 0xFF)).append(tag);
    return jpeg.left(2) + comment + jpeg.mid(2);
}

RawDb::RawDb(const QString& path)
{
    // Opened without the create flag, so the file must exist already. Errors abort here and in
    // exec and insert_rows, since timings on a half-made database would mean nothing.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        std::abort();
    }
}

RawDb::~RawDb()
{
    sqlite3_close_v2(db_);
}

// Rows that a query yields are dropped, as no callback is passed; a SELECT run here serves just
// for its side effects, such as loading the schema.
void RawDb::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        std::abort();
    }
}

// The first row decides the number of placeholders, and no columns are named, so each row needs
// one value per table column, in table order. The table name is quoted but not escaped and must
// hold no double quote.
void RawDb::insert_rows(const QString& table, const std::vector<QVariantList>& rows)
{
    if (rows.empty()) return;
    QStringList marks;
    for (qsizetype i = 0; i < rows.front().size(); ++i) marks << QStringLiteral("?");
    const QByteArray sql = ("INSERT INTO \"" + table + "\" VALUES (" + marks.join(',') + ')').toUtf8();
    sqlite3_stmt* statement = nullptr;
    // One transaction for all rows; otherwise each insert would commit by itself, which is far
    // slower.
    exec("BEGIN");
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.constData(), sqlite3_errmsg(db_));
        std::abort();
    }
    for (const QVariantList& row : rows) {
        for (int i = 0; i < int(row.size()); ++i) {
            // The variant's type picks the binding. Numbers must come as strings, and a null
            // QString is stored as empty text, not as NULL.
            if (row[i].typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = row[i].toByteArray();
                // SQLite has to take its own copy, because the local buffer is gone before the
                // statement is stepped. Parameters count from 1, the list from 0.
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
        // Readies the statement for the next row but keeps its bindings: a row shorter than the
        // first would silently reuse values of the row before it.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    exec("COMMIT");
}

// Use another `run` for each call on the same database: repeating one gives the same bytes again,
// which the program may have decoded already.
void RawDb::refresh_pictures(const QString& table, const QString& column, int count, int run)
{
    // Both optionals are dereferenced unchecked below, so the names must be ones that
    // quote_identifier accepts.
    const std::optional<QString> quoted_table = quote_identifier(table);
    const std::optional<QString> quoted_column = quote_identifier(column);
    const QByteArray select = ("SELECT rowid, " + *quoted_column + " FROM " + *quoted_table
                               + " ORDER BY rowid LIMIT " + QString::number(count))
                                  .toUtf8();
    const QByteArray update =
        ("UPDATE " + *quoted_table + " SET " + *quoted_column + " = ? WHERE rowid = ?").toUtf8();
    // All pictures are collected first, so the SELECT is finished before the table it reads is
    // changed.
    std::vector<std::pair<qint64, QByteArray>> pictures;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, select.constData(), -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Copies the blob, since SQLite's pointer holds only until the next step.
        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(statement, 1)),
                               sqlite3_column_bytes(statement, 1));
        // The old tag is taken off before the new one goes on, so the pictures do not grow by a
        // segment with each run.
        pictures.emplace_back(sqlite3_column_int64(statement, 0),
                              retagged_jpeg(untagged_jpeg(bytes), "run " + QByteArray::number(run)));
    }
    sqlite3_finalize(statement);
    exec("BEGIN");
    sqlite3_prepare_v2(db_, update.constData(), -1, &statement, nullptr);
    for (const auto& [rowid, bytes] : pictures) {
        sqlite3_bind_blob(statement, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(statement, 2, rowid);
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    exec("COMMIT");
}

void add_dining_tables(RawDb& db, int count)
{
    // Holds every picture until the insert: for 10000 tables that is about 200 MB, which counts in
    // the peak memory of the process that fills the database.
    std::vector<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({row_jpeg(i), QStringLiteral("大厅%1号桌").arg(i), QString::number(i)});
    db.insert_rows(QStringLiteral("座子"), rows);
    if (count == 0) return;
    // The first order table made with the program's statements; the others with the schema text
    // that those left behind (an added column at a time would read the whole schema again).
    db.exec("BEGIN");
    const QString first = order_table_name(QStringLiteral("1"));
    db.exec(sql_create_table(first, QStringLiteral("图片"), QStringLiteral("Image"))->toUtf8().constData());
    for (const QString& column : {QStringLiteral("菜名称"), QStringLiteral("价格"), QStringLiteral("菜类型")})
        db.exec(sql_add_column(first, column, QStringLiteral("Text"))->toUtf8().constData());
    // Reads back the text SQLite keeps after the columns were added. The transaction is still
    // open, but a connection sees its own uncommitted changes.
    sqlite3_stmt* schema = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT sql FROM sqlite_master WHERE name = ?", -1, &schema, nullptr);
    const QByteArray first_name = first.toUtf8();
    sqlite3_bind_text(schema, 1, first_name.constData(), int(first_name.size()), SQLITE_STATIC);
    sqlite3_step(schema);
    // Copied into a QString before the statement is finalized, which frees the column's text.
    const QString made = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(schema, 0)));
    sqlite3_finalize(schema);
    const QString quoted_first = *quote_identifier(first);
    // The loop below works by replacing this quoted name. If SQLite had stored it in another form,
    // nothing would be replaced and the first table would be created again.
    if (!made.contains(quoted_first)) {
        std::fprintf(stderr, "unexpected order table schema: %s\n", qPrintable(made));
        std::abort();
    }
    for (int i = 2; i <= count; ++i) {
        QString create = made;
        create.replace(quoted_first, *quote_identifier(order_table_name(QString::number(i))));
        db.exec(create.toUtf8().constData());
    }
    db.exec("COMMIT");
}

// Value three runs from 1 to 50 and starts over: dish 49 gets 50, dish 50 gets 1. Odd dishes get
// the first category of the conditional, even ones the second. The two category rows are added
// even when `count` is 0.
void add_dishes(RawDb& db, int count)
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({row_picture(i, QSize(100, 100)), QStringLiteral("菜品%1").arg(i),
                        QString::number(i % 50 + 1), QString(), QStringLiteral("热菜"),
                        i % 2 ? QStringLiteral("主食") : QStringLiteral("凉菜")});
    db.insert_rows(QStringLiteral("菜谱"), rows);
    db.insert_rows(QStringLiteral("分类设置"), {{QString(), QStringLiteral("凉菜")}, {QString(), QStringLiteral("主食")}});
}

void add_employees(RawDb& db, int count)
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= count; ++i) {
        QVariantList row{row_jpeg(i), QStringLiteral("员工%1").arg(i)};
        // Fills values 2 to 18, which makes 19 with the picture and the name. The bound has to
        // follow the table's number of columns, because insert_rows names none.
        for (int column = 2; column < 19; ++column) row << QStringLiteral("资料%1").arg(column);
        // Replaces one filler with a number of the employee's own: 1001 for the first, 1100 for
        // the hundredth.
        row[17] = QString::number(1000 + i);
        rows.push_back(row);
    }
    db.insert_rows(QStringLiteral("员工信息"), rows);
}

BenchDir::BenchDir()
{
    // The tables are created here because RawDb opens existing files only. The directory is
    // removed with this object, so the object must outlive all use of the database.
    QString error;
    if (!dir_.isValid() || !create_base_tables(database(), &error)) {
        std::fprintf(stderr, "no database: %s\n", qPrintable(error));
        std::abort();
    }
}

void BenchDir::make_current() const
{
    // The path is captured by value, so the installed function does not depend on this object's
    // address.
    const QString dir = dir_.path();
    set_run_directory_function([dir] { return dir; });
}

void settle_events()
{
    // processEvents leaves deleteLater requests pending when no event loop is running, so they are
    // sent explicitly. Repeating it lets a handler or destructor post further work; a chain longer
    // than three rounds stays queued.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void wait_painted(QWidget* window)
{
    // The window must have been shown already. After ten seconds this returns without an error, so
    // callers that need proof of painting check it themselves, as drew_visible_rows does.
    const QDeadlineTimer deadline(10000);
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The exposure painted the window; this paints what it asked for since.
    QCoreApplication::processEvents();
}

namespace {

// Must be entered with the timer running. It takes ownership of the window, destroys it with the
// timer paused, and leaves the timer running for the next iteration.
void time_shown_window(benchmark::State& state, QWidget* window)
{
    window->show();
    wait_painted(window);
    state.PauseTiming();
    delete window;
    settle_events();
    state.ResumeTiming();
}

} // namespace

void time_empty_window(benchmark::State& state, QSize size)
{
    auto* window = new QWidget;
    window->resize(size);
    time_shown_window(state, window);
}

void time_replica_window(benchmark::State& state, const WindowReplica& replica)
{
    // The replica is built as the argument, inside the timed stretch, so the floor pays for
    // creating its widgets as well as for showing them.
    time_shown_window(state, replica.build());
}

void run_floor(benchmark::State& state, const std::function<void()>& read, const WindowReplica& window,
               FloorWindow shown)
{
    for (auto _ : state) {
        read();
        if (shown == FloorWindow::Units)
            time_replica_window(state, window);
        else
            time_empty_window(state, window.size());
    }
}

void close_window(QWidget* window)
{
    // Deferred deletions are settled before the program's values are let go, so that objects still
    // being destroyed can reach them.
    delete window;
    settle_events();
    free_globals_at_exit();
}

// `look` may use the window only during its call and must copy what it wants to keep, because the
// window is destroyed right after.
void look_once(const std::function<QWidget*()>& open, const std::function<void(QWidget*)>& look)
{
    QWidget* window = open();
    wait_painted(window);
    look(window);
    close_window(window);
}

// Stands between the view and its own delegate: paint notes the row and passes the call on, so the
// drawing stays the same. A set holds the rows, so repaints and further columns count a row once.
// Calls other than paint and sizeHint get the base class's defaults.
class DrawnRows::Delegate : public QAbstractItemDelegate {
public:
    Delegate(QAbstractItemDelegate* own, QSet<int>* rows) : own_(own), rows_(rows) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        rows_->insert(index.row());
        own_->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return own_->sizeHint(option, index);
    }
    QAbstractItemDelegate* own() const { return own_; }

private:
    QAbstractItemDelegate* own_;
    QSet<int>* rows_;
};

// Only the address of rows_ is handed over here, as the set is declared later and not yet
// constructed. A view does not take ownership of its delegate, so the destructor deletes it.
DrawnRows::DrawnRows(QAbstractItemView* view) : view_(view), delegate_(new Delegate(view->itemDelegate(), &rows_))
{
    view->setItemDelegate(delegate_);
}

DrawnRows::~DrawnRows()
{
    // The window may be destroyed before this object, as in a benchmark that deletes it within the
    // iteration; the QPointer is then null. Otherwise the view gets its delegate back before the
    // wrapper goes.
    if (!view_.isNull()) view_->setItemDelegate(delegate_->own());
    delete delegate_;
}

int rows_in_view(const ListView& list)
{
    QAbstractItemView* view = list.view();
    const QRect area = view->viewport()->rect();
    const QAbstractItemModel* model = view->model();
    int rows = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QRect place = view->visualRect(model->index(row, 0));
        // Rows scrolled off above do not intersect either, so the loop may stop only after a
        // visible row was found. With a viewport 300 high and rows of 40, row 7 starts at 280 and
        // counts, row 8 starts at 320 and ends the loop with 8, however long the list is.
        if (place.intersects(area)) ++rows;
        else if (rows > 0 && place.top() > area.bottom()) break; // laid out in rows, top to bottom
    }
    return rows;
}

bool drew_visible_rows(benchmark::State& state, const DrawnRows& drawn, const ListView& list)
{
    const int visible = rows_in_view(list);
    // Items without any visible row also fail; otherwise zero drawn of zero visible would pass for
    // a painted list. More rows drawn than visible is accepted.
    if ((list.GetItemCount() > 0 && visible == 0) || drawn.count() < visible) {
        state.SkipWithError(("drew " + std::to_string(drawn.count()) + " rows of the " + std::to_string(visible)
                             + " in view (of " + std::to_string(list.GetItemCount()) + ")")
                                .c_str());
        return false;
    }
    return true;
}

QStringList& shown_messages()
{
    // One list for the message box hook that appends and for no_message that reads and empties it.
    static QStringList messages;
    return messages;
}

bool no_message(benchmark::State& state)
{
    if (shown_messages().isEmpty()) return true;
    state.SkipWithError(("message box: " + shown_messages().join(" / ")).toStdString().c_str());
    // Emptied so that a message fails the run that showed it and not the ones after.
    shown_messages().clear();
    return false;
}

int run_benchmarks(int argc, char** argv, const std::vector<Ratio>& ratios, const std::vector<Limit>& limits,
                   const std::vector<Check>& checks)
{
    // Qt picks its platform when the QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    apply_program_font();
    // Answers each box at once with OK; a real one would wait for a user and stall the run.
    set_message_box_function([](const QString& text, int) {
        shown_messages().append(text);
        return int(IDOK);
    });

    // Repetitions of the program's work and of its floors run interleaved in random order, so
    // that a slower moment of the machine falls on both alike.
    std::vector<char*> arguments(argv, argv + argc);
    // Placed right after the program name, ahead of the caller's own flags, so that the same flag
    // on the command line comes later and wins. The string must outlive the array, which just
    // points into it.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    // Exit code 1 means bad arguments; 2 is kept for missed goals.
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto failed = [&reporter](const std::string& name) { return reporter.failures.count(name) > 0; };
    const auto median = [&reporter](const std::string& name) {
        const auto it = reporter.medians_ms.find(name);
        // -1 marks a benchmark that did not run, a value no timing can have.
        return it == reporter.medians_ms.end() ? -1.0 : it->second;
    };
    bool all_met = true;
    std::printf("\n");
    for (const auto& [name, message] : reporter.failures) {
        // Any failure decides the exit code, even of a benchmark that no goal mentions.
        all_met = false;
        std::printf("benchmark %-46s failed: %s  MISSED\n", name.c_str(), message.c_str());
    }
    for (const Limit& limit : limits) {
        if (failed(limit.measured) || (!limit.plus.empty() && failed(limit.plus))) {
            all_met = false;
            std::printf("goal %-50s (its benchmark failed)  MISSED\n", limit.what.c_str());
            continue;
        }
        const double ms = median(limit.measured);
        const double plus = limit.plus.empty() ? 0.0 : median(limit.plus);
        // Neither met nor missed, so a run filtered to a few benchmarks can still exit with 0.
        if (ms < 0 || plus < 0) continue; // not run (filtered out)
        // The allowance moves with a measured median: a goal of 250 ms plus a median of 12.5 ms
        // gives 262.5 ms. The comparison is strict, so reaching the bound exactly is a miss.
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
        if (failed(ratio.measured) || failed(ratio.floor)) {
            all_met = false;
            std::printf("ratio %-49s (its benchmark failed)  MISSED\n", ratio.what.c_str());
            continue;
        }
        const double measured = median(ratio.measured);
        const double floor = median(ratio.floor);
        // Also keeps a floor of zero out of the division below.
        if (measured < 0 || floor <= 0) continue;
        const double value = measured / floor;
        // Leaves before the comparison, so the goal of a reference is not read and can be 0.
        if (ratio.reference) {
            std::printf("reference %-45s %9.3f     (%.3f ms / %.3f ms; no goal)\n", ratio.what.c_str(), value,
                        measured, floor);
            continue;
        }
        // Unlike a limit, a ratio may equal its goal: 30 ms over 20 ms meets 1.5.
        const bool met = value <= ratio.goal;
        all_met = all_met && met;
        std::printf("ratio %-49s %9.3f     (%.3f ms / %.3f ms; at most %g)  %s\n", ratio.what.c_str(), value,
                    measured, floor, ratio.goal, met ? "met" : "MISSED");
    }
    for (const Check& check : checks) {
        std::string detail;
        // Called on its own line, before the && below, so each check runs and fills its detail
        // even after an earlier miss. The QApplication still exists here, so a check may open
        // windows.
        const bool met = check.met(detail);
        all_met = all_met && met;
        std::printf("check %-49s %s  %s\n", check.what.c_str(), detail.c_str(), met ? "met" : "MISSED");
    }
    std::fflush(stdout);
    return all_met ? 0 : 2;
}
