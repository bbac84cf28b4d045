#pragma once
// Database access over SQLite: a connection per window and a recordset that walks one table.
// The windows' connections to one file share one SQLite connection underneath, so that the
// schema (a table per dining table) is read once per program, not once per window.

#include <QBitArray>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>
#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;
struct SharedSqlite;

class DbConnection {
public:
    DbConnection() = default;
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // 1 = connected (also when it already was); 0 for a missing file (none is created),
    // an unreadable one or one that is no database.
    int Open(const QString& path, const QString& options);
    // Runs one statement; 1 = done.
    int Execute(const QString& statement);
    // Whether the database holds a table of exactly this name. SQLite itself takes names that
    // differ only in the case of ASCII letters for one table; callers must not reach another's.
    bool has_table(const QString& name) const;
    // Whether a new table of this name would clash with a table, index or view there, names
    // compared as SQLite compares them (ASCII letters in either case).
    bool name_taken(const QString& name) const;

    bool is_open() const { return shared_ != nullptr; }
    sqlite3* handle() const;
    // false while another connection's transaction is open on the shared SQLite connection:
    // a write now would become part of that transaction.
    bool may_write() const;
    // Whether this connection's own transaction is open.
    bool in_transaction() const;

private:
    friend class Transaction;
    friend class Recordset;
    void release();

    SharedSqlite* shared_ = nullptr;
};

// Everything between construction and commit() is one transaction; without a successful
// commit() it is rolled back, so a rewrite never leaves half a table behind.
class Transaction {
public:
    explicit Transaction(DbConnection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool active() const { return active_; }
    // true once the transaction is durably on disk.
    bool commit();

private:
    void leave();

    DbConnection& connection_;
    bool active_ = false;
};

class Recordset {
public:
    Recordset() = default;
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    void SetConnection(DbConnection& connection);
    // Opens a whole table by name (never a statement): 1 with the first row current, also when
    // it was open already; 0 when no table has exactly that name or the name cannot be quoted.
    int Open(const QString& table, int mode);
    // The same for a walk that reads these columns of every row: they are read with the row
    // ids, in one pass over the table, instead of in batches after it.
    int Open(const QString& table, int mode, std::initializer_list<int> columns);
    // Non-const: a table opened inside a transaction has its rows counted at the first use.
    int record_count() { return int(rowids().size()); }
    void MoveNext();
    // The current row's value (empty when there is none); 1 = read.
    int ReadTextField(int column, QString& value);
    int ReadBytesField(int column, QByteArray& value);
    // The same, for a walk that keeps each value (pictures of a whole table): a value read with
    // the row ids moves out instead of being shared, and that column is read anew from the table
    // by later reads; the walk's own bytes are never touched again.
    int TakeBytesField(int column, QByteArray& value);
    // A new empty row, current and pending until Update.
    void AddNew();
    // 1 = written to the pending row.
    int WriteTextField(int column, const QString& value);
    int WriteBytesField(int column, const QByteArray& value);
    // Saves the pending row (added or changed): 1 = saved or nothing pending, 0 = refused.
    int Update();
    // AddNew, WriteTextField for each of these columns and Update in one call, for a rewrite of
    // many rows: 1 = saved, the new row current; 0 = refused, the new row left empty and pending.
    // The texts come as UTF-8, as the caller keeps them, and are bound without a copy.
    int AddTextRow(std::initializer_list<std::pair<int, QUtf8StringView>> fields);
    // 1: the current row; 3: every row. 1 = done.
    int Delete(int what);
    void Close();

    bool is_open() const { return open_; }
    bool at_end() { return !adding_ && position_ >= rowids().size(); }

private:
    struct Row {
        QVector<QVariant> values;
        QBitArray read; // the columns read so far
    };
    // The current row's value of `column`, read with the columns the walk has asked for (in a
    // batch of the rows after it); nullptr when there is no current row or no such column.
    const QVariant* current_value(int column);
    const QVariant* cached_value(qint64 rowid, int column);
    // The row ids in the order the rows were added. Open reads them, except inside a transaction
    // of the recordset's own connection: nothing else can change the table before the first use
    // then, and a rewrite that deletes every row first never reads them.
    const QVector<qint64>& rowids();
    // Reads the row ids, with the values of `columns` when any are given.
    bool read_rowids(const QVector<int>& columns = {});
    // Keeps of the values read with the row ids what fits the cache's room.
    void trim_walk_values();
    // A value written to the pending row: text or bytes.
    using Written = std::variant<QString, QByteArray>;
    void read_batch(qint64 rowid);
    void drop_pending();
    void finalize_statements();
    int write_field(int column, Written value);
    const Written* pending_value(int column) const;
    // The statement that writes `columns` of the new row (adding) or of the current one, kept
    // while the same columns follow: false when it cannot be made.
    bool prepare_write(const QVarLengthArray<int, 8>& columns);
    // Runs the bound write statement: true when it saved its row; a new row becomes current.
    bool run_write();

    DbConnection* connection_ = nullptr;
    bool open_ = false;
    QString quoted_table_;
    QVector<QString> columns_;
    QVector<qint64> rowids_;
    bool rowids_read_ = false;
    qsizetype position_ = 0;
    bool adding_ = false;
    // Columns written since the row became current, in column order.
    QVarLengthArray<std::pair<int, Written>, 8> pending_;
    // Columns read since Open: a walk reads the same few of every row, and only those are read
    // from the database (a dish's picture stays there when only its name is shown).
    QBitArray wanted_;
    // The statement of the last batch read and the columns it reads.
    sqlite3_stmt* read_batch_ = nullptr;
    QVector<int> batch_columns_;
    int batch_rows_ = 0; // the rows the last batch asked for

    // The statement of the last Update, kept while the table is open: a rewrite adds row after
    // row with the same columns.
    sqlite3_stmt* write_row_ = nullptr;
    bool write_adds_ = false;
    QVector<int> write_columns_;
    // The bytes bound to it, kept for the next row's texts to reuse their room.
    QVarLengthArray<QByteArray, 8> write_bytes_;

    // Rows read before, by rowid, kept across Close: a walk of a table that nothing has changed
    // since takes them from here instead of reading every picture again. Dropped on any write
    // by the program and on any commit by another program (db.cpp).
    struct RowCache {
        QString table;
        QVector<QString> columns;
        qint64 data_version = -1; // -1: nothing is cached
        quint64 program_writes = 0;
        QHash<qint64, Row> rows;
        qint64 bytes = 0;
        // Columns read with the row ids: each one's values in the order of walk_rowids (rising).
        struct Column {
            int column;
            QVector<QVariant> values;
            qint64 bytes;
            QBitArray taken; // the rows whose values have moved out; any: the column is no longer the table's
        };
        QVector<qint64> walk_rowids;
        QVector<Column> walk_columns;
    };
    RowCache cache_;
    // The last batch's rows that found no room in the cache.
    QHash<qint64, Row> batch_;
};

// The name as one SQLite identifier, with every double quote inside doubled; nullopt for a name
// that cannot be written so (a NUL character inside).
std::optional<QString> quote_identifier(const QString& name);
