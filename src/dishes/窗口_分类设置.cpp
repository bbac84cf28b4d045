/*
 * Loads the stored categories into a list and, for each name added, replaces the whole table with
 * what the list then holds. created() opens the connection that the button later writes through,
 * and sets holds_stored_names_ only after its walk over the table is done. Until that flag is set,
 * an added name goes into the list alone and the database is left untouched.
 */
#include "窗口_分类设置.h"

#include "app/program_values.h"
#include "dialogs.h"

namespace {

const QString kCategoryTable = QStringLiteral("分类设置");

} // namespace

窗口_分类设置::窗口_分类设置() : Window(QPoint(50, 50), QSize(330, 224), QString(), Window::Frame::System)
{
    QWidget* window = client();
    透明标签1 = new TransparentLabel(window, QRect(152, -8, 72, 100), QStringLiteral("设置分类；"));
    列表框_分类 = new ListBox(window, QRect(0, 0, 128, 192));
    编辑框1 = new EditBox(window, QRect(208, 32, 80, 20));
    按钮1 = new Button(window, QRect(192, 96, 80, 32), QStringLiteral("添加分类"));
    stack_top_first({按钮1, 编辑框1, 列表框_分类, 透明标签1});

    connect(按钮1, &Button::clicked, this, &窗口_分类设置::按钮1_clicked);
}

void 窗口_分类设置::created()
{
    if (数据库连接1.Open(db_path, QString()) != 1) {
        MessageBox(QStringLiteral("数据库不存在"));
        return;
    }
    记录集1.SetConnection(数据库连接1);
    if (记录集1.Open(kCategoryTable, 2) != 1) {
        MessageBox(QStringLiteral("打开失败"));
        记录集1.Close();
        return;
    }
    const int rows = 记录集1.record_count();
    for (int i = 0; i < rows; ++i) {
        记录集1.ReadTextField(1, category_read_buffer);
        列表框_分类->AddItem(category_read_buffer, i);
        记录集1.MoveNext();
    }
    记录集1.Close();
    holds_stored_names_ = true;
}

void 窗口_分类设置::按钮1_clicked()
{
    const QString name = 编辑框1->content();
    if (name.isEmpty()) {
        MessageBox(QStringLiteral("不能为空"));
        return;
    }
    // The rewrite takes its rows from the list, so the new name has to be in it before the table
    // is written.
    列表框_分类->AddItem(name, 列表框_分类->GetItemCount());
    if (!holds_stored_names_) return;
    // The write lock comes before the table is opened, so that a database that refuses the
    // write (another program's lock) is told from a missing table, which ends the add silently.
    Transaction transaction(数据库连接1);
    if (!transaction.active()) {
        MessageBox(QStringLiteral("添加失败"));
        return;
    }
    if (记录集1.Open(kCategoryTable, 2) != 1) return;
    MessageBox(rewrite_table_from_list(transaction) ? QStringLiteral("添加成功") : QStringLiteral("添加失败"));
}

bool 窗口_分类设置::rewrite_table_from_list(Transaction& transaction)
{
    // The old rows go first, so that item k of the list becomes row k of the table. Each early
    // return skips the commit, and the rollback then brings the old rows back.
    if (记录集1.Delete(3) != 1) return false;
    const int items = 列表框_分类->GetItemCount();
    for (int k = 0; k < items; ++k) {
        记录集1.AddNew();
        if (记录集1.WriteTextField(1, 列表框_分类->GetItemText(k)) != 1 || 记录集1.Update() != 1) return false;
    }
    return transaction.commit();
}
