#pragma once
// The modify window: shows the chosen dining table (selected_seat_no) and stores a new name
// and number for it, carrying its order table over to the new number.

#include "controls.h"
#include "db.h"
#include "dialogs.h"
#include "header.h"
#include "list_view.h"
#include "window.h"

class 窗口_修改餐座 : public Window {
public:
    窗口_修改餐座();

    TransparentLabel* 透明_标题;
    PictureBox* 图片框_头部;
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

protected:
    void created() override;

private:
    enum class Outcome { NoRow, Taken, NotSaved, Saved };

    void 按钮1_clicked();
    void 按钮2_clicked();
    // Finds the chosen row and, unless another dining table has the name or the number, writes
    // them, renaming its order table when the number changes; all of it or nothing.
    Outcome save_chosen_row(const QString& name, const QString& number);
    // The board from 座子 again, its pictures in `group`; rows with an empty name or number left off.
    void rebuild_seat_board(ImageGroup& group);
};
