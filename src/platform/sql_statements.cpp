#include "sql_statements.h"

#include "db.h"

// Column names and types are the program's own fixed texts; only the table name carries
// what a user typed, and every name goes in as one quoted identifier.

std::optional<QString> sql_create_table(const QString& table, const QString& column, const QString& type)
{
    const std::optional<QString> t = quote_identifier(table);
    const std::optional<QString> c = quote_identifier(column);
    if (!t || !c)
        return std::nullopt;
    return "CREATE TABLE " + *t + " (" + *c + " " + type + ")";
}

std::optional<QString> sql_add_column(const QString& table, const QString& column, const QString& type)
{
    const std::optional<QString> t = quote_identifier(table);
    const std::optional<QString> c = quote_identifier(column);
    if (!t || !c)
        return std::nullopt;
    return "ALTER TABLE " + *t + " ADD COLUMN " + *c + " " + type;
}

std::optional<QString> sql_drop_table(const QString& table)
{
    const std::optional<QString> t = quote_identifier(table);
    if (!t)
        return std::nullopt;
    return "DROP TABLE " + *t;
}
