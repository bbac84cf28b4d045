/*
 * Deletes the dining table that selected_seat_no names and opens the modify window for it. A
 * deletion goes from the row in 座子 to the order table, then to a refilled board and a new seat
 * count, all through the main window's own connection and recordset. That recordset is shared, so
 * it is closed after the deletion and opened afresh for the refill.
 */
#include "delete_dining_table.h"

#include "app/program_values.h"
#include "app/窗口_餐饮管理.h"
#include "dialogs.h"
#include "order_table.h"
#include "窗口_修改餐座.h"

namespace {

bool open_seat_table(窗口_餐饮管理& main)
{
    if (main.数据库连接1.Open(db_path, QString()) != 1) return false;
    main.记录集1.SetConnection(main.数据库连接1);
    return main.记录集1.Open(QStringLiteral("座子"), 2) == 1;
}

void delete_chosen_table(窗口_餐饮管理& main)
{
    if (selected_seat_no.isEmpty()) return;
    ImageGroup group = CreateImageGroup(192, 200);
    if (!open_seat_table(main)) return;
    Recordset& seats = main.记录集1;
    const int rows = seats.record_count();
    int row = 0;
    // Stops on the matching row without stepping past it, because Delete works on the row the
    // recordset stands on; row == rows means that no row matched.
    for (; row < rows; ++row) {
        QString number;
        seats.ReadTextField(2, number);
        if (number == selected_seat_no) break;
        seats.MoveNext();
    }
    if (row == rows) return;

    const QString number = selected_seat_no;
    if (MessageBox(QStringLiteral("你是否删除此{") + number + QStringLiteral("}吗"), MB_OKCANCEL) != IDOK) return;
    if (seats.Delete(1) != 1) {
        MessageBox(QStringLiteral("失败操作"));
        return;
    }
    if (!drop_order_table(main.数据库连接1, number)) {
        MessageBox(QStringLiteral("操作失败"));
        return;
    }
    MessageBox(QStringLiteral("成功操作"));
    seats.Close();

    if (!open_seat_table(main)) return;
    main.refill_board(seats, group);
    seats.Close();
    main.update_seat_count();
}

} // namespace

void delete_dining_table(窗口_餐饮管理& main)
{
    delete_chosen_table(main);
    selected_seat_no.clear();
}

void open_modify_window()
{
    if (selected_seat_no.isEmpty()) {
        MessageBox(QStringLiteral("请选择餐座"));
        return;
    }
    Window::Load<窗口_修改餐座>();
}
