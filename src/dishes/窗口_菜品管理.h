#pragma once
// The dish management window: the dish list, the selected dish's details, and the way to the
// add-dish, modify-dish and category windows.

#include <QMenu>

#include "controls.h"
#include "db.h"
#include "header.h"
#include "list_view.h"
#include "window.h"

class 窗口_菜品管理 : public Window {
public:
    窗口_菜品管理();

    GraphicButton* 图形按钮2;
    GraphicButton* 图形按钮1;
    GraphicButton* 图形_关闭6;
    GraphicButton* 图形_关闭1;
    GraphicButton* 图形_关闭;
    StatusBar* 状态条1;
    PictureBox* 图片框_头部;
    TransparentLabel* 透明_类型;
    TransparentLabel* 透明_价格;
    TransparentLabel* 透明_名称;
    TransparentLabel* 透明标签1;
    PictureBox* 图片框_菜图;
    GroupBox* 分组框1;
    PictureBox* 图片框1;
    DbConnection 数据库连接1;
    Recordset 记录集1;
    ListView* 超级列表框1;

    QMenu* 菜单;
    QAction* 菜单项_添加菜品;
    QAction* 菜单项_删除菜品;
    QAction* 菜单项_修改菜品;

protected:
    void created() override;

private:
    void 超级列表框1_item_selected();
    void 超级列表框1_right_clicked();
    void 菜单项_删除菜品_clicked();
    void 菜单项_修改菜品_clicked();
    void open_add_dish_window();
    // Connects (again) and opens 菜谱; false when either fails.
    bool open_dish_table();
};
