#pragma once
// The order table of a dining table: "菜单_" + its number, with the columns 图片, 菜名称, 价格, 菜类型.

#include <QString>

#include "db.h"

QString order_table_name(const QString& number);
// Whether two dining-table numbers are one: SQLite takes table names that differ only in the case
// of ASCII letters for one table, so such numbers would share an order table.
bool same_seat_number(const QString& a, const QString& b);
// Whether a dining table named `name` with the number `number` clashes with the stored dining
// table `row_name`, `row_number`: the same name exactly, or the same number.
bool seat_clashes(const QString& name, const QString& number, const QString& row_name, const QString& row_number);
enum class OrderTableMade {
    Made,      // the empty table with its four columns
    NameTaken, // SQLite holds that name already (ASCII letters in either case), or the number
               // cannot name a table
    Failed,    // the database refused: the caller's transaction must not be committed
};
// Creates the empty order table of that number, with all four columns or not at all.
// Meant for inside the caller's transaction, which a NameTaken leaves fit to commit.
OrderTableMade create_order_table(DbConnection& connection, const QString& number);
// The same in a transaction of its own; true once it is stored.
bool make_order_table(DbConnection& connection, const QString& number);
// Gives the order table of `old_number` the name of `new_number` (nothing to do when it has none);
// false when that cannot be done (the new name taken or refused). Meant for inside the caller's transaction.
bool rename_order_table(DbConnection& connection, const QString& old_number, const QString& new_number);
// Drops the order table of exactly that number; false when it has none or the drop fails.
bool drop_order_table(DbConnection& connection, const QString& number);
