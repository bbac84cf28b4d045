#include "db.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QStringEncoder>
#include <QStringList>
#include <algorithm>

namespace {

// Long enough for another connection's ordinary write to end; short enough that a press that
// meets a lock held for good answers within a few seconds, even where it waits twice.
constexpr int busy_timeout_ms = 1500;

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

// A walk that meets a row not read yet reads it and the rows after it in one statement: one
// lock for a batch instead of one per row. Batches grow as the walk goes on, so that a walk
// that stops early reads little and a long one starts few statements. The first batch is the
// first row alone: by the second row the walk has asked for every column it reads, which the
// following batches then read in one statement (a batch read before the walk has asked for them
// all is read again for each column asked for later).
constexpr int first_batch_rows = 64;
constexpr int last_batch_rows = 4096;
constexpr qint64 batch_bytes = 4 * 1024 * 1024;

// The statement's value in column `i`: invalid for NULL, QByteArray for bytes, QString else.
QVariant column_value(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(stmt, i);
        const int size = sqlite3_column_bytes(stmt, i);
        return QByteArray(static_cast<const char*>(data), size);
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        const int size = sqlite3_column_bytes(stmt, i);
        return QString::fromUtf8(text, size);
    }
    }
}

qint64 value_size(const QVariant& value)
{
    // Looked at in place: a converted copy per value would cost a walk of every row.
    if (value.typeId() == QMetaType::QByteArray)
        return 32 + static_cast<const QByteArray*>(value.constData())->size();
    if (value.typeId() == QMetaType::QString)
        return 32 + static_cast<const QString*>(value.constData())->size() * 2;
    return 32;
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

// Binds `text` as UTF-8 without a copy: `held` keeps the bytes, in the room it has already (a
// rewrite binds row after row of short texts). Stateless, so that a lone surrogate at the end
// becomes "?" as toUtf8 makes it.
void bind_text(sqlite3_stmt* stmt, int index, QStringView text, QByteArray& held)
{
    thread_local QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    held.resize(encoder.requiredSpace(text.size()));
    char* end = encoder.appendToBuffer(held.data(), text);
    held.truncate(end - held.constData());
    sqlite3_bind_text64(stmt, index, held.isEmpty() ? "" : held.constData(), sqlite3_uint64(held.size()),
                        SQLITE_STATIC, SQLITE_UTF8);
}

// Binds without a copy: `held` keeps the bytes until the statement is bound again.
void bind_value(sqlite3_stmt* stmt, int index, const std::variant<QString, QByteArray>& value, QByteArray& held)
{
    const auto* bytes = std::get_if<QByteArray>(&value);
    if (bytes == nullptr) {
        bind_text(stmt, index, std::get<QString>(value), held);
        return;
    }
    held = *bytes;
    // An empty picture stays an empty blob, not NULL.
    if (held.isEmpty())
        sqlite3_bind_zeroblob(stmt, index, 0);
    else
        sqlite3_bind_blob64(stmt, index, held.constData(), sqlite3_uint64(held.size()), SQLITE_STATIC);
}

// A stored value: invalid for NULL, QByteArray for bytes, QString for text.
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

QString as_text(const std::variant<QString, QByteArray>& value)
{
    if (const auto* bytes = std::get_if<QByteArray>(&value))
        return QString::fromUtf8(*bytes);
    return std::get<QString>(value);
}

QByteArray as_bytes(const std::variant<QString, QByteArray>& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return text->toUtf8();
    return std::get<QByteArray>(value);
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

// One SQLite connection per file, shared by every DbConnection to it. A transaction is the
// connection's at a time: while it is open, the others neither begin one nor write.
struct SharedSqlite {
    sqlite3* db = nullptr;
    QString path;
    int users = 0;
    const DbConnection* in_transaction = nullptr;
    // Column lists of tables opened inside a transaction, as the schema was at `columns_schema`:
    // a rewrite opens the same table at every press, and describing it costs a statement's
    // preparation each time.
    sqlite3_stmt* read_schema_version = nullptr;
    qint64 columns_schema = -1;
    QHash<QString, QVector<QString>> columns;
};

namespace {

QHash<QString, SharedSqlite*>& shared_connections()
{
    // Never destroyed: a connection held by a static may be released after other statics are gone.
    static auto* connections = new QHash<QString, SharedSqlite*>;
    return *connections;
}

bool has_moved(sqlite3* db)
{
    // SQLite refuses every write into a file that was deleted or replaced since it was opened.
    int moved = 0;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved;
}

// A new SQLite connection to the file, ready for the program's writes; nullptr when the file
// cannot be written or is no database.
sqlite3* open_sqlite(const QString& path)
{
    sqlite3* db = nullptr;
    // Only the window thread uses the program's connections: SQLite need not lock each call.
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
              == SQLITE_OK;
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
        return nullptr;
    }
    return db;
}

// A statement over every column of the table of exactly this name, never run; nullptr when no
// table has that name. SQLite finds a table under any ASCII letter case of its name; a column
// reports the name as stored, which must match exactly. The lookup goes through the schema's
// hash, not a scan of every order table.
sqlite3_stmt* describe_table(sqlite3* db, const QString& name)
{
    const std::optional<QString> quoted = quote_identifier(name);
    if (db == nullptr || !quoted)
        return nullptr;
    sqlite3_stmt* stmt = prepare_single(db, "SELECT * FROM main." + *quoted);
    if (stmt == nullptr)
        return nullptr;
    const char* stored = sqlite3_column_table_name(stmt, 0);
    if (stored == nullptr || QString::fromUtf8(stored) != name) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

// The names of the columns of the table of exactly this name; nullopt when there is none.
std::optional<QVector<QString>> describe_columns(sqlite3* db, const QString& name)
{
    sqlite3_stmt* describe = describe_table(db, name);
    if (describe == nullptr)
        return std::nullopt;
    QVector<QString> columns;
    const int count = sqlite3_column_count(describe);
    for (int i = 0; i < count; ++i)
        columns.append(QString::fromUtf8(sqlite3_column_name(describe, i)));
    sqlite3_finalize(describe);
    return columns;
}

// SQLite's count of schema changes, by any connection; -1 when it cannot be read.
qint64 schema_version(SharedSqlite& shared)
{
    if (shared.read_schema_version == nullptr
        && sqlite3_prepare_v2(shared.db, "PRAGMA schema_version", -1, &shared.read_schema_version, nullptr) != SQLITE_OK)
        return -1;
    const qint64 version =
        sqlite3_step(shared.read_schema_version) == SQLITE_ROW ? sqlite3_column_int64(shared.read_schema_version, 0) : -1;
    sqlite3_reset(shared.read_schema_version);
    return version;
}

// The same inside a transaction, where no other connection can change the schema until it ends:
// described once per schema version.
std::optional<QVector<QString>> transaction_columns(SharedSqlite& shared, const QString& name)
{
    const qint64 version = schema_version(shared);
    if (version != shared.columns_schema) {
        shared.columns.clear();
        shared.columns_schema = version;
        // A statement describes a table by the schema as this connection last read it; one that
        // runs reads it anew where another program has changed it since.
        exec_simple(shared.db, "SELECT 1 FROM main.sqlite_master LIMIT 0");
    }
    if (version >= 0)
        if (const auto found = shared.columns.constFind(name); found != shared.columns.cend())
            return *found;
    std::optional<QVector<QString>> columns = describe_columns(shared.db, name);
    if (columns && version >= 0)
        shared.columns.insert(name, *columns);
    return columns;
}

} // namespace

DbConnection::~DbConnection()
{
    release();
}

void DbConnection::release()
{
    if (shared_ == nullptr)
        return;
    if (shared_->in_transaction == this)
        shared_->in_transaction = nullptr;
    if (--shared_->users == 0) {
        auto& connections = shared_connections();
        if (connections.value(shared_->path) == shared_)
            connections.remove(shared_->path);
        sqlite3_finalize(shared_->read_schema_version);
        // close_v2 waits for any statement a recordset still holds before freeing the handle.
        sqlite3_close_v2(shared_->db);
        delete shared_;
    }
    shared_ = nullptr;
}

sqlite3* DbConnection::handle() const
{
    return shared_ ? shared_->db : nullptr;
}

bool DbConnection::in_transaction() const
{
    return shared_ != nullptr && shared_->in_transaction == this;
}

bool DbConnection::may_write() const
{
    return shared_ != nullptr && (shared_->in_transaction == nullptr || shared_->in_transaction == this);
}

int DbConnection::Open(const QString& path, const QString&)
{
    if (shared_ != nullptr) {
        // Connecting again reaches the file now at the path, or fails without one.
        if (!has_moved(shared_->db))
            return 1;
        release(); // a recordset's statements keep the old connection until they end
        note_write(); // rows cached from the old file are no longer the database's
    }
    // An absolute path to a file: SQLite would take "" or ":memory:" for a private database.
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return 0;
    const QString name = file.absoluteFilePath();
    auto& connections = shared_connections();
    SharedSqlite* shared = connections.value(name);
    if (shared != nullptr && has_moved(shared->db)) {
        // Another file stands at the path now; the connections to the old one keep it.
        connections.remove(name);
        shared = nullptr;
    }
    if (shared == nullptr) {
        sqlite3* db = open_sqlite(name);
        if (db == nullptr)
            return 0;
        shared = new SharedSqlite{db, name, 0, nullptr, nullptr, -1, {}};
        connections.insert(name, shared);
    }
    ++shared->users;
    shared_ = shared;
    return 1;
}

int DbConnection::Execute(const QString& statement)
{
    if (!may_write())
        return 0;
    sqlite3_stmt* stmt = prepare_single(handle(), statement);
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
    sqlite3_stmt* stmt = describe_table(handle(), name);
    sqlite3_finalize(stmt);
    return stmt != nullptr;
}

bool DbConnection::name_taken(const QString& name) const
{
    sqlite3* db = handle();
    if (db == nullptr)
        return false;
    // NOCASE folds ASCII letters only, as SQLite does when it looks a name up.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT 1 FROM main.sqlite_master WHERE type IN ('table','index','view') "
                           "AND name=? COLLATE NOCASE",
                           -1, &stmt, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text64(stmt, 1, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_STATIC, SQLITE_UTF8);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(DbConnection& connection) : connection_(connection)
{
    // IMMEDIATE takes the write lock now, so a rewrite never fails halfway for want of it.
    active_ = connection_.is_open() && connection_.shared_->in_transaction == nullptr
              && exec_simple(connection_.handle(), "BEGIN IMMEDIATE");
    if (active_)
        connection_.shared_->in_transaction = &connection_;
}

Transaction::~Transaction()
{
    if (active_) {
        note_write(); // rows read inside it may be undone
        if (connection_.is_open()) {
            exec_simple(connection_.handle(), "ROLLBACK");
            // A schema change undone gives back the version it had before, to be used again.
            connection_.shared_->columns.clear();
            connection_.shared_->columns_schema = -1;
        }
        leave();
    }
}

void Transaction::leave()
{
    active_ = false;
    // A connection that reached a new file meanwhile left its transaction with the old one.
    if (connection_.is_open() && connection_.shared_->in_transaction == &connection_)
        connection_.shared_->in_transaction = nullptr;
}

bool Transaction::commit()
{
    if (!active_)
        return false;
    note_write(); // a failed commit may roll back
    if (!connection_.is_open() || !exec_simple(connection_.handle(), "COMMIT"))
        return false;
    leave();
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
    return Open(table, mode, {});
}

int Recordset::Open(const QString& table, int mode, std::initializer_list<int> columns)
{
    Close();
    if (mode != 2 || connection_ == nullptr || !connection_->is_open())
        return 0;
    // The column list; the statement only describes the table and never runs.
    std::optional<QVector<QString>> described = connection_->in_transaction()
                                                    ? transaction_columns(*connection_->shared_, table)
                                                    : describe_columns(connection_->handle(), table);
    if (!described)
        return 0;
    columns_ = std::move(*described);
    const int count = int(columns_.size());
    quoted_table_ = *quote_identifier(table);
    wanted_ = QBitArray(count);
    QVector<int> walked;
    for (const int column : columns) {
        if (column >= 0 && column < count && !wanted_.testBit(column))
            walked.append(column);
        if (column >= 0 && column < count)
            wanted_.setBit(column);
    }
    position_ = 0;
    open_ = true;
    if (!connection_->in_transaction() && !read_rowids(walked)) {
        Close();
        return 0;
    }
    return 1;
}

bool Recordset::read_rowids(const QVector<int>& columns)
{
    rowids_read_ = true;
    rowids_.clear();
    sqlite3* db = connection_->handle();
    QString select = QStringLiteral("SELECT rowid");
    QVector<RowCache::Column> walked;
    for (const int column : columns) {
        select += u',' + *quote_identifier(columns_[column]);
        walked.append({column, {}, 0, {}});
    }
    // The statement is finished before returning, so no read lock outlives this call.
    sqlite3_stmt* ids = prepare_single(db, select + " FROM " + quoted_table_ + " ORDER BY rowid");
    if (ids == nullptr)
        return false;
    int rc;
    while ((rc = sqlite3_step(ids)) == SQLITE_ROW) {
        rowids_.append(sqlite3_column_int64(ids, 0));
        for (int i = 0; i < int(walked.size()); ++i) {
            QVariant value = column_value(ids, i + 1);
            walked[i].bytes += value_size(value);
            walked[i].values.append(std::move(value));
        }
    }
    sqlite3_finalize(ids);
    if (rc != SQLITE_DONE) {
        rowids_.clear();
        return false;
    }

    // Read after the row ids, so that a commit by another connection before them is seen.
    const qint64 version = data_version(db);
    if (version < 0 || version != cache_.data_version || program_writes != cache_.program_writes
        || quoted_table_ != cache_.table || columns_ != cache_.columns) {
        cache_ = RowCache{quoted_table_, columns_, version, program_writes, {}, 0, {}, {}};
    }
    if (!walked.isEmpty()) {
        cache_.walk_rowids = rowids_;
        cache_.walk_columns = std::move(walked);
    }
    return true;
}

void Recordset::trim_walk_values()
{
    QVector<RowCache::Column>& walked = cache_.walk_columns;
    const auto total = [&] {
        qint64 bytes = cache_.bytes;
        for (const RowCache::Column& column : walked)
            bytes += column.bytes;
        return bytes;
    };
    walked.removeIf([](const RowCache::Column& column) { return !column.taken.isEmpty(); });
    // The largest columns (pictures) go first; the names stay for a search of the table.
    while (!walked.isEmpty() && total() > row_cache_bytes)
        walked.erase(std::max_element(walked.begin(), walked.end(),
                                      [](const auto& a, const auto& b) { return a.bytes < b.bytes; }));
    if (walked.isEmpty())
        cache_.walk_rowids.clear();
}

const QVector<qint64>& Recordset::rowids()
{
    if (open_ && !rowids_read_)
        read_rowids();
    return rowids_;
}

void Recordset::MoveNext()
{
    if (!open_)
        return;
    drop_pending();
    if (adding_)
        adding_ = false; // the unsaved new row stood past the last one
    else if (position_ < rowids().size())
        ++position_;
}

const QVariant* Recordset::cached_value(qint64 rowid, int column)
{
    if (cache_.program_writes != program_writes) {
        cache_.rows.clear();
        cache_.bytes = 0;
        cache_.walk_rowids.clear();
        cache_.walk_columns.clear();
        cache_.program_writes = program_writes;
        batch_.clear();
    }
    if (!cache_.walk_columns.isEmpty()) {
        // A walk of the rows read with the row ids finds each at its own position.
        const QVector<qint64>& walked_ids = cache_.walk_rowids;
        qsizetype index = position_;
        if (index >= walked_ids.size() || walked_ids[index] != rowid)
            index = std::lower_bound(walked_ids.cbegin(), walked_ids.cend(), rowid) - walked_ids.cbegin();
        if (index < walked_ids.size() && walked_ids[index] == rowid)
            for (const RowCache::Column& walked : cache_.walk_columns)
                if (walked.column == column && walked.taken.isEmpty())
                    return &walked.values[index];
    }
    for (const QHash<qint64, Row>* rows : {&cache_.rows, &batch_}) {
        const auto found = rows->constFind(rowid);
        if (found != rows->cend() && found->read.testBit(column))
            return &found->values[column];
    }
    return nullptr;
}

const QVariant* Recordset::current_value(int column)
{
    if (!open_ || at_end() || column < 0 || column >= columns_.size())
        return nullptr;
    if (adding_) {
        static const QVariant null_value;
        return &null_value;
    }
    const qint64 rowid = rowids_[position_];
    if (const QVariant* value = cached_value(rowid, column))
        return value;
    wanted_.setBit(column);
    read_batch(rowid);
    return cached_value(rowid, column);
}

void Recordset::read_batch(qint64 rowid)
{
    // The wanted columns the row lacks; the rows after it lack the same ones as a rule.
    const Row* known = nullptr;
    for (const QHash<qint64, Row>* rows : {&cache_.rows, &batch_})
        if (const auto found = rows->constFind(rowid); found != rows->cend() && known == nullptr)
            known = &*found;
    QVector<int> columns;
    for (int column = 0; column < wanted_.size(); ++column)
        if (wanted_.testBit(column) && (known == nullptr || !known->read.testBit(column)))
            columns.append(column);
    if (read_batch_ == nullptr || columns != batch_columns_) {
        sqlite3_finalize(read_batch_);
        QStringList names;
        for (const int column : columns)
            names.append(*quote_identifier(columns_[column]));
        read_batch_ = prepare_single(connection_->handle(), "SELECT rowid, " + names.join(u',') + " FROM "
                                                                + quoted_table_ + " WHERE rowid >= ? ORDER BY rowid LIMIT ?");
        batch_columns_ = read_batch_ ? columns : QVector<int>();
        if (read_batch_ == nullptr)
            return;
    }
    batch_.clear();
    sqlite3_bind_int64(read_batch_, 1, rowid);
    // A row read before but lacking a column has its batch read again for that column alone,
    // over the same rows.
    if (known == nullptr || batch_rows_ == 0)
        batch_rows_ = batch_rows_ == 0 ? 1 : std::clamp(batch_rows_ * 2, first_batch_rows, last_batch_rows);
    sqlite3_bind_int(read_batch_, 2, batch_rows_);
    const bool caching = cache_.data_version >= 0;
    qint64 read = 0;
    while (read < batch_bytes && sqlite3_step(read_batch_) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(read_batch_, 0);
        qint64 size = 0;
        QVarLengthArray<QVariant, 8> values;
        for (int i = 0; i < int(columns.size()); ++i) {
            values.append(column_value(read_batch_, i + 1));
            size += value_size(values.last());
        }
        const bool cached = caching && cache_.bytes + size <= row_cache_bytes;
        Row& row = (cached ? cache_.rows : batch_)[id];
        if (row.values.isEmpty()) {
            row.values.resize(columns_.size());
            row.read = QBitArray(int(columns_.size()));
        }
        for (int i = 0; i < int(columns.size()); ++i) {
            row.values[columns[i]] = std::move(values[i]);
            row.read.setBit(columns[i]);
        }
        if (cached)
            cache_.bytes += size;
        read += size;
    }
    // Reset at once: a stepped statement would hold a read lock until the next call.
    sqlite3_reset(read_batch_);
}

int Recordset::ReadTextField(int column, QString& value)
{
    if (const Written* pending = pending_value(column)) {
        value = as_text(*pending);
        return 1;
    }
    value.clear();
    const QVariant* stored = current_value(column);
    if (stored == nullptr)
        return 0;
    value = as_text(*stored);
    return 1;
}

int Recordset::ReadBytesField(int column, QByteArray& value)
{
    if (const Written* pending = pending_value(column)) {
        value = as_bytes(*pending);
        return 1;
    }
    value.clear();
    const QVariant* stored = current_value(column);
    if (stored == nullptr)
        return 0;
    value = as_bytes(*stored);
    return 1;
}

int Recordset::TakeBytesField(int column, QByteArray& value)
{
    if (open_ && !adding_ && pending_value(column) == nullptr && !at_end() && cache_.program_writes == program_writes) {
        const QVector<qint64>& walked_ids = cache_.walk_rowids;
        if (position_ < walked_ids.size() && walked_ids[position_] == rowids_[position_])
            for (RowCache::Column& walked : cache_.walk_columns) {
                if (walked.column != column)
                    continue;
                if (walked.taken.isEmpty())
                    walked.taken = QBitArray(int(walked.values.size()));
                if (walked.taken.testBit(int(position_)))
                    break; // taken before: read anew
                walked.taken.setBit(int(position_));
                QVariant& stored = walked.values[position_];
                if (stored.typeId() == QMetaType::QByteArray)
                    value = std::move(*static_cast<QByteArray*>(stored.data()));
                else
                    value = as_bytes(stored);
                stored = QVariant();
                return 1;
            }
    }
    return ReadBytesField(column, value);
}

void Recordset::AddNew()
{
    if (!open_)
        return;
    drop_pending();
    adding_ = true;
    position_ = rowids().size();
}

int Recordset::write_field(int column, Written value)
{
    if (!open_ || at_end() || column < 0 || column >= columns_.size())
        return 0;
    auto at = std::lower_bound(pending_.begin(), pending_.end(), column,
                               [](const std::pair<int, Written>& entry, int wanted) { return entry.first < wanted; });
    if (at != pending_.end() && at->first == column)
        at->second = std::move(value);
    else
        pending_.insert(at, {column, std::move(value)});
    return 1;
}

const Recordset::Written* Recordset::pending_value(int column) const
{
    for (const auto& [written, value] : pending_)
        if (written == column)
            return &value;
    return nullptr;
}

int Recordset::WriteTextField(int column, const QString& value)
{
    return write_field(column, value);
}

int Recordset::WriteBytesField(int column, const QByteArray& value)
{
    return write_field(column, value);
}

int Recordset::Update()
{
    if (!open_ || pending_.empty())
        return 1;
    if (!connection_->may_write())
        return 0;
    note_write();
    QVarLengthArray<int, 8> columns;
    for (const auto& [column, value] : pending_)
        columns.append(column);
    if (!prepare_write(columns))
        return 0;
    write_bytes_.resize(pending_.size());
    int index = 1;
    for (const auto& [column, value] : pending_) {
        bind_value(write_row_, index, value, write_bytes_[index - 1]);
        ++index;
    }
    if (!adding_)
        sqlite3_bind_int64(write_row_, index, rowids_[position_]);
    if (!run_write())
        return 0;
    drop_pending();
    return 1;
}

int Recordset::AddTextRow(std::initializer_list<std::pair<int, QUtf8StringView>> fields)
{
    if (!open_ || fields.size() == 0 || !connection_->may_write())
        return 0;
    QVarLengthArray<int, 8> columns;
    for (const auto& [column, text] : fields) {
        if (column < 0 || column >= columns_.size())
            return 0;
        columns.append(column);
    }
    AddNew();
    note_write();
    if (!prepare_write(columns))
        return 0;
    int index = 1;
    // Bound without a copy for the step alone: the statement keeps no pointer to the caller's bytes.
    for (const auto& [column, text] : fields)
        sqlite3_bind_text64(write_row_, index++, text.isEmpty() ? "" : text.data(), sqlite3_uint64(text.size()),
                            SQLITE_STATIC, SQLITE_UTF8);
    const bool saved = run_write();
    sqlite3_clear_bindings(write_row_);
    return saved ? 1 : 0;
}

bool Recordset::prepare_write(const QVarLengthArray<int, 8>& columns)
{
    if (write_row_ != nullptr && write_adds_ == adding_
        && std::equal(columns.cbegin(), columns.cend(), write_columns_.cbegin(), write_columns_.cend()))
        return true;
    sqlite3_finalize(write_row_);
    write_row_ = nullptr;
    write_bytes_.clear();
    QStringList names;
    for (const int column : columns)
        names.append(*quote_identifier(columns_[column]));
    QString sql;
    if (adding_) {
        QStringList marks;
        marks.fill(QStringLiteral("?"), names.size());
        sql = "INSERT INTO " + quoted_table_ + " (" + names.join(u',') + ") VALUES (" + marks.join(u',') + ")";
    } else {
        sql = "UPDATE " + quoted_table_ + " SET " + names.join(QStringLiteral("=?,")) + "=? WHERE rowid=?";
    }
    write_row_ = prepare_single(connection_->handle(), sql);
    write_adds_ = adding_;
    write_columns_ = QVector<int>(columns.cbegin(), columns.cend());
    return write_row_ != nullptr;
}

bool Recordset::run_write()
{
    sqlite3* db = connection_->handle();
    // An UPDATE that matched nothing (the row was deleted meanwhile) saved nothing.
    const bool saved = sqlite3_step(write_row_) == SQLITE_DONE && (adding_ || sqlite3_changes(db) == 1);
    // Reset at once, so that the statement holds no lock. The bytes it is bound to stay in
    // write_bytes_ until bound again or the statement is finalized.
    sqlite3_reset(write_row_);
    if (saved && adding_) {
        rowids_.append(sqlite3_last_insert_rowid(db));
        position_ = rowids_.size() - 1;
        adding_ = false;
    }
    return saved;
}

int Recordset::Delete(int what)
{
    if (!open_ || (what != 1 && what != 3) || !connection_->may_write())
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
        rowids_read_ = true;
        position_ = 0;
        return 1;
    }
    if (adding_ || position_ >= rowids().size())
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
    rowids_read_ = false;
    wanted_.clear();
    batch_.clear();
    batch_rows_ = 0;
    position_ = 0;
    trim_walk_values();
}

void Recordset::drop_pending()
{
    pending_.clear();
}

void Recordset::finalize_statements()
{
    sqlite3_finalize(read_batch_);
    read_batch_ = nullptr;
    batch_columns_.clear();
    sqlite3_finalize(write_row_);
    write_row_ = nullptr;
    write_bytes_.clear();
}
