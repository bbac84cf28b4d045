#pragma once
// The add-dish window: a name, a price, a type, a category and a 100 x 100 picture make one row
// of 菜谱; every press of "添加" ends with the dish list rebuilt.

#include "controls.h"
#include "db.h"
#include "dialogs.h"
#include "header.h"
#include "window.h"

class 窗口_菜品添加 : public Window {
public:
    窗口_菜品添加();

    TransparentLabel* 透明标签5;
    TransparentLabel* 透明标签4;
    PictureBox* 图片框1;
    GraphicButton* 图形_关闭6;
    GraphicButton* 图形_关闭1;
    GraphicButton* 图形_关闭;
    Canvas* 画板1;
    TransparentLabel* 透明标签3;
    ComboBox* 组合框_分类;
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
    // Adds the dish unless its name is taken; `success_text` is the message of a stored dish.
    void add_dish_row(const QString& success_text);
};
