#pragma once
// The commands of the main window's menu "客户管理" on the dining table chosen on the board.

class 窗口_餐饮管理;

// "删除餐座": after the user's OK, deletes the chosen dining table with its order table and
// refills the board; selected_seat_no is empty afterwards on every path.
void delete_dining_table(窗口_餐饮管理& main);
// "修改餐座": the modify window for the chosen dining table, or "请选择餐座" when none is chosen.
void open_modify_window();
