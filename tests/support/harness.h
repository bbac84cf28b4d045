#pragma once
// Test harness: a fresh run directory with an empty database per test, scripted dialogs,
// and direct database access for arranging and checking rows.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "dialogs.h"

// Answers the dialogs in the order queued. A dialog nobody queued, a text other than the one
// expected, or an answer left unused fails the test.
class DialogScript {
public:
    // A message box with that exact text and style, answered with `answer`.
    void expect_message(const QString& text, int answer = IDOK, int style = MB_OK);
    void expect_question(const QString& text, int answer) { expect_message(text, answer, MB_OKCANCEL); }
    // The file dialog: the path chosen, or cancelled.
    void expect_file(const QString& path);
    void expect_file_cancelled();
    // A pop-up menu: the item chosen by its text; empty: closed without a choice (Escape).
    void expect_popup(const QString& item_text);

    // Every message text shown, in order.
    const QStringList& shown() const { return shown_; }
    bool all_used() const { return queue_.empty(); }

    void install();
    void uninstall();
    // Fails the test for every queued answer left unused, then forgets them.
    void verify_all_used();

private:
    struct Step {
        enum class Kind { Message, File, Popup } kind;
        QString text;
        int answer = IDOK;
        int style = MB_OK;
        bool cancelled = false;
    };
    static QString describe(const Step& step);
    std::optional<Step> next(Step::Kind kind, const QString& what);

    std::deque<Step> queue_;
    QStringList shown_;
};

struct sqlite3;

// Every statement SQLite runs on a connection while the log lives, as SQLite saw it.
class StatementLog {
public:
    explicit StatementLog(sqlite3* db);
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;
    const QStringList& statements() const { return statements_; }

private:
    static int record(unsigned, void* self, void*, void* sql);
    sqlite3* db_;
    QStringList statements_;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString run_dir() const { return dir_.path(); }
    QString database_file() const { return dir_.path() + "/ffvbbvc.mdb"; }
    void remove_database();

    // Bare SQLite on the test's database, outside the program's code.
    void exec_sql(const QString& sql);
    void insert_row(const QString& table, const QVariantList& values); // QByteArray goes as a blob
    // Every row in the order added; blobs as QByteArray, texts as QString, NULL as invalid.
    QList<QVariantList> rows(const QString& table);
    bool table_exists(const QString& table);
    QStringList column_names(const QString& table);

    // A file in the run directory; gives its path.
    QString write_file(const QString& name, const QByteArray& bytes);

    // Lets posted events (menu commands, deferred deletes) run.
    static void process_events();

    DialogScript dialogs;

private:
    QTemporaryDir dir_;
};

// Types the text into the widget key by key, as a user would; unlike QTest::keyClicks it takes
// any text, Chinese included (keyClicks asserts on characters outside ASCII).
void type_text(QWidget* widget, const QString& text);

QByteArray png_bytes(int width, int height, QColor color = Qt::red);
QByteArray jpeg_bytes(int width, int height, QColor color = Qt::blue);
// A PNG of that size whose pixels are all black, built without ever holding them: a few MB
// that declare any number of pixels, and whose decode reads every row.
QByteArray huge_png(quint32 width, quint32 height);

// Ends the test program with a failure when the scope it guards has not ended within `limit`,
// so that a hang fails the test instead of stalling the run.
class Deadline {
public:
    Deadline(std::chrono::milliseconds limit, std::string what);
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watcher_;
};
