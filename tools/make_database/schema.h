#pragma once
// The four base tables of an empty restaurant database.

#include <QString>

// Creates a new database file at `path` holding the base tables and nothing else.
// An existing file is never touched: that is an error, as is any failure on the way
// (a half-made file is removed). On failure `error` (when given) says why.
bool create_base_tables(const QString& path, QString* error);
