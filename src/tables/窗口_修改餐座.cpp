/*
 * Lets the user rename or renumber the dining table that selected_seat_no names. created() opens
 * the connection and fills the fields from the matching row of 座子; the modify button reuses that
 * connection and opens none of its own. save_chosen_row checks and writes inside one transaction
 * and returns an Outcome, which the button's handler turns into a message and, after a successful
 * save, into a rebuilt board in the main window.
 */
#include "窗口_修改餐座.h"

#include "app/program_values.h"
#include "app/窗口_餐饮管理.h"
#include "files.h"
#include "order_table.h"

窗口_修改餐座::窗口_修改餐座() : Window(QPoint(50, 50), QSize(475, 340), QStringLiteral("禾砚修改餐座"))
{
    QWidget* window = client();
    图片框_操作图片 = new PictureBox(window, QRect(2, 27, 192, 200), asset_bytes(QStringLiteral("seat_picture_default.jpg")),
                                     PictureBox::Fit::Stretched);
    按钮1 = new Button(window, QRect(32, 232, 112, 24), QStringLiteral("更换图片"));
    透明标签1 = new TransparentLabel(window, QRect(17, 276, 64, 136),
                                     QStringLiteral("餐座名称；\r\n\r\n\r\n餐座编号；\r\n"), Qt::black, true);
    透明_名称 = new TransparentLabel(window, QRect(81, 266, 100, 32), QStringLiteral("无"));
    透明_编号 = new TransparentLabel(window, QRect(81, 303, 100, 32), QStringLiteral("无"));
    透明标签2 = new TransparentLabel(window, QRect(222, 56, 100, 100),
                                     QStringLiteral("修改餐座子名称；\r\n\r\n\r\n修改餐座子编号；"), Qt::black, true);
    编辑框_编号 = new EditBox(window, QRect(321, 88, 120, 24));
    按钮2 = new Button(window, QRect(255, 160, 145, 40), QStringLiteral("修改"));
    编辑框_名字 = new EditBox(window, QRect(319, 48, 120, 24));

    // The create window's close and drag, so that this window too can be moved and closed.
    HeaderRow row;
    row.box = QRect(-409, -25, 1040, 48);
    row.banner = QStringLiteral("header_banner_tall.gif");
    row.title = QStringLiteral("窗口_创建餐座");
    row.title_place = QRect(7, 4, 111, 16);
    row.close_at = QPoint(857, 26);
    row.maximise_at = QPoint(829, 25);
    row.minimise_at = QPoint(800, 30);
    const Header header = build_header(*this, row);
    图片框_头部 = header.box;
    透明_标题 = header.title;
    图形_关闭 = header.close;
    图形_关闭1 = header.maximise;
    图形_关闭6 = header.minimise;
    stack_top_first({图形_关闭6, 图形_关闭1, 图形_关闭});
    stack_top_first({透明_标题, 图片框_头部, 编辑框_名字, 按钮2, 编辑框_编号, 透明标签2, 透明_编号, 透明_名称, 透明标签1,
                     按钮1, 图片框_操作图片});

    connect(按钮1, &Button::clicked, this, &窗口_修改餐座::按钮1_clicked);
    connect(按钮2, &Button::clicked, this, &窗口_修改餐座::按钮2_clicked);
}

// Takes the first row whose number equals selected_seat_no. When no row matches, the fields and
// labels stay as the constructor made them.
void 窗口_修改餐座::created()
{
    if (数据库连接1.Open(db_path, QString()) != 1) {
        MessageBox(QStringLiteral("数据库连接失败"));
        return;
    }
    记录集1.SetConnection(数据库连接1);
    if (记录集1.Open(QStringLiteral("座子"), 2) != 1) {
        MessageBox(QStringLiteral("大表"));
        return;
    }
    const int rows = 记录集1.record_count();
    for (int i = 0; i < rows; ++i) {
        QString name;
        QString number;
        记录集1.ReadTextField(1, name);
        记录集1.ReadTextField(2, number);
        if (number == selected_seat_no) {
            编辑框_名字->set_content(name);
            编辑框_编号->set_content(number);
            透明_编号->set_caption(number);
            透明_名称->set_caption(name);
            break;
        }
        记录集1.MoveNext();
    }
    记录集1.Close();
}

void 窗口_修改餐座::按钮1_clicked()
{
    // Shown only: the modify command stores no picture.
    通用对话框1.Open();
    if (const std::optional<QByteArray> picture = ReadPictureFile(通用对话框1.file_name()))
        图片框_操作图片->set_picture(*picture);
}

// Empty input ends the press without a message, before the table is touched. The table is opened
// here because save_chosen_row starts its scan on a recordset that is already open and at its
// first row.
void 窗口_修改餐座::按钮2_clicked()
{
    const QString name = 编辑框_名字->content();
    const QString number = 编辑框_编号->content();
    if (name.isEmpty() || number.isEmpty()) return;
    if (记录集1.Open(QStringLiteral("座子"), 2) != 1) return;
    // The board's group of this press alone; the board keeps its own copy.
    ImageGroup group = CreateImageGroup(100, 100);
    switch (save_chosen_row(name, number)) {
    case Outcome::NoRow:
        return;
    case Outcome::Taken:
        MessageBox(QStringLiteral("对不起编号重复或者名称不能重复"));
        return;
    case Outcome::NotSaved:
        MessageBox(QStringLiteral("对不起修改失败"));
        记录集1.Close();
        return;
    case Outcome::Saved:
        // The dining table now goes by its new number, so a second press finds it again.
        selected_seat_no = number;
        MessageBox(QStringLiteral("修改成功"));
        rebuild_seat_board(group);
        return;
    }
}

// Works in two passes: the first scans all rows for the chosen one and for clashes, the second
// goes back to the chosen row and writes. Returning before commit() leaves the transaction
// uncommitted, so a refused rename of the order table does not leave the row with its new number.
// The numbers are compared exactly before the rename, so changing "a1" to "A1" still reaches
// rename_order_table, which has its own way for a change of letter case.
窗口_修改餐座::Outcome 窗口_修改餐座::save_chosen_row(const QString& name, const QString& number)
{
    Transaction transaction(数据库连接1);
    // The chosen row is the first with the chosen number; no other row may have the name or the number.
    const int rows = 记录集1.record_count();
    // -1 means not found yet. Only the first match is exempt from the clash test, so keeping a
    // table's own name or number is allowed. With two rows numbered "5" and the number left at
    // "5", the first becomes the chosen row and the second sets taken.
    int chosen = -1;
    bool taken = false;
    for (int i = 0; i < rows; ++i) {
        QString row_name;
        QString row_number;
        记录集1.ReadTextField(1, row_name);
        记录集1.ReadTextField(2, row_number);
        if (chosen < 0 && row_number == selected_seat_no) chosen = i;
        else if (seat_clashes(name, number, row_name, row_number)) taken = true;
        记录集1.MoveNext();
    }
    if (chosen < 0) return Outcome::NoRow;
    if (taken) return Outcome::Taken;
    // The scan has moved the recordset past the last row, so it is opened again to start from the
    // first. With chosen = 2, two MoveNext calls then lead to the third row, the one to be
    // written.
    if (!transaction.active() || 记录集1.Open(QStringLiteral("座子"), 2) != 1) return Outcome::NotSaved;
    for (int i = 0; i < chosen; ++i) 记录集1.MoveNext();

    const int name_written = 记录集1.WriteTextField(1, name);
    const int number_written = 记录集1.WriteTextField(2, number);
    if (name_written != 1 || number_written != 1 || 记录集1.Update() != 1) return Outcome::NotSaved;
    // The order goes with the dining table to its new number, in the same transaction as the row.
    if (number != selected_seat_no && !rename_order_table(数据库连接1, selected_seat_no, number))
        return Outcome::NotSaved;
    return transaction.commit() ? Outcome::Saved : Outcome::NotSaved;
}

// Does nothing when the main window is not open. The recordset is closed and reopened so that the
// board is filled from the rows as they are after the commit, beginning with the first.
void 窗口_修改餐座::rebuild_seat_board(ImageGroup& group)
{
    auto* main = Window::find<窗口_餐饮管理>();
    if (main == nullptr) return;
    记录集1.Close();
    if (记录集1.Open(QStringLiteral("座子"), 2) != 1) return;
    main->refill_board(记录集1, group, true);
}
