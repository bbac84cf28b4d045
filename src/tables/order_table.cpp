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

bool rename_table(DbConnection& connection, const QString& from, const QString& to)
{
    const std::optional<QString> quoted_from = quote_identifier(from);
    const std::optional<QString> quoted_to = quote_identifier(to);
    if (!quoted_from || !quoted_to) return false;
    return connection.Execute("ALTER TABLE " + *quoted_from + " RENAME TO " + *quoted_to) == 1;
}

} // namespace

QString order_table_name(const QString& number)
{
    return QStringLiteral("菜单_") + number;
}

bool same_seat_number(const QString& a, const QString& b)
{
    return sqlite_folded(a) == sqlite_folded(b);
}

bool seat_clashes(const QString& name, const QString& number, const QString& row_name, const QString& row_number)
{
    return name == row_name || same_seat_number(number, row_number);
}

OrderTableMade create_order_table(DbConnection& connection, const QString& number)
{
    const QString table = order_table_name(number);
    const std::optional<QString> create = sql_create_table(table, QStringLiteral("图片"), QStringLiteral("Image"));
    // Asked before the statement, so that a statement that fails is the database refusing.
    if (!create || connection.name_taken(table)) return OrderTableMade::NameTaken;
    if (connection.Execute(*create) != 1) return OrderTableMade::Failed;
    for (const QString& column : {QStringLiteral("菜名称"), QStringLiteral("价格"), QStringLiteral("菜类型")}) {
        const std::optional<QString> add = sql_add_column(table, column, QStringLiteral("Text"));
        if (!add || connection.Execute(*add) != 1) return OrderTableMade::Failed;
    }
    return OrderTableMade::Made;
}

bool make_order_table(DbConnection& connection, const QString& number)
{
    Transaction transaction(connection);
    return transaction.active() && create_order_table(connection, number) == OrderTableMade::Made
           && transaction.commit();
}

bool rename_order_table(DbConnection& connection, const QString& old_number, const QString& new_number)
{
    const QString from = order_table_name(old_number);
    // A dining table whose order table was never made has no order to carry along; a table
    // whose name differs from it in letter case belongs to another number.
    if (!connection.has_table(from)) return true;
    const QString to = order_table_name(new_number);
    if (!same_seat_number(old_number, new_number)) return rename_table(connection, from, to);
    // SQLite refuses a rename that changes only the letter case as a clash with the table itself;
    // a passing name that no order table can have gets it there.
    const QString passing = QStringLiteral("改名中_") + to;
    return rename_table(connection, from, passing) && rename_table(connection, passing, to);
}

bool drop_order_table(DbConnection& connection, const QString& number)
{
    const QString table = order_table_name(number);
    if (!connection.has_table(table)) return false;
    const std::optional<QString> drop = sql_drop_table(table);
    return drop && connection.Execute(*drop) == 1;
}
