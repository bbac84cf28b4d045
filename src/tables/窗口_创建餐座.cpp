/*
 * Adds dining tables to 座子, and the labels beside the picture repeat the name and number as they
 * are typed. A press on the create button opens the database, checks the input and hands over to
 * add_dining_table, which refuses clashes, stores the row with its order table, and then puts an
 * item on the main window's board. new_seat_image_group is shared with the rest of the program; it
 * is created with the window and gets its pictures afresh for each added item.
 */
#include "窗口_创建餐座.h"

#include "app/program_values.h"
#include "app/窗口_餐饮管理.h"
#include "files.h"
#include "order_table.h"

窗口_创建餐座::窗口_创建餐座() : Window(QPoint(50, 50), QSize(475, 338), QStringLiteral("禾砚创建餐座"))
{
    QWidget* window = client();
    // The panel is the window's background: it spans x from -11 to 997 and y from -120 to 344,
    // which covers the whole 475 by 338 window. It therefore has to stay last in the stacking list
    // below, or it would hide the controls.
    图片框2 = new PictureBox(window, QRect(-11, -120, 1008, 464), asset_bytes(QStringLiteral("white_panel.png")),
                             PictureBox::Fit::Stretched);
    透明标签4 = new TransparentLabel(图片框2, QRect(8, 8, 111, 16), QStringLiteral("禾砚餐厅管理系统"), Qt::white);
    透明标签4->setFont(title_font());
    图片框_操作图片 = new PictureBox(window, QRect(10, 31, 192, 200), asset_bytes(QStringLiteral("seat_picture_default.jpg")),
                                     PictureBox::Fit::Stretched);
    按钮1 = new Button(window, QRect(32, 237, 112, 24), QStringLiteral("更换图片"));
    透明标签1 = new TransparentLabel(window, QRect(17, 281, 64, 136),
                                     QStringLiteral("餐座名称；\r\n\r\n\r\n餐座编号；\r\n"), Qt::black, true);
    透明_名称 = new TransparentLabel(window, QRect(81, 271, 100, 32), QStringLiteral("无"));
    透明_编号 = new TransparentLabel(window, QRect(81, 308, 100, 32), QStringLiteral("无"));
    透明标签2 = new TransparentLabel(window, QRect(222, 61, 100, 100),
                                     QStringLiteral("设置餐座子名称；\r\n\r\n\r\n设置餐座子编号；"), Qt::black, true);
    编辑框_编号 = new EditBox(window, QRect(321, 93, 120, 24));
    按钮2 = new Button(window, QRect(303, 197, 145, 40), QStringLiteral("创建"));
    编辑框_名字 = new EditBox(window, QRect(319, 53, 120, 24));

    HeaderRow row;
    row.box = QRect(-413, -26, 1040, 48);
    row.banner = QStringLiteral("header_banner_tall.gif");
    row.title = QStringLiteral("窗口_创建餐座");
    row.title_place = QRect(3, 3, 111, 16);
    row.close_at = QPoint(860, 26);
    row.maximise_at = QPoint(829, 25);
    row.minimise_at = QPoint(800, 32);
    const Header header = build_header(*this, row);
    图片框_头部 = header.box;
    透明_标题 = header.title;
    图形_关闭 = header.close;
    图形_关闭1 = header.maximise;
    图形_关闭6 = header.minimise;
    stack_top_first({图形_关闭6, 图形_关闭1, 图形_关闭});
    stack_top_first({透明_标题, 编辑框_名字, 按钮2, 编辑框_编号, 透明标签2, 透明_编号, 透明_名称, 透明标签1, 按钮1,
                     图片框_操作图片, 图片框_头部, 图片框2});

    connect(编辑框_编号, &EditBox::content_changed, this, &窗口_创建餐座::编辑框_编号_content_changed);
    connect(编辑框_名字, &EditBox::content_changed, this, &窗口_创建餐座::编辑框_名字_content_changed);
    connect(按钮1, &Button::clicked, this, &窗口_创建餐座::按钮1_clicked);
    connect(按钮2, &Button::clicked, this, &窗口_创建餐座::按钮2_clicked);
}

// The group exists before the first press, because add_dining_table only replaces its pictures and
// does not create it.
void 窗口_创建餐座::created()
{
    new_seat_image_group = CreateImageGroup(100, 100);
}

void 窗口_创建餐座::编辑框_编号_content_changed()
{
    透明_编号->set_caption(编辑框_编号->content());
}

void 窗口_创建餐座::编辑框_名字_content_changed()
{
    透明_名称->set_caption(编辑框_名字->content());
}

void 窗口_创建餐座::按钮1_clicked()
{
    通用对话框1.Open();
    // A file over the size limit has been refused with its message; the box keeps its picture.
    if (const std::optional<QByteArray> picture = ReadPictureFile(通用对话框1.file_name()))
        图片框_操作图片->set_picture(*picture);
}

void 窗口_创建餐座::按钮2_clicked()
{
    // The connection comes before the inputs: without a database nothing is examined.
    if (数据库连接1.Open(db_path, QString()) != 1) {
        if (数据库连接1.Open(db_path, QString()) == 0) MessageBox(QStringLiteral("添加失败原因数据库连接失败"));
        return;
    }
    const QString name = 编辑框_名字->content();
    const QString number = 编辑框_编号->content();
    if (name.isEmpty() || number.isEmpty()) {
        // At least one of the two is empty here, so a number that is present means the name is
        // missing. Name "" with number "5" gives 座子名字不能为空; both empty gives 不能为空.
        if (!number.isEmpty()) MessageBox(QStringLiteral("座子名字不能为空"));
        else if (!name.isEmpty()) MessageBox(QStringLiteral("座子编号不能为空"));
        else MessageBox(QStringLiteral("不能为空"));
        return;
    }
    add_dining_table(name, number);
    // Runs after a refused or failed add as well, since add_dining_table returns no result.
    if (auto* main = Window::find<窗口_餐饮管理>()) main->update_seat_count();
}

// Expects 数据库连接1 to be open and both texts to be filled. The duplicate scan ends before anything
// is written, so a clash leaves the database as it was.
void 窗口_创建餐座::add_dining_table(const QString& name, const QString& number)
{
    记录集1.SetConnection(数据库连接1);
    if (记录集1.Open(QStringLiteral("座子"), 2) != 1) {
        MessageBox(QStringLiteral("表不存在打开失败"));
        return;
    }
    const int rows = 记录集1.record_count();
    // Taken before the new row is added. It affects only the wording: the first dining table gets
    // 添加成功1 or 添加失败1, later ones the text without the 1.
    const bool first_table = rows == 0;
    for (int i = 0; i < rows; ++i) {
        QString row_name;
        QString row_number;
        记录集1.ReadTextField(1, row_name);
        记录集1.ReadTextField(2, row_number);
        if (seat_clashes(name, number, row_name, row_number)) {
            MessageBox(QStringLiteral("对不起编号重复或者名称不能重复"));
            return;
        }
        记录集1.MoveNext();
    }

    // Read once, so that the stored row and the board item get the same bytes.
    const QByteArray picture = 图片框_操作图片->picture();
    // The row and its order table are one transaction, committed before any message: a dining
    // table is never stored without the order table it needs, however the program ends.
    OrderTableMade order_table = OrderTableMade::Failed;
    bool saved = false;
    {
        // The inner block ends the transaction object's life before the first message box, which
        // can wait for the user for any length of time.
        Transaction transaction(数据库连接1);
        记录集1.AddNew();
        const int picture_written = 记录集1.WriteBytesField(0, picture);
        const int name_written = 记录集1.WriteTextField(1, name);
        const int number_written = 记录集1.WriteTextField(2, number);
        // The && chain stops at the first failure, so the order table is created only after the
        // row has been written. On such a failure order_table stays Failed and saved stays false.
        if (transaction.active() && picture_written == 1 && name_written == 1 && number_written == 1
            && 记录集1.Update() == 1) {
            order_table = create_order_table(数据库连接1, number);
            // A name already taken leaves the dining table to be stored alone.
            saved = order_table != OrderTableMade::Failed && transaction.commit();
        }
    }
    if (!saved) {
        MessageBox(first_table ? QStringLiteral("添加失败1 ") : QStringLiteral("添加失败 "));
        return;
    }
    MessageBox(first_table ? QStringLiteral("添加成功1") : QStringLiteral("添加成功"));

    // Without a main window the dining table is still stored; it just gets no board item now.
    if (auto* main = Window::find<窗口_餐饮管理>()) {
        // The group starts from the pictures the board shows, so that the items already on it
        // keep their image indexes and their own pictures; the new picture goes after them.
        new_seat_image_group.pictures = main->超级列表框_菜单->image_group().pictures;
        main->add_seat_item(new_seat_image_group, picture, name, number);
    }
    记录集1.Close();
    // Failed cannot get this far, because it leaves saved false. What remains is Made, or
    // NameTaken, where the row was stored but no new order table was created; the second message
    // tells the user so.
    MessageBox(order_table == OrderTableMade::Made ? QStringLiteral("创建成功") : QStringLiteral("有一些错误。错误（250）"));
}
