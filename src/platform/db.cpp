#include "db.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace {

// Waiting this long for another connection's write lock keeps two windows from failing
// each other on an ordinary save.
constexpr int busy_timeout_ms = 5000;

// Counts every write the program sends through any connection; a cached row read before a
// write may no longer be what the table holds.
quint64 program_writes = 0;

void note_write()
{
    ++program_writes;
}

// Rows of one table that a recordset keeps at most; past this the rest is read each time.
constexpr qint64 row_cache_bytes = 32 * 1024 * 1024;

// SQLite's count of commits by other connections, as this connection sees it now; -1 when it
// cannot be read.
qint64 data_version(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    qint64 version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

// A walk that meets a row not cached reads it and the rows after it in one statement: one
// lock for a batch instead of one per row.
constexpr int read_ahead_rows = 64;
constexpr qint64 read_ahead_bytes = 4 * 1024 * 1024;

// The values of the statement's current row from column `first` on.
QVector<QVariant> column_values(sqlite3_stmt* stmt, int first)
{
    QVector<QVariant> row;
    const int count = sqlite3_column_count(stmt);
    row.reserve(count - first);
    for (int i = first; i < count; ++i) {
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_NULL:
            row.append(QVariant());
            break;
        case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(stmt, i);
            const int size = sqlite3_column_bytes(stmt, i);
            row.append(QByteArray(static_cast<const char*>(data), size));
            break;
        }
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            const int size = sqlite3_column_bytes(stmt, i);
            row.append(QString::fromUtf8(text, size));
            break;
        }
        }
    }
    return row;
}

qint64 row_size(const QVector<QVariant>& row)
{
    qint64 size = 0;
    for (const QVariant& value : row)
        size += 32 + (value.typeId() == QMetaType::QByteArray ? value.toByteArray().size()
                                                              : value.toString().size() * 2);
    return size;
}

bool exec_simple(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Prepares exactly one statement; text after it other than blanks and comments is refused,
// so a statement can never carry a second one along.
sqlite3_stmt* prepare_single(sqlite3* db, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, &tail) != SQLITE_OK
        || stmt == nullptr) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    const char* end = utf8.constData() + utf8.size();
    if (tail != nullptr && tail < end) {
        sqlite3_stmt* rest = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &rest, nullptr);
        const bool more = rc != SQLITE_OK || rest != nullptr;
        sqlite3_finalize(rest);
        if (more) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
    }
    return stmt;
}

// Binds without a copy: `held` keeps the bytes until the statement has run.
void bind_value(sqlite3_stmt* stmt, int index, const QVariant& value, QByteArray& held)
{
    if (value.typeId() == QMetaType::QByteArray) {
        held = value.toByteArray();
        // An empty picture stays an empty blob, not NULL.
        if (held.isEmpty())
            sqlite3_bind_zeroblob(stmt, index, 0);
        else
            sqlite3_bind_blob64(stmt, index, held.constData(), sqlite3_uint64(held.size()),
                                SQLITE_STATIC);
    } else {
        held = value.toString().toUtf8();
        sqlite3_bind_text64(stmt, index, held.isEmpty() ? "" : held.constData(),
                            sqlite3_uint64(held.size()), SQLITE_STATIC, SQLITE_UTF8);
    }
}

// A stored or pending value: invalid for NULL, QByteArray for bytes, QString for text.
QString as_text(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

QByteArray as_bytes(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString().toUtf8();
    return value.toByteArray();
}

} // namespace

std::optional<QString> quote_identifier(const QString& name)
{
    // A NUL would end the name inside SQLite; a lone surrogate would reach it altered.
    if (name.contains(QChar(u'\0')) || !name.isValidUtf16())
        return std::nullopt;
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// ---------------------------------------------------------------------------------------------

DbConnection::~DbConnection()
{
    // close_v2 waits for any statement a recordset still holds before freeing the handle.
    if (db_ != nullptr)
        sqlite3_close_v2(db_);
}

int DbConnection::Open(const QString& path, const QString&)
{
    if (db_ != nullptr) {
        // SQLite refuses every write into a file that was deleted or replaced since it was
        // opened; connecting again reaches the file now at the path, or fails without one.
        int moved = 0;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved)
            return 1;
        sqlite3_close_v2(db_); // a recordset's statements keep the old one until they end
        db_ = nullptr;
        note_write(); // rows cached from the old file are no longer the database's
    }
    // An absolute path to a file: SQLite would take "" or ":memory:" for a private database.
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return 0;
    sqlite3* db = nullptr;
    const QByteArray name = file.absoluteFilePath().toUtf8();
    bool ok = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // SQLite falls back to read-only for a write-protected file; the program writes, so a
    // connection that cannot would turn every later save into a silent loss.
    if (ok)
        ok = sqlite3_db_readonly(db, "main") == 0;
    if (ok) {
        sqlite3_busy_timeout(db, busy_timeout_ms);
        // The first read tells a database from any other file.
        sqlite3_stmt* probe = nullptr;
        ok = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr)
                 == SQLITE_OK
             && sqlite3_step(probe) == SQLITE_ROW;
        sqlite3_finalize(probe);
    }
    if (ok)
        ok = exec_simple(db, "PRAGMA synchronous=FULL");
    if (!ok) {
        sqlite3_close_v2(db);
        return 0;
    }
    db_ = db;
    return 1;
}

int DbConnection::Execute(const QString& statement)
{
    if (db_ == nullptr)
        return 0;
    sqlite3_stmt* stmt = prepare_single(db_, statement);
    if (stmt == nullptr)
        return 0;
    note_write();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? 1 : 0;
}

bool DbConnection::has_table(const QString& name) const
{
    if (db_ == nullptr)
        return false;
    const std::optional<QString> quoted = quote_identifier(name);
    if (!quoted)
        return false;
    // SQLite finds a table under any ASCII letter case of its name; a column reports the name
    // as stored, which must match exactly. The lookup goes through the schema's hash, not a
    // scan of every order table.
    sqlite3_stmt* stmt = prepare_single(db_, "SELECT * FROM main." + *quoted + " LIMIT 0");
    if (stmt == nullptr)
        return false;
    const char* stored = sqlite3_column_table_name(stmt, 0);
    const bool found = stored != nullptr && QString::fromUtf8(stored) == name;
    sqlite3_finalize(stmt);
    return found;
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(DbConnection& connection) : connection_(connection)
{
    // IMMEDIATE takes the write lock now, so a rewrite never fails halfway for want of it.
    active_ = connection_.is_open() && exec_simple(connection_.handle(), "BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (active_) {
        note_write(); // rows read inside it may be undone
        exec_simple(connection_.handle(), "ROLLBACK");
    }
}

bool Transaction::commit()
{
    if (!active_)
        return false;
    note_write(); // a failed commit may roll back
    if (!exec_simple(connection_.handle(), "COMMIT"))
        return false;
    active_ = false;
    return true;
}

// ---------------------------------------------------------------------------------------------

Recordset::~Recordset()
{
    Close();
}

void Recordset::SetConnection(DbConnection& connection)
{
    if (connection_ != &connection)
        Close();
    connection_ = &connection;
}

int Recordset::Open(const QString& table, int mode)
{
    Close();
    if (mode != 2 || connection_ == nullptr || !connection_->is_open())
        return 0;
    const std::optional<QString> quoted = quote_identifier(table);
    if (!quoted || !connection_->has_table(table))
        return 0;
    sqlite3* db = connection_->handle();

    // Row ids in the order the rows were added; the statement is finished before returning,
    // so no read lock outlives this call.
    sqlite3_stmt* ids = prepare_single(db, "SELECT rowid FROM " + *quoted + " ORDER BY rowid");
    if (ids == nullptr)
        return 0;
    QVector<qint64> rowids;
    int rc;
    while ((rc = sqlite3_step(ids)) == SQLITE_ROW)
        rowids.append(sqlite3_column_int64(ids, 0));
    sqlite3_finalize(ids);
    if (rc != SQLITE_DONE)
        return 0;

    sqlite3_stmt* read = prepare_single(db, "SELECT * FROM " + *quoted + " WHERE rowid=?");
    if (read == nullptr)
        return 0;
    QVector<QString> columns;
    const int count = sqlite3_column_count(read);
    for (int i = 0; i < count; ++i)
        columns.append(QString::fromUtf8(sqlite3_column_name(read, i)));

    // Read after the row ids, so that a commit by another connection before them is seen.
    const qint64 version = data_version(db);
    if (version < 0 || version != cache_.data_version || program_writes != cache_.program_writes
        || *quoted != cache_.table || columns != cache_.columns) {
        cache_ = RowCache{*quoted, columns, version, program_writes, {}, 0};
    }

    quoted_table_ = *quoted;
    columns_ = std::move(columns);
    rowids_ = std::move(rowids);
    read_row_ = read;
    position_ = 0;
    open_ = true;
    return 1;
}

void Recordset::MoveNext()
{
    if (!open_)
        return;
    drop_pending();
    if (adding_)
        adding_ = false; // the unsaved new row stood past the last one
    else if (position_ < rowids_.size())
        ++position_;
}

bool Recordset::load_current_row()
{
    if (row_loaded_)
        return !row_.isEmpty();
    row_loaded_ = true;
    row_.clear();
    if (adding_) {
        row_.fill(QVariant(), columns_.size());
        return true;
    }
    if (!open_ || position_ >= rowids_.size())
        return false;
    const qint64 rowid = rowids_[position_];
    if (cache_.program_writes != program_writes) {
        cache_.rows.clear();
        cache_.bytes = 0;
        cache_.program_writes = program_writes;
    }
    if (const auto cached = cache_.rows.constFind(rowid); cached != cache_.rows.cend()) {
        row_ = *cached;
        return true;
    }
    if (cache_.data_version >= 0 && cache_.bytes < row_cache_bytes) {
        read_ahead();
        if (const auto cached = cache_.rows.constFind(rowid); cached != cache_.rows.cend()) {
            row_ = *cached;
            return true;
        }
    }
    sqlite3_bind_int64(read_row_, 1, rowid);
    if (sqlite3_step(read_row_) == SQLITE_ROW)
        row_ = column_values(read_row_, 0);
    // Reset at once: a stepped statement would hold a read lock until the next call.
    sqlite3_reset(read_row_);
    if (row_.isEmpty())
        return false;
    if (cache_.data_version >= 0) {
        const qint64 size = row_size(row_);
        if (cache_.bytes + size <= row_cache_bytes) {
            cache_.rows.insert(rowid, row_);
            cache_.bytes += size;
        }
    }
    return true;
}

void Recordset::read_ahead()
{
    if (read_ahead_ == nullptr) {
        read_ahead_ = prepare_single(sqlite3_db_handle(read_row_), "SELECT rowid, * FROM " + quoted_table_
                                                                + " WHERE rowid >= ? ORDER BY rowid LIMIT ?");
        if (read_ahead_ == nullptr)
            return;
    }
    sqlite3_bind_int64(read_ahead_, 1, rowids_[position_]);
    sqlite3_bind_int(read_ahead_, 2, read_ahead_rows);
    qint64 read = 0;
    while (read < read_ahead_bytes && sqlite3_step(read_ahead_) == SQLITE_ROW) {
        QVector<QVariant> row = column_values(read_ahead_, 1);
        const qint64 size = row_size(row);
        if (cache_.bytes + size > row_cache_bytes)
            break;
        cache_.rows.insert(sqlite3_column_int64(read_ahead_, 0), std::move(row));
        cache_.bytes += size;
        read += size;
    }
    sqlite3_reset(read_ahead_);
}

int Recordset::ReadTextField(int column, QString& value)
{
    value.clear();
    if (!load_current_row() || column < 0 || column >= row_.size())
        return 0;
    const QVariant* pending = pending_value(column);
    value = as_text(pending ? *pending : row_[column]);
    return 1;
}

int Recordset::ReadBytesField(int column, QByteArray& value)
{
    value.clear();
    if (!load_current_row() || column < 0 || column >= row_.size())
        return 0;
    const QVariant* pending = pending_value(column);
    value = as_bytes(pending ? *pending : row_[column]);
    return 1;
}

void Recordset::AddNew()
{
    if (!open_)
        return;
    drop_pending();
    adding_ = true;
    position_ = rowids_.size();
}

int Recordset::write_field(int column, const QVariant& value)
{
    if (!open_ || at_end() || column < 0 || column >= columns_.size())
        return 0;
    auto at = std::lower_bound(pending_.begin(), pending_.end(), column,
                               [](const std::pair<int, QVariant>& entry, int wanted) { return entry.first < wanted; });
    if (at != pending_.end() && at->first == column)
        at->second = value;
    else
        pending_.insert(at, {column, value});
    return 1;
}

const QVariant* Recordset::pending_value(int column) const
{
    for (const auto& [written, value] : pending_)
        if (written == column)
            return &value;
    return nullptr;
}

int Recordset::WriteTextField(int column, const QString& value)
{
    return write_field(column, QVariant(value));
}

int Recordset::WriteBytesField(int column, const QByteArray& value)
{
    return write_field(column, QVariant(value));
}

int Recordset::Update()
{
    if (!open_ || pending_.empty())
        return 1;
    note_write();
    sqlite3* db = connection_->handle();
    QVarLengthArray<int, 8> columns;
    for (const auto& [column, value] : pending_)
        columns.append(column);
    if (write_row_ == nullptr || write_adds_ != adding_
        || !std::equal(columns.cbegin(), columns.cend(), write_columns_.cbegin(), write_columns_.cend())) {
        sqlite3_finalize(write_row_);
        write_row_ = nullptr;
        QStringList names;
        for (const int column : columns)
            names.append(*quote_identifier(columns_[column]));
        QString sql;
        if (adding_) {
            QStringList marks;
            marks.fill(QStringLiteral("?"), names.size());
            sql = "INSERT INTO " + quoted_table_ + " (" + names.join(u',') + ") VALUES ("
                  + marks.join(u',') + ")";
        } else {
            sql = "UPDATE " + quoted_table_ + " SET " + names.join(QStringLiteral("=?,"))
                  + "=? WHERE rowid=?";
        }
        write_row_ = prepare_single(db, sql);
        if (write_row_ == nullptr)
            return 0;
        write_adds_ = adding_;
        write_columns_ = QVector<int>(columns.cbegin(), columns.cend());
    }
    sqlite3_stmt* stmt = write_row_;
    QVarLengthArray<QByteArray, 8> held(qsizetype(pending_.size()));
    int index = 1;
    for (const auto& [column, value] : pending_) {
        bind_value(stmt, index, value, held[index - 1]);
        ++index;
    }
    if (!adding_)
        sqlite3_bind_int64(stmt, index, rowids_[position_]);
    const int rc = sqlite3_step(stmt);
    const int changes = sqlite3_changes(db);
    // Reset at once, so that the statement holds no lock, and unbind the values before `held`
    // lets them go.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // An UPDATE that matched nothing (the row was deleted meanwhile) saved nothing.
    if (rc != SQLITE_DONE || changes != 1)
        return 0;

    if (adding_) {
        rowids_.append(sqlite3_last_insert_rowid(db));
        position_ = rowids_.size() - 1;
        adding_ = false;
    }
    drop_pending();
    return 1;
}

int Recordset::Delete(int what)
{
    if (!open_ || (what != 1 && what != 3))
        return 0;
    note_write();
    sqlite3* db = connection_->handle();
    if (what == 3) {
        sqlite3_stmt* stmt = prepare_single(db, "DELETE FROM " + quoted_table_);
        if (stmt == nullptr)
            return 0;
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            return 0;
        drop_pending();
        adding_ = false;
        rowids_.clear();
        position_ = 0;
        return 1;
    }
    if (adding_ || position_ >= rowids_.size())
        return 0;
    sqlite3_stmt* stmt = prepare_single(db, "DELETE FROM " + quoted_table_ + " WHERE rowid=?");
    if (stmt == nullptr)
        return 0;
    sqlite3_bind_int64(stmt, 1, rowids_[position_]);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE || sqlite3_changes(db) != 1)
        return 0;
    drop_pending();
    rowids_.remove(position_); // the next row moves up to the current position
    return 1;
}

void Recordset::Close()
{
    if (!open_)
        return;
    drop_pending();
    finalize_statements();
    open_ = false;
    adding_ = false;
    quoted_table_.clear();
    columns_.clear();
    rowids_.clear();
    position_ = 0;
}

void Recordset::drop_pending()
{
    pending_.clear();
    row_loaded_ = false;
    row_.clear();
}

void Recordset::finalize_statements()
{
    sqlite3_finalize(read_row_);
    read_row_ = nullptr;
    sqlite3_finalize(write_row_);
    write_row_ = nullptr;
    sqlite3_finalize(read_ahead_);
    read_ahead_ = nullptr;
}
