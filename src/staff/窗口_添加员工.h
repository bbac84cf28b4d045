#pragma once
// The add-employee form: one employee's personal data and photo, added to 员工信息 under a new
// employee number; every submit ends with a refill of the open employee list.

#include "controls.h"
#include "db.h"
#include "dialogs.h"
#include "header.h"
#include "window.h"

class 窗口_添加员工 : public Window {
public:
    窗口_添加员工();

    ComboBox* 组合框_就职岗位;
    EditBox* 编辑框_员工编号;
    EditBox* 编辑框_年龄;
    CommonDialog 通用对话框1;
    Recordset 记录集1;
    DbConnection 数据库连接1;
    Button* 按钮2;
    EditBox* 编辑框_联系电话;
    EditBox* 编辑框_现居地址;
    EditBox* 编辑框_专业;
    EditBox* 编辑框_身份证号码;
    EditBox* 编辑框_户口地址;
    ComboBox* 组合框_血型;
    ComboBox* 组合框_婚姻状况;
    ComboBox* 组合框_政治面貌;
    ComboBox* 组合框_学历;
    ComboBox* 组合框_健康;
    ComboBox* 组合框_性别;
    EditBox* 编辑框_出生日期;
    EditBox* 编辑框_身高;
    EditBox* 编辑框_毕业学校;
    EditBox* 编辑框_民族;
    EditBox* 编辑框_籍贯;
    EditBox* 编辑框_姓名;
    TransparentLabel* 透明标签2;
    Button* 按钮1;
    TransparentLabel* 透明标签1;
    PictureBox* 图片框1;
    TransparentLabel* 透明_标题;
    PictureBox* 图片框_头部;
    GraphicButton* 图形_关闭6;
    GraphicButton* 图形_关闭1;
    GraphicButton* 图形_关闭;

private:
    void 按钮1_clicked();
    void 按钮2_clicked();
    // The form's checks, the database, the number check and the add, up to the message.
    void add_employee();
    bool inputs_complete() const;
};
