#pragma once
// The modify-dish window: the dish named context_dish_name, loaded into the inputs and written
// back by "修改"; each save rebuilds the dish list.

#include "controls.h"
#include "db.h"
#include "dialogs.h"
#include "header.h"
#include "window.h"

class 窗口_菜品修改 : public Window {
public:
    窗口_菜品修改();

    TransparentLabel* 透明标签4;
    TransparentLabel* 透明标签3;
    PictureBox* 图片框1;
    GraphicButton* 图形_关闭6;
    GraphicButton* 图形_关闭1;
    GraphicButton* 图形_关闭;
    Canvas* 画板1;
    ComboBox* 组合框_类型1;
    CommonDialog 通用对话框1;
    DbConnection 数据库连接1;
    Recordset 记录集1;
    Button* 按钮2;
    ComboBox* 组合框_类型;
    EditBox* 编辑框_价格;
    EditBox* 编辑框_名称;
    TransparentLabel* 透明标签6;
    TransparentLabel* 透明_类型;
    TransparentLabel* 透明_价格;
    TransparentLabel* 透明_名称;
    Button* 按钮1;
    TransparentLabel* 透明标签2;
    TransparentLabel* 透明标签1;
    PictureBox* 图片框_菜品图片;

protected:
    void created() override;

private:
    void 按钮2_clicked();
    // Writes the inputs into the current row and tells the outcome.
    void save_current_row();
};
