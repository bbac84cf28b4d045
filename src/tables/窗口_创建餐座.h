#pragma once
// The create window: adds dining tables one at a time, each with its board item and its
// order table; it stays open so that several can be made in a row.

#include "controls.h"
#include "db.h"
#include "dialogs.h"
#include "header.h"
#include "window.h"

class 窗口_创建餐座 : public Window {
public:
    窗口_创建餐座();

    TransparentLabel* 透明_标题;
    TransparentLabel* 透明标签4;
    GraphicButton* 图形_关闭6;
    GraphicButton* 图形_关闭1;
    GraphicButton* 图形_关闭;
    CommonDialog 通用对话框1;
    Recordset 记录集1;
    DbConnection 数据库连接1;
    EditBox* 编辑框_名字;
    Button* 按钮2;
    EditBox* 编辑框_编号;
    TransparentLabel* 透明标签2;
    TransparentLabel* 透明_编号;
    TransparentLabel* 透明_名称;
    TransparentLabel* 透明标签1;
    Button* 按钮1;
    PictureBox* 图片框_操作图片;
    PictureBox* 图片框_头部;
    PictureBox* 图片框2;

protected:
    void created() override;

private:
    void 编辑框_编号_content_changed();
    void 编辑框_名字_content_changed();
    void 按钮1_clicked();
    void 按钮2_clicked();
    // From the opened table on: the duplicate scan, the row, the board item and the order table.
    void add_dining_table(const QString& name, const QString& number);
};
