#include "order_store.h"

#include "text.h"

namespace {

double line_amount(const OrderLine& line)
{
    return ToNumber(line.price) * ToNumber(line.quantity);
}

} // namespace

QList<OrderLine> order_lines(const ListView& list)
{
    QList<OrderLine> lines;
    const int rows = list.GetItemCount();
    lines.reserve(rows);
    for (int row = 0; row < rows; ++row)
        lines.append({list.GetItemText(row, 0), list.GetItemText(row, 1), list.GetItemText(row, 2)});
    return lines;
}

int32_t loaded_order_total(const QList<OrderLine>& lines)
{
    int32_t total = 0;
    // ToInteger cuts toward zero and holds the sum to the 32-bit range.
    for (const OrderLine& line : lines)
        total = ToInteger(double(total) + line_amount(line));
    return total;
}

int32_t sum_order_total(const QList<OrderLine>& lines)
{
    int32_t total = 0;
    // Both terms are 32-bit whole numbers, so their sum in double is exact before it is held.
    for (const OrderLine& line : lines)
        total = ToInteger(double(total) + double(ToInteger(line_amount(line))));
    return total;
}

bool store_order(DbConnection& connection, Recordset& recordset, const QString& path, const QString& table,
                 const QList<OrderLine>& lines)
{
    if (connection.Open(path, QString()) != 1)
        return false;
    recordset.SetConnection(connection);
    bool stored = false;
    {
        Transaction transaction(connection);
        if (transaction.active() && recordset.Open(table, 2) == 1 && recordset.Delete(3) == 1) {
            bool written = true;
            for (const OrderLine& line : lines) {
                if (line.name.isEmpty()) continue;
                recordset.AddNew();
                written = recordset.WriteTextField(1, line.name) == 1 && recordset.WriteTextField(2, line.price) == 1
                          && recordset.WriteTextField(3, line.quantity) == 1 && recordset.Update() == 1;
                if (!written) break;
            }
            recordset.Close();
            // Without the commit the transaction rolls back and the table keeps its old rows.
            stored = written && transaction.commit();
        }
    }
    recordset.Close();
    return stored;
}
