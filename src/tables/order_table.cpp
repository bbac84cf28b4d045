#include "order_table.h"

#include "sql_statements.h"

namespace {

// SQLite compares table names with ASCII letters folded and every other character exact.
QString sqlite_folded(QString name)
{
    for (QChar& c : name)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    return name;
}

bool table_exists(DbConnection& connection, const QString& table)
{
    Recordset probe;
    probe.SetConnection(connection);
    return probe.Open(table, 2) == 1;
}

} // namespace

QString order_table_name(const QString& number)
{
    return QStringLiteral("菜单_") + number;
}

OrderTableMade create_order_table(DbConnection& connection, const QString& number)
{
    const QString table = order_table_name(number);
    const std::optional<QString> create = sql_create_table(table, QStringLiteral("图片"), QStringLiteral("Image"));
    // Asked before the statement, so that a statement that fails is the database refusing.
    if (!create || table_exists(connection, table)) return OrderTableMade::NameTaken;
    if (connection.Execute(*create) != 1) return OrderTableMade::Failed;
    for (const QString& column : {QStringLiteral("菜名称"), QStringLiteral("价格"), QStringLiteral("菜类型")}) {
        const std::optional<QString> add = sql_add_column(table, column, QStringLiteral("Text"));
        if (!add || connection.Execute(*add) != 1) return OrderTableMade::Failed;
    }
    return OrderTableMade::Made;
}

bool rename_order_table(DbConnection& connection, const QString& old_number, const QString& new_number)
{
    const QString from = order_table_name(old_number);
    const QString to = order_table_name(new_number);
    // Names that differ only in the case of ASCII letters are one table to SQLite: it already
    // answers to the new name, and SQLite refuses such a rename as a clash with itself.
    if (sqlite_folded(from) == sqlite_folded(to)) return true;
    // A dining table whose order table was never made has no order to carry along.
    if (!table_exists(connection, from)) return true;
    const std::optional<QString> quoted_from = quote_identifier(from);
    const std::optional<QString> quoted_to = quote_identifier(to);
    if (!quoted_from || !quoted_to) return false;
    return connection.Execute("ALTER TABLE " + *quoted_from + " RENAME TO " + *quoted_to) == 1;
}
