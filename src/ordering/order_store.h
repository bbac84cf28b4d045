#pragma once
// The order of one dining table: its lines as the order list holds them, the amounts, and the
// store that writes the whole list into the table's order table.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

#include "db.h"

// One row of the order list: dish name, price text, quantity text. Each text's UTF-8 bytes and
// the line's amount are kept beside it, made when the line changes: a store converts no text and
// a total parses no line, though every press stores and sums the whole order.
class OrderLine {
public:
    OrderLine(const QString& name, const QString& price, const QString& quantity);

    const QString& name() const { return name_; }
    const QString& price() const { return price_; }
    const QString& quantity() const { return quantity_; }
    void set_quantity(const QString& quantity);

    const QByteArray& name_utf8() const { return name_utf8_; }
    const QByteArray& price_utf8() const { return price_utf8_; }
    const QByteArray& quantity_utf8() const { return quantity_utf8_; }
    // Price x quantity, as the leading numbers of their texts.
    double amount() const { return price_number_ * quantity_number_; }

private:
    QString name_;
    QString price_;
    QString quantity_;
    QByteArray name_utf8_;
    QByteArray price_utf8_;
    QByteArray quantity_utf8_;
    double price_number_;
    double quantity_number_;
};

// Both amounts hold the running sum to the 32-bit range after every line, as ToInteger holds a
// value, so an order past that range shows the nearest end of it.

// The amount as a loaded order sums it: each line's price x quantity is added to the running
// amount, and the sum is cut to a whole number (toward zero) after each line.
int32_t loaded_order_total(const QList<OrderLine>& lines);
// The amount after "+" and "-": each line's price x quantity is cut to a whole number (toward
// zero) before it is added.
int32_t sum_order_total(const QList<OrderLine>& lines);

// The order list's lines with each dish name's first row and the sums of their whole amounts,
// kept as lines change: a press on a long order walks no line to find its row or the amount.
class OrderLines {
public:
    const QList<OrderLine>& lines() const { return lines_; }
    void clear();
    void append(const OrderLine& line);
    void set_quantity(qsizetype row, const QString& quantity);
    // The first row with this dish name, as a walk of the lines finds it; -1 where none has it.
    qsizetype first_row_of(const QString& name) const { return first_row_of_.value(name, -1); }
    // sum_order_total(lines()).
    int32_t summed_total() const;

private:
    void count(const OrderLine& line, int sign);

    QList<OrderLine> lines_;
    QHash<QString, qsizetype> first_row_of_;
    // Of each line's amount cut to a whole number: their sum, and the sum of their sizes. While
    // the sizes stay within the 32-bit range no running sum leaves it, so nothing was held.
    int64_t whole_sum_ = 0;
    int64_t size_sum_ = 0;
};

// What the database answered a store of the order, or the look for its order table.
enum class OrderAccess {
    Done,    // stored durably; for the look: the table is there and can be written now
    NoTable, // the dining table has no order table (or its number cannot name one)
    Refused, // the database cannot be reached or refuses to write (locked, full, read-only,
             // deleted): what is stored stays as it was
};

// Empties the order table and writes every line with a name into it, in order, as one
// transaction: either the whole list is stored or the table keeps what it held. Connects
// `connection` to `path` and attaches `recordset`; the recordset is closed afterwards.
OrderAccess store_order(DbConnection& connection, Recordset& recordset, const QString& path, const QString& table,
                        const QList<OrderLine>& lines);
// Looks for the order table under the write lock, writing nothing, so that a database that would
// refuse the store is told from a dining table without an order table.
OrderAccess find_order_table(DbConnection& connection, Recordset& recordset, const QString& path,
                             const QString& table);
