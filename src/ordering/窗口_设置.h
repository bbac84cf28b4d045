#pragma once
// The payment settings window: the paths of the two QR picture files, each stored in "er.ini"
// as soon as it is chosen.

#include "controls.h"
#include "db.h"
#include "dialogs.h"
#include "header.h"
#include "window.h"

class 窗口_设置 : public Window {
public:
    窗口_设置();

    CommonDialog 通用对话框1;
    Button* 按钮_支付宝;
    Button* 按钮_微信;
    EditBox* 编辑框_支付宝;
    EditBox* 编辑框1_微信二维码;
    TransparentLabel* 透明标签5;
    TransparentLabel* 透明标签4;
    PictureBox* 图片框1;
    GraphicButton* 图形_关闭6;
    GraphicButton* 图形_关闭1;
    GraphicButton* 图形_关闭;
    DbConnection 数据库连接1;
    Recordset 记录集1;
    TransparentLabel* 透明标签1;
    PictureBox* 图片框2;

protected:
    void created() override;

private:
    // Shows the file dialog and stores the chosen path in `section`, then shows it in `box`.
    void choose_picture(EditBox* box, const QString& section);
};
