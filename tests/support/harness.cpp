/*
 * Gives each test a temporary directory with a fresh database, and answers the program's dialogs
 * from a script. SetUp creates the base tables and installs the script's hooks; the test queues
 * the expected dialogs in order, and each dialog the program opens takes the next step from the
 * queue. TearDown closes the windows before it checks that no step is left over. Test data is
 * written and read with bare SQLite instead of the program's database classes, so a fault in those
 * cannot hide itself. Helpers for typed text, test pictures and time limits complete the set.
 */
#include "harness.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <sqlite3.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

#include "files.h"
#include "app/program_values.h"
#include "schema.h"
#include "window.h"

namespace {

// The numbers follow the order of Step::Kind, which callers cast to int: message, file, and
// anything else counts as a pop-up menu. Reordering the enum would give wrong names in failure
// messages.
QString kind_name(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("message box");
    case 1: return QStringLiteral("file dialog");
    default: return QStringLiteral("pop-up menu");
    }
}

// Searches depth first and returns the first item with exactly this text. An entry that opens a
// submenu is searched but never returned itself, even when its own text matches.
QAction* find_action(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            if (QAction* inner = find_action(action->menu(), text)) return inner;
        } else if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// Runs `sql` on the file with bare SQLite; `bind` fills the parameters.
template <class Bind, class Row>
void run_sql(const QString& path, const QString& sql, Bind bind, Row row)
{
    sqlite3* db = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so a missing file is a failure and not a new empty
    // database. ASSERT_EQ needs a function returning void, which is why callers collect their
    // results through the row callback.
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK)
        << path.toStdString();
    sqlite3_stmt* statement = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    EXPECT_EQ(prepared, SQLITE_OK) << sql.toStdString() << ": " << sqlite3_errmsg(db);
    if (prepared == SQLITE_OK) {
        bind(statement);
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
        // The loop ends on the first result that is not a row. Only SQLITE_DONE is a normal end; a
        // constraint error or a locked database, for example, shows up here.
        EXPECT_EQ(step, SQLITE_DONE) << sql.toStdString() << ": " << sqlite3_errmsg(db);
    }
    // After a failed prepare the statement is null, which sqlite3_finalize accepts.
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// Doubles inner quotes as SQL requires, so a"b becomes "a""b" and stays one identifier.
QString quoted(const QString& name)
{
    return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"';
}

QByteArray image_bytes(int width, int height, QColor color, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

void DialogScript::expect_message(const QString& text, int answer, int style)
{
    queue_.push_back({Step::Kind::Message, text, answer, style, false});
}

void DialogScript::expect_file(const QString& path)
{
    queue_.push_back({Step::Kind::File, path, IDOK, MB_OK, false});
}

void DialogScript::expect_file_cancelled()
{
    queue_.push_back({Step::Kind::File, QString(), IDOK, MB_OK, true});
}

void DialogScript::expect_popup(const QString& item_text)
{
    queue_.push_back({Step::Kind::Popup, item_text, IDOK, MB_OK, false});
}

QString DialogScript::describe(const Step& step)
{
    return kind_name(int(step.kind)) + " \"" + step.text + '"';
}

// The step is taken off the queue even when its kind is wrong, so one mix-up is not reported again
// for each later dialog. Both failures return nullopt, and the hooks then give a default answer so
// that the program can run on to the end of the test.
std::optional<DialogScript::Step> DialogScript::next(Step::Kind kind, const QString& what)
{
    if (queue_.empty()) {
        ADD_FAILURE() << "unexpected " << kind_name(int(kind)).toStdString() << " \"" << what.toStdString() << '"';
        return std::nullopt;
    }
    Step step = queue_.front();
    queue_.pop_front();
    if (step.kind != kind) {
        ADD_FAILURE() << "expected " << describe(step).toStdString() << ", got " << kind_name(int(kind)).toStdString()
                      << " \"" << what.toStdString() << '"';
        return std::nullopt;
    }
    return step;
}

// The hooks hold a pointer to this object, so it must outlive them until uninstall(). A wrong text
// or style is recorded as a failure, but the scripted answer is still given.
void DialogScript::install()
{
    set_message_box_function([this](const QString& text, int style) {
        // Recorded before the queue is asked, so unexpected messages are listed too.
        shown_.append(text);
        const std::optional<Step> step = next(Step::Kind::Message, text);
        if (!step) return int(IDOK);
        EXPECT_EQ(step->text.toStdString(), text.toStdString()) << "message box text";
        EXPECT_EQ(step->style, style) << "buttons of \"" << text.toStdString() << '"';
        return step->answer;
    });
    set_file_dialog_function([this]() -> std::optional<QString> {
        const std::optional<Step> step = next(Step::Kind::File, QString());
        if (!step || step->cancelled) return std::nullopt;
        return step->text;
    });
    set_popup_menu_function([this](QMenu* menu) -> QAction* {
        const std::optional<Step> step = next(Step::Kind::Popup, menu->title());
        // An empty item text stands for a menu closed without a choice.
        if (!step || step->text.isEmpty()) return nullptr;
        QAction* action = find_action(menu, step->text);
        EXPECT_NE(action, nullptr) << "no menu item \"" << step->text.toStdString() << '"';
        if (action) action->trigger();
        return action;
    });
}

void DialogScript::uninstall()
{
    set_message_box_function({});
    set_file_dialog_function({});
    set_popup_menu_function({});
}

// Catches dialogs that the test expected and the program never opened. The queue is emptied so
// that a second call does not report them again.
void DialogScript::verify_all_used()
{
    for (const Step& step : queue_) ADD_FAILURE() << "never shown: " << describe(step).toStdString();
    queue_.clear();
}

// A failed ASSERT leaves SetUp at once; GoogleTest then skips the test body but still calls
// TearDown. The hook keeps its own copy of the directory path.
void AppTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    QString error;
    ASSERT_TRUE(create_base_tables(database_file(), &error)) << error.toStdString();
    const QString dir = dir_.path();
    set_run_directory_function([dir] { return dir; });
    free_globals_at_exit();
    dialogs.install();
}

// SQLite keeps the pointer to this object until the destructor takes the trace off, so the object
// must stay at its address and the connection must still be open when it is destroyed.
StatementLog::StatementLog(sqlite3* db) : db_(db)
{
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementLog::record, this);
}

StatementLog::~StatementLog()
{
    sqlite3_trace_v2(db_, 0, nullptr, nullptr);
}

// For SQLITE_TRACE_STMT the last argument is the SQL text as prepared, so bound parameters appear
// as ? and not as their values.
int StatementLog::record(unsigned, void* self, void*, void* sql)
{
    static_cast<StatementLog*>(self)->statements_.append(QString::fromUtf8(static_cast<const char*>(sql)));
    return 0;
}

// The windows go while the dialog hooks are still installed, so a message shown during closing is
// checked against the script as well. Only then are unused steps reported and the hooks removed.
void AppTest::TearDown()
{
    process_events();
    while (!Window::open_windows().isEmpty()) delete Window::open_windows().last();
    process_events();
    dialogs.verify_all_used();
    dialogs.uninstall();
    set_run_directory_function({});
    free_globals_at_exit();
}

void AppTest::remove_database()
{
    ASSERT_TRUE(QFile::remove(database_file()));
}

// processEvents alone does not carry out deleteLater() here, so deferred deletions are sent
// explicitly. Three rounds give events that are posted by other events a chance to run too.
void AppTest::process_events()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void AppTest::exec_sql(const QString& sql)
{
    run_sql(database_file(), sql, [](sqlite3_stmt*) {}, [](sqlite3_stmt*) {});
}

// Values go in by position, so there must be one for each column, in the table's order. Three
// values give VALUES (?,?,?).
void AppTest::insert_row(const QString& table, const QVariantList& values)
{
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    const QString sql = "INSERT INTO " + quoted(table) + " VALUES (" + marks.join(',') + ')';
    run_sql(
        database_file(), sql,
        [&values](sqlite3_stmt* statement) {
            // An invalid QVariant becomes NULL, a QByteArray a blob, and anything else text, so
            // the number 12 is bound as "12". SQLite counts parameters from 1, hence i + 1.
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which are gone before the statement
            // runs.
            for (int i = 0; i < int(values.size()); ++i) {
                const QVariant& value = values[i];
                if (!value.isValid()) {
                    sqlite3_bind_null(statement, i + 1);
                } else if (value.typeId() == QMetaType::QByteArray) {
                    const QByteArray bytes = value.toByteArray();
                    sqlite3_bind_blob(statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                } else {
                    const QByteArray text = value.toString().toUtf8();
                    sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                }
            }
        },
        [](sqlite3_stmt*) {});
}

// The counterpart of insert_row: NULL comes back as an invalid QVariant and a blob as QByteArray.
// Numbers come back as text, so a stored 5 compares equal to "5".
QList<QVariantList> AppTest::rows(const QString& table)
{
    QList<QVariantList> result;
    run_sql(
        database_file(), "SELECT * FROM " + quoted(table) + " ORDER BY rowid", [](sqlite3_stmt*) {},
        [&result](sqlite3_stmt* statement) {
            QVariantList row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                switch (sqlite3_column_type(statement, i)) {
                case SQLITE_NULL: row << QVariant(); break;
                case SQLITE_BLOB:
                    row << QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, i)),
                                      sqlite3_column_bytes(statement, i));
                    break;
                default:
                    row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                             sqlite3_column_bytes(statement, i));
                }
            }
            result << row;
        });
    return result;
}

// The name is compared exactly, letter case included, although SQLite itself folds ASCII letters
// in table names. A table 菜单_a1 is therefore not found as 菜单_A1.
bool AppTest::table_exists(const QString& table)
{
    bool found = false;
    run_sql(
        database_file(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
        [&table](sqlite3_stmt* statement) {
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        },
        [&found](sqlite3_stmt*) { found = true; });
    return found;
}

// Column 1 of table_info holds the column's name. A table that does not exist gives no rows and so
// an empty list.
QStringList AppTest::column_names(const QString& table)
{
    QStringList names;
    run_sql(
        database_file(), "PRAGMA table_info(" + quoted(table) + ')', [](sqlite3_stmt*) {},
        [&names](sqlite3_stmt* statement) {
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
        });
    return names;
}

QString AppTest::write_file(const QString& name, const QByteArray& bytes)
{
    const QString path = dir_.path() + '/' + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

void type_text(QWidget* widget, const QString& text)
{
    // One key per character: a character outside the basic plane is two code units.
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate at the very end of the text has no partner and is sent alone, which
        // keeps mid() and the loop within the text.
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
        i += units;
    }
}

QByteArray png_bytes(int width, int height, QColor color)
{
    return image_bytes(width, height, color, "PNG");
}

QByteArray jpeg_bytes(int width, int height, QColor color)
{
    return image_bytes(width, height, color, "JPEG");
}

namespace {

// Highest byte first, as PNG and the zlib checksum need it: 258 is appended as 00 00 01 02.
void append_big_endian(QByteArray& bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8) bytes.append(char(value >> shift));
}

// The length counts the data alone, while the checksum covers the type as well. For IHDR with its
// 13 data bytes the length is 13 and the CRC runs over 17 bytes.
void append_png_chunk(QByteArray& png, const char* type, const QByteArray& data)
{
    append_big_endian(png, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    png += typed;
    append_big_endian(png, quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

} // namespace

// Builds a valid black picture of huge dimensions without ever holding its pixels: only one raw
// row and the compressed rows are in memory.
QByteArray huge_png(quint32 width, quint32 height)
{
    // Every row is the same (filter byte, then black RGB pixels). One row is deflated once with
    // a full flush, which makes its output stand alone, and that output is repeated per row.
    const QByteArray row(1 + 3 * qsizetype(width), '\0');
    QByteArray deflated(row.size() + 1024, '\0');
    z_stream stream{};
    // The negative window size asks for raw deflate data without zlib's header and checksum. Both
    // are added by hand below, once around all the rows.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
    stream.avail_in = uInt(row.size());
    stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
    stream.avail_out = uInt(deflated.size());
    EXPECT_EQ(deflate(&stream, Z_FULL_FLUSH), Z_OK);
    deflated.resize(deflated.size() - stream.avail_out);
    deflateEnd(&stream);

    QByteArray data("\x78\xda", 2); // zlib header
    // The checksum must cover the uncompressed bytes of all rows. adler32_combine derives it from
    // the checksum and length of one row, so the rows need not be gone through byte by byte.
    const uLong row_checksum = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(row.constData()), uInt(row.size()));
    uLong checksum = adler32(0, nullptr, 0);
    // The extra 8 bytes are the 2 of the zlib header, the 2 of the empty last block and the 4 of
    // the checksum.
    data.reserve(qsizetype(height) * deflated.size() + 8);
    for (quint32 i = 0; i < height; ++i) {
        data += deflated;
        checksum = adler32_combine(checksum, row_checksum, z_off_t(row.size()));
    }
    data += QByteArray("\x03\x00", 2); // the last block, empty
    append_big_endian(data, quint32(checksum));

    QByteArray header;
    append_big_endian(header, width);
    append_big_endian(header, height);
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits per sample, RGB
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    append_png_chunk(png, "IHDR", header);
    append_png_chunk(png, "IDAT", data);
    append_png_chunk(png, "IEND", {});
    return png;
}

// The watcher thread starts while the object is still being constructed, so mutex_, ended_ and
// done_ must be initialised before watcher_. When the limit passes first, the whole process ends
// through _Exit, without destructors, because the thread that is stuck cannot be unwound from
// here.
Deadline::Deadline(std::chrono::milliseconds limit, std::string what)
    : watcher_([this, limit, what = std::move(what)] {
          std::unique_lock lock(mutex_);
          if (ended_.wait_for(lock, limit, [this] { return done_; })) return;
          std::fprintf(stderr, "FAILED: %s took longer than %lld ms\n", what.c_str(), (long long)limit.count());
          std::fflush(stderr);
          std::_Exit(EXIT_FAILURE);
      })
{
}

// done_ is set under the lock, so the watcher cannot miss it between its test and its wait. join()
// then makes sure that the thread has finished with the members before they are destroyed.
Deadline::~Deadline()
{
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    ended_.notify_one();
    watcher_.join();
}
