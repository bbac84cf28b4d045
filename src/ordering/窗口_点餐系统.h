#pragma once
// The ordering window: the dish menu with its category filter, the order of one dining table
// with its amount, and the two payment QR pictures.

#include <cstdint>

#include "controls.h"
#include "db.h"
#include "header.h"
#include "list_view.h"
#include "order_store.h"
#include "window.h"

class 窗口_点餐系统 : public Window {
public:
    窗口_点餐系统();

    ListBox* 列表框_分类列表;
    GroupBox* 分组框3;
    TransparentLabel* 透明标签1;
    GraphicButton* 图形_关闭6;
    GraphicButton* 图形_放大;
    GraphicButton* 图形_关闭;
    StatusBar* 状态条1;
    TransparentLabel* 透明_价格1;
    TransparentLabel* 透明_价格;
    TransparentLabel* 透明标签4;
    Recordset 记录集1;
    DbConnection 数据库连接1;
    TransparentLabel* 透明_付款金额;
    TransparentLabel* 透明_实际金额;
    TransparentLabel* 透明标签3;
    TabControl* 选择夹1;
    PictureBox* 图片框_微信支付;
    PictureBox* 图片框_支付宝;
    TransparentLabel* 透明标签2;
    ListView* 超级列表框_已选餐;
    GroupBox* 分组框2;
    Button* 按钮_查询;
    TransparentLabel* 透明_名称;
    EditBox* 编辑框_编号;
    TransparentLabel* 透明标签6;
    Button* 按钮_简;
    EditBox* 编辑框_数量;
    Button* 按钮_加;
    ListView* 超级列表框_选餐;
    GroupBox* 分组框1;
    PictureBox* 图片框3;
    PictureBox* 图片框4;

protected:
    void created() override;

private:
    void 列表框_分类列表_selection_changed();
    void 超级列表框_选餐_item_selected();
    void 按钮_查询_clicked();
    void 按钮_加_clicked();
    void 按钮_简_clicked();

    void show_qr_pictures();
    void fill_dish_menu();
    void load_order_list();
    void fill_category_list();
    // Appends the rows of the open order table to the order list; gives their loaded amount.
    int32_t append_order_rows();
    // Sets the picked dish's quantity in the order list; a dish not ordered yet gets a new row.
    void update_order_row(const QString& counter);
    void show_order_total();
    void store_order_list();
    // The counter's value moved by `step`, written back as decimal text.
    QString step_counter(int step);

    // The order list's rows as it shows them, kept beside it: a press reads no row out of it.
    OrderLines order_;
    int table_queried = 0;
    int32_t opening_total = 0;
    int32_t order_total = 0;
};
