/*
 * Lays out the main window, shows the rows of 座子 as captioned pictures on a board and opens the
 * other windows from menus and buttons. The constructor only builds controls; created opens the
 * database and fills the board. The captions double as data: the search and the right click read
 * names and numbers back out of them, so a change to seat_caption's format affects both. A search
 * that finds its table sets board_filtered, and the list event uses that flag to bring all rows
 * back. 记录集1 is shared by these steps and starts a walk afresh with each Open.
 */
#include "窗口_餐饮管理.h"

#include "dialogs.h"
#include "files.h"
#include "program_values.h"
#include "seat_board.h"
#include "text.h"
#include "dishes/窗口_菜品管理.h"
#include "ordering/窗口_点餐系统.h"
#include "ordering/窗口_设置.h"
#include "staff/窗口_员工信息.h"
#include "tables/delete_dining_table.h"
#include "tables/窗口_创建餐座.h"

namespace {

const QString kAboutText = QStringLiteral(
    "禾砚餐厅管理系统是由禾砚软件开发工作室开发\r\n"
    "和出品一款餐厅管理系统，系统集成，菜单系统\r\n"
    "点餐系统，菜单分类管理 ，员工管理系统（正在\r\n"
    "开发）会员管理（预开发），你所看对本软件非\r\n"
    "最终版本，我们会尽快开发最终版本，如 定制\r\n"
    "脚本，定制软件，请联系13000000000（软件\r\n"
    "问题可联系）\r\n"
    "\r\n"
    "感谢您使用");

// Every column of 座子, read with the row ids in one pass: a board shows every row.
constexpr std::initializer_list<int> kSeatColumns = {0, 1, 2};

// Wraps Window::Load in a function without parameters or result, so the same form fits menu items
// and clicked signals.
template <class Target>
void open_window()
{
    Window::Load<Target>();
}

// Loads two pictures by one base name: "cup_icon_image" reads cup_icon_image_normal.gif and
// cup_icon_image_highlight.gif.
GraphicButton* icon_button(QWidget* parent, QRect place, const QString& asset)
{
    return new GraphicButton(parent, place, asset_bytes(asset + "_normal.gif"), asset_bytes(asset + "_highlight.gif"));
}

} // namespace

窗口_餐饮管理::窗口_餐饮管理()
    : Window(QPoint(50, 50), QSize(992, 581), QStringLiteral("禾砚餐饮店铺管理系统(测试版)"))
{
    菜单_客户管理 = add_menu(QStringLiteral("客户管理"));
    菜单项_新建餐座 = add_menu_item(菜单_客户管理, QStringLiteral("新建餐座"), open_window<窗口_创建餐座>);
    菜单项_删除餐座 = add_menu_item(菜单_客户管理, QStringLiteral("删除餐座"), [this] { delete_dining_table(*this); });
    // No action is bound to checkout.
    菜单项_客户结账 = 菜单_客户管理->addAction(QStringLiteral("客户结账"));
    菜单项_修改餐座 = add_menu_item(菜单_客户管理, QStringLiteral("修改餐座"), open_modify_window);
    菜单项_开始点餐 = add_menu_item(菜单_客户管理, QStringLiteral("开始点餐"), open_window<窗口_点餐系统>);
    菜单_订单管理 = add_menu(QStringLiteral("订单管理"));
    菜单项_菜品管理 = add_menu_item(菜单_订单管理, QStringLiteral("菜品管理"), open_window<窗口_菜品管理>);

    QWidget* window = client();
    图片框2 = new PictureBox(window, QRect(0, 57, 1008, 464), asset_bytes(QStringLiteral("white_panel.png")),
                             PictureBox::Fit::Stretched);
    状态条1 = new StatusBar(window, QRect(0, 443, 723, 20));
    状态条1->add_pane(320, QStringLiteral("欢迎使用"));
    // The list starts 13 pixels left of the client area and ends at -13 + 720 = 707, short of the
    // group boxes at 724.
    超级列表框_菜单 = new ListView(window, QRect(-13, 77, 720, 459), ListView::kPictureView1);

    分组框1 = new GroupBox(window, QRect(724, 83, 256, 100), QStringLiteral("查找餐座"));
    按钮1 = new Button(分组框1, QRect(183, 16, 57, 32), QStringLiteral("搜索"));
    编辑框_搜索 = new EditBox(分组框1, QRect(62, 18, 118, 25));
    透明标签1 = new TransparentLabel(分组框1, QRect(8, 15, 53, 32), QStringLiteral("餐座搜索"));
    单选框_名称搜索 = new RadioBox(分组框1, QRect(172, 60, 72, 24), QStringLiteral("名称搜索"));
    单选框_编号搜索 = new RadioBox(分组框1, QRect(78, 61, 72, 24), QStringLiteral("编号搜索"));
    透明标签2 = new TransparentLabel(分组框1, QRect(11, 55, 52, 32), QStringLiteral("搜索方式"));
    stack_top_first({透明标签2, 单选框_编号搜索, 单选框_名称搜索, 透明标签1, 编辑框_搜索, 按钮1});

    分组框2 = new GroupBox(window, QRect(724, 184, 260, 48), QStringLiteral("用餐数量"));
    透明标签3 = new TransparentLabel(分组框2, QRect(9, 10, 52, 32), QStringLiteral("当前数量；"));
    // A first caption only; update_seat_count replaces it when created runs.
    透明_当前数量 = new TransparentLabel(分组框2, QRect(78, 8, 144, 32), QStringLiteral("搜索方式"));

    HeaderRow row;
    row.box = QRect(0, -3, 992, 85);
    row.banner = QStringLiteral("header_banner_wide.gif");
    row.title = QStringLiteral("禾砚餐厅管理系统\r\n\r\n (测试版 非最终版)");
    row.title_place = QRect(4, 11, 247, 72);
    row.title_on_box = true;
    row.close_at = QPoint(963, 4);
    row.maximise_at = QPoint(932, 4);
    row.minimise_at = QPoint(903, 8);
    const Header header = build_header(*this, row);
    图片框1 = header.box;
    透明标签4 = header.title;
    透明标签4->setWordWrap(true);
    图形_关闭 = header.close;
    图形_关闭1 = header.maximise;
    图形_关闭6 = header.minimise;
    图形按钮2 = icon_button(图片框1, QRect(433, 0, 88, 91), QStringLiteral("roast_icon_image"));
    图形按钮3 = icon_button(图片框1, QRect(309, 3, 87, 81), QStringLiteral("burger_icon_image"));
    图形按钮4 = icon_button(图片框1, QRect(551, 0, 88, 91), QStringLiteral("people_icon_image"));
    图形_关闭2 = icon_button(图片框1, QRect(876, 6, 24, 24), QStringLiteral("settings_icon_image"));
    stack_top_first({图形_关闭2, 图形按钮4, 图形按钮3, 透明标签4, 图形_关闭6, 图形按钮2, 图形_关闭1, 图形_关闭});

    // Unlike the other icons, this one is a child of the client area, yet it overlaps 图片框1: it
    // spans y from -5 to 79, the box from -3 to 82. It therefore has to be stacked above the box.
    图形按钮1 = icon_button(window, QRect(178, -5, 89, 84), QStringLiteral("cup_icon_image"));
    透明标签5 = new TransparentLabel(图片框2, QRect(727, 183, 256, 128), kAboutText, Qt::black, true);
    stack_top_first({图形按钮1, 图片框1, 分组框2, 分组框1, 超级列表框_菜单, 状态条1, 图片框2});

    connect(图形按钮1, &GraphicButton::clicked, this, open_window<窗口_创建餐座>);
    connect(图形按钮2, &GraphicButton::clicked, this, open_window<窗口_点餐系统>);
    connect(图形按钮3, &GraphicButton::clicked, this, open_window<窗口_菜品管理>);
    connect(图形按钮4, &GraphicButton::clicked, this, open_window<窗口_员工信息>);
    connect(图形_关闭2, &GraphicButton::clicked, this, open_window<窗口_设置>);
    connect(按钮1, &Button::clicked, this, &窗口_餐饮管理::按钮1_clicked);
    connect(超级列表框_菜单, &ListView::right_clicked, this, &窗口_餐饮管理::超级列表框_菜单_right_clicked);
    connect(超级列表框_菜单, &ListView::list_event_4, this, &窗口_餐饮管理::超级列表框_菜单_list_event_4);
}

void 窗口_餐饮管理::created()
{
    board_filtered = 0;
    单选框_编号搜索->set_selected(true);
    db_path = GetRunDirectory() + QStringLiteral("/ffvbbvc.mdb");
    board_image_group = CreateImageGroup(100, 100);
    if (数据库连接1.Open(db_path, QString()) != 1) {
        MessageBox(QStringLiteral("数据库连接失败"));
    } else {
        // The recordset needs its connection before the first Open; the later opens in the search
        // and the list event rely on this one call.
        记录集1.SetConnection(数据库连接1);
        if (记录集1.Open(QStringLiteral("座子"), 2, kSeatColumns) != 1) MessageBox(QStringLiteral("表打开失败"));
        else refill_board(记录集1, board_image_group);
    }
    // Runs after a failed open too, so an empty board reads "无人" instead of the first caption.
    update_seat_count();
}

// Needed because created leaves 记录集1 open after the first fill.
void 窗口_餐饮管理::destroyed_step()
{
    记录集1.Close();
}

namespace {

struct SeatRow {
    QByteArray picture;
    QString name;
    QString number;
};

// Reads the current row without moving on; the caller advances the set. The picture is taken out
// of the row, so read it once per walk.
SeatRow read_seat_row(Recordset& seats)
{
    SeatRow row;
    // The walk's own copy moves to the board; nothing else reads it again.
    seats.TakeBytesField(0, row.picture);
    seats.ReadTextField(1, row.name);
    seats.ReadTextField(2, row.number);
    return row;
}

} // namespace

// Walks record_count() rows from where the set stands, so callers open it just before. The group
// is not emptied: if it already holds 3 pictures, the next rows get the indexes 3, 4 and so on,
// while the items start again at 0. With complete_rows_only, a row lacking a name or number is
// left out but still stepped over.
void 窗口_餐饮管理::refill_board(Recordset& seats, ImageGroup& group, bool complete_rows_only)
{
    超级列表框_菜单->Clear();
    bool added = false;
    const int rows = seats.record_count();
    const int shown_first = 超级列表框_菜单->items_shown_first(group.size, rows);
    for (int i = 0; i < rows; ++i) {
        SeatRow row = read_seat_row(seats);
        // As add_seat_item, but the group goes to the board once, after the walk: the board
        // keeps its own copy, and handing over a group that grows with every refill for every
        // row copied it whole each time.
        if (!complete_rows_only || (!row.name.isEmpty() && !row.number.isEmpty())) {
            // The pictures shown first are decoded while the walk reads the rest.
            if (超级列表框_菜单->GetItemCount() < shown_first) 超级列表框_菜单->decode_ahead(row.picture, group.size);
            // Has to follow decode_ahead, because the move gives the picture's bytes away.
            AddImageToGroup(group, std::move(row.picture));
            超级列表框_菜单->InsertItem(超级列表框_菜单->GetItemCount(), seat_caption(row.name, row.number),
                                        int(group.pictures.size()) - 1);
            added = true;
        }
        seats.MoveNext();
    }
    if (added) 超级列表框_菜单->set_image_group(group);
}

// Hands the whole group over for a single row, which suits the one hit of a search; refill_board
// does it once for all rows.
void 窗口_餐饮管理::add_seat_item(ImageGroup& group, const QByteArray& picture, const QString& name,
                                  const QString& number)
{
    AddImageToGroup(group, picture);
    超级列表框_菜单->set_image_group(group);
    超级列表框_菜单->InsertItem(超级列表框_菜单->GetItemCount(), seat_caption(name, number),
                                int(group.pictures.size()) - 1);
}

// With 5 items the label reads "5  客座", with none "无人".
void 窗口_餐饮管理::update_seat_count()
{
    const int items = 超级列表框_菜单->GetItemCount();
    透明_当前数量->set_caption(items == 0 ? QStringLiteral("无人") : ToText(items) + QStringLiteral("  客座"));
}

// Looks for a caption whose name or number equals the typed text in full, so "1" does not find
// "12". On a hit, the board is cleared and the row is read again from the table, which supplies
// the picture.
void 窗口_餐饮管理::按钮1_clicked()
{
    const QString wanted = 编辑框_搜索->content();
    QString marker;
    int column;
    if (!wanted.isEmpty() && 单选框_编号搜索->selected()) {
        marker = QStringLiteral("座子编号;");
        column = 2;
    } else if (!wanted.isEmpty() && 单选框_名称搜索->selected()) {
        marker = QStringLiteral("座子名称;");
        column = 1;
    } else {
        // Reached with an empty text or with neither radio box selected; in the latter case
        // nothing is reported.
        if (单选框_编号搜索->selected()) MessageBox(QStringLiteral("搜索编号不能为空"));
        else if (单选框_名称搜索->selected()) MessageBox(QStringLiteral("搜索名称不能为空"));
        return;
    }

    const int items = 超级列表框_菜单->GetItemCount();
    for (int k = 1; k <= items; ++k) {
        // k counts from 1 so that it can be compared with items, while the list counts from 0.
        const QString caption = 超级列表框_菜单->GetItemText(k - 1);
        // The text ends at the first bar after the marker, so a stored number "1|2" compares as
        // "1".
        if (text_between(caption, marker, QStringLiteral("|"), 0, false) != wanted) {
            if (k == items) MessageBox(QStringLiteral("没有查找此") + wanted + QStringLiteral(";编号"));
            continue;
        }
        // The board decides whether the table is found; the table supplies what is shown.
        if (记录集1.Open(QStringLiteral("座子"), 2) != 1) continue;
        超级列表框_菜单->Clear();
        const int rows = 记录集1.record_count();
        for (int i = 0; i < rows; ++i) {
            // Only the compared text is read row by row; the picture only for the row found.
            QString text;
            记录集1.ReadTextField(column, text);
            if (text == wanted) {
                // The set still stands on the matching row, so this reads the other fields of that
                // same row.
                const SeatRow row = read_seat_row(记录集1);
                add_seat_item(board_image_group, row.picture, row.name, row.number);
                break;
            }
            记录集1.MoveNext();
        }
        // Also when no row carries the text (the board read it up to a bar the row holds): the
        // board is then empty, and a press on it must still bring every table back.
        board_filtered = 1;
        记录集1.Close();
        return;
    }
}

// Does nothing unless a search has narrowed the board. The flag is cleared only after a refill, so
// if the table cannot be opened, the next event tries again.
void 窗口_餐饮管理::超级列表框_菜单_list_event_4()
{
    if (board_filtered != 1) return;
    if (记录集1.Open(QStringLiteral("座子"), 2, kSeatColumns) != 1) return;
    refill_board(记录集1, board_image_group);
    board_filtered = 0;
    记录集1.Close();
}

void 窗口_餐饮管理::超级列表框_菜单_right_clicked()
{
    PopupMenu(菜单_客户管理);
    const QString caption = 超级列表框_菜单->GetItemText(超级列表框_菜单->current_index());
    // Keeps the number for the other windows; a caption without the number marker empties it.
    selected_seat_no = caption_seat_number(caption);
}
