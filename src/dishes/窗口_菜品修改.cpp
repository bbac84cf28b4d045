/*
 * Edits one row of 菜谱, found by the name in context_dish_name, which has to be set before this
 * window is loaded. created() copies the row into the inputs and leaves the connection open; the
 * button then reopens the table, looks the row up by the same name and writes the inputs over it.
 * The dish list is rebuilt afterwards, whether or not the save worked.
 */
#include "窗口_菜品修改.h"

#include "app/program_values.h"
#include "dish_list.h"

namespace {

const QString kDishTable = QStringLiteral("菜谱");

QStringList dish_types()
{
    return {QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大")};
}

} // namespace

窗口_菜品修改::窗口_菜品修改() : Window(QPoint(50, 50), QSize(481, 312), QStringLiteral("禾砚修改菜品"))
{
    QWidget* window = client();
    图片框_菜品图片 = new PictureBox(window, QRect(11, 41, 120, 100));
    透明标签1 = new TransparentLabel(window, QRect(32, 0, 64, 40), QStringLiteral("菜品图片"));
    透明标签2 = new TransparentLabel(window, QRect(14, 192, 64, 168),
                                     QStringLiteral("菜品名称；\r\n\r\n\r\n菜品价格；\r\n\r\n\r\n菜品类型；"), Qt::black, true);
    按钮1 = new Button(window, QRect(16, 152, 112, 24), QStringLiteral("上传菜品图片"));
    透明_名称 = new TransparentLabel(window, QRect(88, 187, 96, 24));
    透明_价格 = new TransparentLabel(window, QRect(90, 224, 96, 24));
    透明_类型 = new TransparentLabel(window, QRect(92, 258, 96, 24));
    // One label holds all four captions, and the line breaks between them space them to sit beside
    // the inputs at y 38, 71, 105 and 140. Moving an input means adjusting the breaks too.
    透明标签6 = new TransparentLabel(
        window, QRect(322, 39, 64, 168),
        QStringLiteral("菜品名称；\r\n\r\n\r\n菜品价格；\r\n\r\n\r\n菜品类型；\r\n\r\n\r\n菜品分类"), Qt::black, true);
    编辑框_名称 = new EditBox(window, QRect(388, 38, 80, 20));
    编辑框_价格 = new EditBox(window, QRect(388, 71, 80, 20));
    组合框_类型 = new ComboBox(window, QRect(381, 105, 100, 20), dish_types());
    按钮2 = new Button(window, QRect(179, 248, 144, 48), QStringLiteral("修改"));
    // font() returns a copy, so the new size has no effect until setFont hands it back.
    QFont large = 按钮2->font();
    large.setPixelSize(24);
    按钮2->setFont(large);
    组合框_类型1 = new ComboBox(window, QRect(380, 140, 100, 20), dish_types());
    画板1 = new Canvas(window, QRect(136, 80, 120, 100));

    const Header header = build_header(*this, wide_strip_header(-510, QStringLiteral("窗口_菜品修改")));
    图片框1 = header.box;
    透明标签4 = header.title;
    图形_关闭 = header.close;
    图形_关闭1 = header.maximise;
    图形_关闭6 = header.minimise;
    透明标签3 = new TransparentLabel(图片框1, QRect(135, 44, 100, 16), QStringLiteral("窗口_点餐系统"), Qt::white);
    透明标签3->setFont(title_font());
    stack_top_first({透明标签3, 图形_关闭6, 图形_关闭1, 图形_关闭});
    stack_top_first({透明标签4, 图片框1, 画板1, 组合框_类型1, 按钮2, 组合框_类型, 编辑框_价格, 编辑框_名称, 透明标签6,
                     透明_类型, 透明_价格, 透明_名称, 按钮1, 透明标签2, 透明标签1, 图片框_菜品图片});

    connect(按钮1, &Button::clicked, this, [this] { pick_dish_picture(通用对话框1, *画板1, *图片框_菜品图片); });
    connect(按钮2, &Button::clicked, this, &窗口_菜品修改::按钮2_clicked);
}

void 窗口_菜品修改::created()
{
    if (数据库连接1.Open(db_path, QString()) != 1) return;
    记录集1.SetConnection(数据库连接1);
    if (记录集1.Open(kDishTable, 2) != 1) return;
    // The search leaves the matching row current, and the reads below rely on that: column 0 is
    // the picture, 2 the price and 4 the type. Column 1 needs no read, since it equals
    // context_dish_name.
    if (move_to_dish(记录集1, context_dish_name)) {
        QByteArray picture;
        QString price;
        QString type;
        记录集1.ReadBytesField(0, picture);
        记录集1.ReadTextField(2, price);
        记录集1.ReadTextField(4, type);
        编辑框_名称->set_content(context_dish_name);
        编辑框_价格->set_content(price);
        组合框_类型->set_content(type);
        图片框_菜品图片->set_picture(picture);
    }
    记录集1.Close();
}

void 窗口_菜品修改::按钮2_clicked()
{
    // The save uses the connection made when the window opened.
    if (记录集1.Open(kDishTable, 2) == 1 && move_to_dish(记录集1, context_dish_name)) save_current_row();
    // Closed on the failing paths as well, because the rebuild below opens this same recordset for
    // its own walk.
    记录集1.Close();
    // With the dish-management window closed, open_dish_list() gives null and the rebuild does
    // nothing.
    rebuild_dish_list(open_dish_list(), 数据库连接1, 记录集1, modify_image_group,
                      {.clear_first = true, .connect_first = false});
}

void 窗口_菜品修改::save_current_row()
{
    // A successful write returns 1, so four good ones add up to 4 and a smaller or different sum
    // means a failure. Unlike &&, the + runs all four writes even after one has failed. Their
    // order does not matter, as each goes to its own column.
    const int written = 记录集1.WriteBytesField(0, 图片框_菜品图片->picture())
                        + 记录集1.WriteTextField(1, 编辑框_名称->content())
                        + 记录集1.WriteTextField(2, 编辑框_价格->content())
                        + 记录集1.WriteTextField(4, 组合框_类型->content());
    // A row is saved whole or not at all: a partly written dish would be stored without a word.
    if (written == 4 && 记录集1.Update() == 1)
        MessageBox(QStringLiteral("修改成功"));
    else
        MessageBox(QStringLiteral("修改失败"));
}
