#include "order_store.h"

#include <limits>
#include <optional>

#include "text.h"

OrderLine::OrderLine(const QString& name, const QString& price, const QString& quantity)
    : name_(name), price_(price), name_utf8_(name.toUtf8()), price_utf8_(price.toUtf8()),
      price_number_(ToNumber(price))
{
    set_quantity(quantity);
}

void OrderLine::set_quantity(const QString& quantity)
{
    quantity_ = quantity;
    quantity_utf8_ = quantity.toUtf8();
    quantity_number_ = ToNumber(quantity);
}

int32_t loaded_order_total(const QList<OrderLine>& lines)
{
    int32_t total = 0;
    // ToInteger cuts toward zero and holds the sum to the 32-bit range.
    for (const OrderLine& line : lines)
        total = ToInteger(double(total) + line.amount());
    return total;
}

int32_t sum_order_total(const QList<OrderLine>& lines)
{
    int32_t total = 0;
    // Both terms are 32-bit whole numbers, so their sum in double is exact before it is held.
    for (const OrderLine& line : lines)
        total = ToInteger(double(total) + double(ToInteger(line.amount())));
    return total;
}

void OrderLines::clear()
{
    lines_.clear();
    first_row_of_.clear();
    whole_sum_ = 0;
    size_sum_ = 0;
}

void OrderLines::append(const OrderLine& line)
{
    // A name ordered twice (as stored by hand) keeps its first row.
    if (!first_row_of_.contains(line.name())) first_row_of_.insert(line.name(), lines_.size());
    lines_.append(line);
    count(line, +1);
}

void OrderLines::set_quantity(qsizetype row, const QString& quantity)
{
    OrderLine& line = lines_[row];
    count(line, -1);
    line.set_quantity(quantity);
    count(line, +1);
}

void OrderLines::count(const OrderLine& line, int sign)
{
    const int64_t whole = ToInteger(line.amount());
    whole_sum_ += sign * whole;
    size_sum_ += sign * (whole < 0 ? -whole : whole);
}

int32_t OrderLines::summed_total() const
{
    if (size_sum_ <= std::numeric_limits<int32_t>::max()) return int32_t(whole_sum_);
    return sum_order_total(lines_); // some running sum may have been held at an end of the range
}

namespace {

// Connects, takes the write lock and opens the order table: Done with `transaction` active and
// the table open in `recordset`.
OrderAccess open_for_writing(DbConnection& connection, Recordset& recordset, const QString& path,
                             const QString& table, std::optional<Transaction>& transaction)
{
    if (connection.Open(path, QString()) != 1) return OrderAccess::Refused;
    recordset.SetConnection(connection);
    transaction.emplace(connection);
    if (!transaction->active()) return OrderAccess::Refused;
    // Under the write lock nothing else can hold the table from being read: it is missing.
    return recordset.Open(table, 2) == 1 ? OrderAccess::Done : OrderAccess::NoTable;
}

} // namespace

OrderAccess store_order(DbConnection& connection, Recordset& recordset, const QString& path, const QString& table,
                        const QList<OrderLine>& lines)
{
    OrderAccess access;
    {
        std::optional<Transaction> transaction;
        access = open_for_writing(connection, recordset, path, table, transaction);
        if (access == OrderAccess::Done) {
            bool written = recordset.Delete(3) == 1;
            for (const OrderLine& line : lines) {
                if (!written) break;
                if (line.name().isEmpty()) continue;
                written = recordset.AddTextRow({{1, line.name_utf8()}, {2, line.price_utf8()}, {3, line.quantity_utf8()}})
                          == 1;
            }
            recordset.Close();
            // Without the commit the transaction rolls back and the table keeps its old rows.
            if (!written || !transaction->commit()) access = OrderAccess::Refused;
        }
    }
    recordset.Close();
    return access;
}

OrderAccess find_order_table(DbConnection& connection, Recordset& recordset, const QString& path,
                             const QString& table)
{
    std::optional<Transaction> transaction;
    const OrderAccess access = open_for_writing(connection, recordset, path, table, transaction);
    recordset.Close();
    return access; // the transaction wrote nothing and rolls back
}
