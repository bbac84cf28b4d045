#pragma once
// The category window: every stored category in a list, and the command that appends one and
// writes the whole list back to 分类设置.

#include "controls.h"
#include "db.h"
#include "window.h"

class 窗口_分类设置 : public Window {
public:
    窗口_分类设置();

    DbConnection 数据库连接1;
    Recordset 记录集1;
    Button* 按钮1;
    EditBox* 编辑框1;
    ListBox* 列表框_分类;
    TransparentLabel* 透明标签1;

protected:
    void created() override;

private:
    void 按钮1_clicked();
    // Empties 分类设置 and writes the list into it inside `transaction`, all or nothing; true
    // once committed.
    bool rewrite_table_from_list(Transaction& transaction);

    // Only a list read whole from the table may replace it: otherwise a rewrite would drop
    // the names that are stored but not listed.
    bool holds_stored_names_ = false;
};
