#pragma once
// Data-definition statements for the order tables, whose names carry a user-typed number.
// Each gives nullopt when the table name cannot be written as one quoted identifier.

#include <QString>
#include <optional>

std::optional<QString> sql_create_table(const QString& table, const QString& column, const QString& type);
std::optional<QString> sql_add_column(const QString& table, const QString& column, const QString& type);
std::optional<QString> sql_drop_table(const QString& table);
