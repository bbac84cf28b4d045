#pragma once
// The order table of a dining table: "菜单_" + its number, with the columns 图片, 菜名称, 价格, 菜类型.

#include <QString>

#include "db.h"

QString order_table_name(const QString& number);
enum class OrderTableMade {
    Made,        // the empty table with its four columns
    NameTaken,   // a table of that name is there already, or the number cannot name one
    Failed,      // the database refused: the caller's transaction must not be committed
};
// Creates the empty order table of that number, with all four columns or not at all.
// Meant for inside the caller's transaction, which a NameTaken leaves fit to commit.
OrderTableMade create_order_table(DbConnection& connection, const QString& number);
// Gives the order table of `old_number` the name of `new_number` (nothing to do when it has none);
// false when that cannot be done (the new name taken or refused). Meant for inside the caller's transaction.
bool rename_order_table(DbConnection& connection, const QString& old_number, const QString& new_number);
