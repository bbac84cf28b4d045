#pragma once
// The employee list: one item per 员工信息 row, and the way to the add-employee form.

#include <QImage>

#include "controls.h"
#include "db.h"
#include "header.h"
#include "list_view.h"
#include "window.h"

class 窗口_员工信息 : public Window {
public:
    窗口_员工信息();

    DbConnection 数据库连接1;
    Recordset 记录集1;
    ListView* 超级列表框1;
    GraphicButton* 图形按钮1;
    GraphicButton* 图形_关闭;
    GraphicButton* 图形_放大;
    GraphicButton* 图形_关闭6;

protected:
    void created() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void 图形按钮1_clicked();

    // The background, which also carries the header band.
    QImage background_;
};
