/*
 * Lists the dishes, shows the details of the selected one and opens the windows that add, modify
 * and categorise. Two shared names carry the user's choice: selecting an item sets
 * selected_dish_name, which the details and the delete command use, while a right click sets
 * context_dish_name, which the modify window reads. Both hold an item's caption, which is the
 * dish's key in 菜谱, so each operation reopens the table and searches for that name.
 */
#include "窗口_菜品管理.h"

#include "app/program_values.h"
#include "dialogs.h"
#include "dish_list.h"
#include "files.h"
#include "窗口_分类设置.h"
#include "窗口_菜品修改.h"
#include "窗口_菜品添加.h"

namespace {

GraphicButton* icon_button(QWidget* parent, QRect place, const QString& asset)
{
    return new GraphicButton(parent, place, asset_bytes(asset + "_normal.gif"), asset_bytes(asset + "_highlight.gif"));
}

} // namespace

窗口_菜品管理::窗口_菜品管理() : Window(QPoint(50, 50), QSize(888, 546), QStringLiteral("禾砚菜品管理"))
{
    菜单 = add_menu(QStringLiteral("菜单"));
    菜单项_添加菜品 = add_menu_item(菜单, QStringLiteral("添加菜品"), [this] { open_add_dish_window(); });
    菜单项_删除菜品 = add_menu_item(菜单, QStringLiteral("删除菜品"), [this] { 菜单项_删除菜品_clicked(); });
    菜单项_修改菜品 = add_menu_item(菜单, QStringLiteral("修改菜品"), [this] { 菜单项_修改菜品_clicked(); });

    QWidget* window = client();
    超级列表框1 = new ListView(window, QRect(-6, 103, 470, 386), ListView::kPictureView0);
    图片框1 = new PictureBox(window, QRect(656, 216, 120, 100));
    分组框1 = new GroupBox(window, QRect(464, 104, 416, 394), QStringLiteral("菜品基本属性"));
    图片框_菜图 = new PictureBox(分组框1, QRect(126, 45, 168, 168));
    透明标签1 = new TransparentLabel(分组框1, QRect(93, 217, 66, 184),
                                     QStringLiteral("菜品名称；\r\n\r\n\r\n菜品价格；\r\n\r\n\r\n菜品类型；"), Qt::black, true);
    透明_名称 = new TransparentLabel(分组框1, QRect(171, 218, 100, 16));
    透明_价格 = new TransparentLabel(分组框1, QRect(170, 251, 100, 16));
    透明_类型 = new TransparentLabel(分组框1, QRect(172, 288, 100, 16));
    stack_top_first({透明_类型, 透明_价格, 透明_名称, 透明标签1, 图片框_菜图});

    HeaderRow row;
    // The box starts 25 pixels above the window's edge and is 128 tall, so it ends at y 103, where
    // the dish list begins.
    row.box = QRect(0, -25, 896, 128);
    row.banner = QStringLiteral("header_banner_tall.gif");
    row.close_at = QPoint(860, 28);
    row.maximise_at = QPoint(829, 28);
    row.minimise_at = QPoint(800, 32);
    const Header header = build_header(*this, row);
    图片框_头部 = header.box;
    图形_关闭 = header.close;
    图形_关闭1 = header.maximise;
    图形_关闭6 = header.minimise;
    // The icons are children of the header box, so their positions count from its corner and they
    // are stacked with the header's buttons, apart from the window's own controls.
    图形按钮1 = icon_button(图片框_头部, QRect(139, 33, 80, 84), QStringLiteral("teacup_icon_image"));
    图形按钮2 = icon_button(图片框_头部, QRect(275, 32, 85, 84), QStringLiteral("teapot_icon_image"));
    stack_top_first({图形按钮2, 图形按钮1, 图形_关闭6, 图形_关闭1, 图形_关闭});

    状态条1 = new StatusBar(window, QRect(0, 504, 888, 20));
    stack_top_first({状态条1, 图片框_头部, 分组框1, 图片框1, 超级列表框1});

    connect(超级列表框1, &ListView::item_selected, this, &窗口_菜品管理::超级列表框1_item_selected);
    connect(超级列表框1, &ListView::right_clicked, this, &窗口_菜品管理::超级列表框1_right_clicked);
    connect(图形按钮1, &GraphicButton::clicked, this, [] { Window::Load<窗口_菜品添加>(); });
    connect(图形按钮2, &GraphicButton::clicked, this, [] { Window::Load<窗口_分类设置>(); });
}

void 窗口_菜品管理::created()
{
    ImageGroup group;
    // The list is still empty and nothing is connected yet, hence no clearing but a connect.
    rebuild_dish_list(超级列表框1, 数据库连接1, 记录集1, group, {.clear_first = false, .connect_first = true});
}

// Opening the table afresh matters to the callers: move_to_dish searches from the current row
// onward and would miss a dish lying before it.
bool 窗口_菜品管理::open_dish_table()
{
    if (数据库连接1.Open(db_path, QString()) != 1) return false;
    记录集1.SetConnection(数据库连接1);
    return 记录集1.Open(QStringLiteral("菜谱"), 2) == 1;
}

void 窗口_菜品管理::超级列表框1_item_selected()
{
    // The caption is the stored name unchanged, so it can serve as the search key below.
    selected_dish_name = 超级列表框1->GetItemText(超级列表框1->current_index());
    if (!open_dish_table()) return;
    透明_名称->set_caption(selected_dish_name);
    if (!move_to_dish(记录集1, selected_dish_name)) return;
    QByteArray picture;
    QString price;
    QString type;
    记录集1.ReadBytesField(0, picture);
    记录集1.ReadTextField(2, price);
    记录集1.ReadTextField(4, type);
    // The unit is added for display only: a stored price of 18 shows as 18元.
    透明_价格->set_caption(price + QStringLiteral("元"));
    图片框_菜图->set_picture(picture);
    透明_类型->set_caption(type);
    记录集1.Close();
}

void 窗口_菜品管理::超级列表框1_right_clicked()
{
    // Recorded before the menu shows, so that its commands see this dish.
    context_dish_name = 超级列表框1->GetItemText(超级列表框1->current_index());
    PopupMenu(菜单);
}

void 窗口_菜品管理::open_add_dish_window()
{
    Window::Load<窗口_菜品添加>();
}

void 窗口_菜品管理::菜单项_删除菜品_clicked()
{
    // The row is found before the question is asked, so a dish that is no longer stored brings up
    // no prompt, and the right row is already current when the user confirms.
    if (!open_dish_table() || !move_to_dish(记录集1, selected_dish_name)) return;
    if (MessageBox("是否确认删除此[" + selected_dish_name + "]吗", MB_OKCANCEL) != IDOK) return;
    // Delete(1) removes the current row, the one where move_to_dish stopped; the position must not
    // change between the two calls.
    if (记录集1.Delete(1) != 1) return;
    MessageBox(QStringLiteral("删除成功"));
    // The rebuild reconnects and opens this same recordset, so it is released first.
    记录集1.Close();
    ImageGroup group;
    // Clearing and refilling renumbers the items, so that each item's index again matches its
    // picture's place in the new group.
    rebuild_dish_list(超级列表框1, 数据库连接1, 记录集1, group, {.clear_first = true, .connect_first = true});
}

void 窗口_菜品管理::菜单项_修改菜品_clicked()
{
    // The modify window looks its dish up by this name while opening, so without a name there is
    // nothing for it to load.
    if (!context_dish_name.isEmpty()) Window::Load<窗口_菜品修改>();
}
