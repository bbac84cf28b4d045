#pragma once
// The main window: the board of dining tables, the table search and the way to every other window.

#include "controls.h"
#include "db.h"
#include "header.h"
#include "list_view.h"
#include "window.h"

class 窗口_餐饮管理 : public Window {
public:
    窗口_餐饮管理();

    // Appends the picture to `group`, shows the group on the board and puts the dining table
    // after the last item, showing that picture.
    void add_seat_item(ImageGroup& group, const QByteArray& picture, const QString& name, const QString& number);
    // The count label from the board's item count.
    void update_seat_count();
    // Clears the board and puts the rows of the open recordset `seats` on it in table order,
    // their pictures appended to `group`; with `complete_rows_only` a row whose name or number is
    // empty is left off.
    void refill_board(Recordset& seats, ImageGroup& group, bool complete_rows_only = false);

    TransparentLabel* 透明标签5;
    GraphicButton* 图形_关闭2;
    GraphicButton* 图形按钮4;
    GraphicButton* 图形按钮3;
    TransparentLabel* 透明标签4;
    GraphicButton* 图形_关闭6;
    GraphicButton* 图形按钮2;
    GraphicButton* 图形按钮1;
    GraphicButton* 图形_关闭1;
    GraphicButton* 图形_关闭;
    PictureBox* 图片框1;
    TransparentLabel* 透明_当前数量;
    TransparentLabel* 透明标签3;
    GroupBox* 分组框2;
    TransparentLabel* 透明标签2;
    RadioBox* 单选框_编号搜索;
    RadioBox* 单选框_名称搜索;
    TransparentLabel* 透明标签1;
    EditBox* 编辑框_搜索;
    Button* 按钮1;
    GroupBox* 分组框1;
    DbConnection 数据库连接1;
    Recordset 记录集1;
    ListView* 超级列表框_菜单;
    StatusBar* 状态条1;
    PictureBox* 图片框2;

    QMenu* 菜单_客户管理;
    QMenu* 菜单_订单管理;
    QAction* 菜单项_新建餐座;
    QAction* 菜单项_删除餐座;
    QAction* 菜单项_客户结账;
    QAction* 菜单项_修改餐座;
    QAction* 菜单项_开始点餐;
    QAction* 菜单项_菜品管理;

protected:
    void created() override;
    void destroyed_step() override;

private:
    void 按钮1_clicked();
    void 超级列表框_菜单_right_clicked();
    void 超级列表框_菜单_list_event_4();
};
