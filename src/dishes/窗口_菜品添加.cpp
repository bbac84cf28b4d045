/*
 * Gathers a dish's name, price, type, category and picture and stores them as a new row of 菜谱,
 * provided that no stored dish has the same name. created() fills the category box from 分类设置 and
 * sets the starting choices. A press of the button checks that everything is filled in, connects,
 * and hands the open table to add_dish_row, which searches for the name before it writes. The dish
 * list is rebuilt at the end of the press even when nothing was stored.
 */
#include "窗口_菜品添加.h"

#include "app/program_values.h"
#include "dish_list.h"
#include "窗口_分类设置.h"

namespace {

const QString kDishTable = QStringLiteral("菜谱");

// The message for the given emptiness of name, price and type; empty where none is shown
// (then the picture or the category is what is missing).
QString incomplete_message(bool name_empty, bool price_empty, bool type_empty)
{
    // Tested first, so that a missing name and price together get the general message: (true,
    // true, false) gives "不能为空", though the name's own test would match if it stood alone.
    if (name_empty && price_empty) return QStringLiteral("不能为空");
    if (name_empty && !type_empty) return QStringLiteral("名称不能为空");
    if (price_empty && !type_empty) return QStringLiteral("价格不能为空");
    // Reached with both name and price filled, as in (false, false, true), this names the type as
    // the one thing missing.
    if (type_empty && !name_empty && !price_empty) return QStringLiteral("类型不能为空");
    return {};
}

} // namespace

窗口_菜品添加::窗口_菜品添加() : Window(QPoint(50, 50), QSize(481, 312), QStringLiteral("禾砚添加菜品"))
{
    QWidget* window = client();
    图片框_菜品图片 = new PictureBox(window, QRect(11, 71, 120, 100));
    透明标签1 = new TransparentLabel(window, QRect(32, 30, 64, 40), QStringLiteral("菜品图片"));
    透明标签2 = new TransparentLabel(window, QRect(14, 222, 64, 168),
                                     QStringLiteral("菜品名称；\r\n\r\n\r\n菜品价格；\r\n\r\n\r\n菜品类型；"), Qt::black, true);
    按钮1 = new Button(window, QRect(16, 182, 112, 24), QStringLiteral("上传菜品图片"));
    透明_名称 = new TransparentLabel(window, QRect(88, 217, 96, 24));
    透明_价格 = new TransparentLabel(window, QRect(90, 254, 96, 24));
    透明_类型 = new TransparentLabel(window, QRect(92, 288, 96, 24));
    透明标签6 = new TransparentLabel(
        window, QRect(302, 54, 64, 168),
        QStringLiteral("菜品名称；\r\n\r\n\r\n菜品价格；\r\n\r\n\r\n菜品类型；\r\n\r\n\r\n\r\n菜品分类；"), Qt::black,
        true);
    编辑框_名称 = new EditBox(window, QRect(376, 53, 80, 20));
    编辑框_价格 = new EditBox(window, QRect(376, 86, 80, 20));
    组合框_类型 = new ComboBox(window, QRect(369, 120, 100, 20),
                               {QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大")});
    按钮2 = new Button(window, QRect(216, 230, 144, 48), QStringLiteral("添加"));
    QFont large = 按钮2->font();
    large.setPixelSize(24);
    按钮2->setFont(large);
    组合框_分类 = new ComboBox(window, QRect(370, 169, 102, 20));
    // This label works as a link: pressing it opens the category window, through the last
    // connection made below.
    透明标签3 = new TransparentLabel(window, QRect(411, 149, 48, 20), QStringLiteral("设置分类"), Qt::blue, true);
    画板1 = new Canvas(window, QRect(144, 112, 88, 104));

    const Header header = build_header(*this, wide_strip_header(-509, QStringLiteral("窗口_菜品添加")));
    图片框1 = header.box;
    透明标签5 = header.title;
    图形_关闭 = header.close;
    图形_关闭1 = header.maximise;
    图形_关闭6 = header.minimise;
    透明标签4 = new TransparentLabel(图片框1, QRect(8, 8, 100, 16), QStringLiteral("窗口_点餐系统"), Qt::white);
    透明标签4->setFont(title_font());
    stack_top_first({透明标签4, 图形_关闭6, 图形_关闭1, 图形_关闭});
    stack_top_first({透明标签5, 图片框1, 画板1, 透明标签3, 组合框_分类, 按钮2, 组合框_类型, 编辑框_价格, 编辑框_名称,
                     透明标签6, 透明_类型, 透明_价格, 透明_名称, 按钮1, 透明标签2, 透明标签1, 图片框_菜品图片});

    connect(按钮1, &Button::clicked, this, [this] { pick_dish_picture(通用对话框1, *画板1, *图片框_菜品图片); });
    connect(按钮2, &Button::clicked, this, &窗口_菜品添加::按钮2_clicked);
    // The labels on the left preview the dish while it is being entered.
    connect(编辑框_名称, &EditBox::content_changed, this, [this] { 透明_名称->set_caption(编辑框_名称->content()); });
    connect(编辑框_价格, &EditBox::content_changed, this, [this] { 透明_价格->set_caption(编辑框_价格->content()); });
    // 透明_类型 follows the category box, not the type box.
    connect(组合框_分类, &ComboBox::selection_changed, this, [this] { 透明_类型->set_caption(组合框_分类->content()); });
    connect(透明标签3, &TransparentLabel::left_button_down, this, [] { Window::Load<窗口_分类设置>(); });
}

void 窗口_菜品添加::created()
{
    // Indexes count from 0, so 1 starts the form on "中".
    组合框_类型->set_current_index(1);
    if (数据库连接1.Open(db_path, QString()) == 1) {
        记录集1.SetConnection(数据库连接1);
        if (记录集1.Open(QStringLiteral("分类设置"), 2) == 1) {
            const int rows = 记录集1.record_count();
            for (int i = 0; i < rows; ++i) {
                QString category;
                记录集1.ReadTextField(1, category);
                组合框_分类->AddItem(category, 0);
                记录集1.MoveNext();
            }
            记录集1.Close();
            // The second category in table order, as the form has always offered.
            组合框_分类->set_current_index(1);
        }
    }
    // Set directly and outside the tests, so that the label agrees with the box from the start,
    // even when the categories could not be read and the box is empty.
    透明_类型->set_caption(组合框_分类->content());
}

void 窗口_菜品添加::按钮2_clicked()
{
    const bool name_empty = 编辑框_名称->content().isEmpty();
    const bool price_empty = 编辑框_价格->content().isEmpty();
    const bool type_empty = 组合框_类型->content().isEmpty();
    const bool complete = !name_empty && !price_empty && !type_empty && !图片框_菜品图片->picture().isEmpty()
                          && !组合框_分类->content().isEmpty();
    if (!complete) {
        const QString message = incomplete_message(name_empty, price_empty, type_empty);
        if (!message.isEmpty()) MessageBox(message);
    } else if (数据库连接1.Open(db_path, QString()) == 1) {
        记录集1.SetConnection(数据库连接1);
        // The row count is taken before the new row goes in. At 0 this is the first dish, and its
        // success text differs from the usual one by a trailing space.
        if (记录集1.Open(kDishTable, 2) == 1)
            add_dish_row(记录集1.record_count() == 0 ? QStringLiteral("添加成功 ") : QStringLiteral("添加成功"));
    }
    // An incomplete form gets here without having connected, so the rebuild makes its own
    // connection.
    ImageGroup group;
    rebuild_dish_list(open_dish_list(), 数据库连接1, 记录集1, group, {.clear_first = true, .connect_first = true});
}

// Expects 记录集1 open on the first row of 菜谱, and closes it on every way out, so that the caller's
// rebuild can open it again.
void 窗口_菜品添加::add_dish_row(const QString& success_text)
{
    const QString name = 编辑框_名称->content();
    const int rows = 记录集1.record_count();
    for (int i = 0; i < rows; ++i) {
        QString stored;
        记录集1.ReadTextField(1, stored);
        // The comparison is exact, so names that differ in case or by a space count as different
        // dishes. The check matters because other windows find a dish by its name alone and would
        // stop at the first of two equal ones.
        if (stored == name) {
            MessageBox(QStringLiteral("菜品名字不能重复"));
            记录集1.Close();
            return;
        }
        记录集1.MoveNext();
    }

    // AddNew begins the row, the writes fill it and Update stores it. The duplicate search has to
    // be over by now, since it moves through the same recordset.
    记录集1.AddNew();
    记录集1.WriteBytesField(0, 图片框_菜品图片->picture());
    // The && chain stops at the first refused text field, and the test below then skips Update, so
    // the unfinished row is not stored.
    const bool written = 记录集1.WriteTextField(1, name) == 1 && 记录集1.WriteTextField(2, 编辑框_价格->content()) == 1
                         && 记录集1.WriteTextField(4, 组合框_类型->content()) == 1
                         && 记录集1.WriteTextField(5, 组合框_分类->content()) == 1;
    // A row the database refused is a failure too, not a success.
    if (!written || 记录集1.Update() != 1) {
        MessageBox(QStringLiteral("添加失败"));
        记录集1.Close();
        return;
    }
    记录集1.Close();
    if (记录集1.Open(kDishTable, 2) == 1) {
        // The new dish is in the list while the message is up.
        ImageGroup group;
        // The caller has just connected, so this rebuild only needs to reopen the table.
        rebuild_dish_list(open_dish_list(), 数据库连接1, 记录集1, group, {.clear_first = true, .connect_first = false});
        MessageBox(success_text);
    }
    记录集1.Close();
}
