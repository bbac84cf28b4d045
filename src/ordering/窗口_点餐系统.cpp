/*
 * Builds the ordering window and carries one table's order through it. Opening fills the dish
 * menu, the order of a table chosen beforehand and the category list, one after another over the
 * same connection and recordset. Picking a dish copies its name and price into two labels, and the
 * + and - presses work on those labels: they move the counter, put it into the dish's row, show
 * the new amount and store the whole list. The order list on the screen and order_ hold the same
 * rows in the same order, so a change to one must be made to the other. A press is taken only
 * after the table number was queried.
 */
#include "窗口_点餐系统.h"

#include <QFileInfo>

#include "app/program_values.h"
#include "dialogs.h"
#include "files.h"
#include "order_store.h"
#include "qr_settings.h"
#include "text.h"
#include "tables/order_table.h"

namespace {

// The name label starts with this text, and + and - compare against it to learn that no dish was
// picked yet; label and tests must therefore share it.
const QString kNoDish = QStringLiteral("无");
const QString kStoreFailed = QStringLiteral("保存失败，订单未保存");

// The whole picture file that the section names. A file past the picture size limit is not read
// and shows no picture, silently: the window's opening shows no messages.
QByteArray read_qr_picture(const QString& section)
{
    const QString path = read_qr_path(section);
    // A section that was never set reads as kNoPath, which is not a file name, so it ends here
    // before the disk is asked.
    if (path == kNoPath) return {};
    const QFileInfo file(path);
    // A missing path and a folder both fail isFile. The size is looked at before the read, so an
    // oversized file never comes into memory.
    if (!file.isFile() || file.size() > kMaxPictureFileBytes) return {};
    return ReadFile(path);
}

// The current row's text in `column`; empty where there is none.
QString text_of(Recordset& rows, int column)
{
    QString text;
    rows.ReadTextField(column, text);
    return text;
}

} // namespace

窗口_点餐系统::窗口_点餐系统() : Window(QPoint(50, 50), QSize(744, 510), QStringLiteral("禾砚_点餐系统"))
{
    QWidget* window = client();
    // Reaches from x -16 to 992, past both sides of a window 744 wide, so its left and right edges
    // stay out of sight.
    图片框4 = new PictureBox(window, QRect(-16, 31, 1008, 464), asset_bytes(QStringLiteral("white_panel.png")),
                             PictureBox::Fit::Stretched);

    HeaderRow row;
    row.box = QRect(0, -8, 752, 40);
    row.banner = QStringLiteral("header_banner_wide.gif");
    row.fit = PictureBox::Fit::Stretched;
    row.title = QStringLiteral("窗口_点餐系统");
    row.title_place = QRect(7, 16, 100, 16);
    row.title_on_box = true;
    row.close_at = QPoint(715, 12);
    row.maximise_at = QPoint(686, 12);
    row.minimise_at = QPoint(652, 8);
    row.minimise_on_box = false;
    const Header header = build_header(*this, row);
    图片框3 = header.box;
    透明标签1 = header.title;
    图形_关闭 = header.close;
    图形_放大 = header.maximise;
    图形_关闭6 = header.minimise;
    // Orders only what lies on the header picture. The minimise button is built off it
    // (minimise_on_box is false) and is stacked with the window's own controls further down.
    stack_top_first({透明标签1, 图形_放大, 图形_关闭});

    分组框1 = new GroupBox(window, QRect(475, 40, 272, 448), QStringLiteral("点餐"));
    超级列表框_选餐 = new ListView(分组框1, QRect(73, 48, 192, 280), ListView::kReportView);
    超级列表框_选餐->add_column(QStringLiteral("菜名称"), 100);
    超级列表框_选餐->add_column(QStringLiteral("菜价格"), 100);
    按钮_加 = new Button(分组框1, QRect(225, 377, 40, 32), QStringLiteral("+"));
    编辑框_数量 = new EditBox(分组框1, QRect(139, 386, 80, 20), QStringLiteral("0"));
    按钮_简 = new Button(分组框1, QRect(98, 377, 40, 32), QStringLiteral("-"));
    // Three line breaks set each word three lines below the last. With a 12-pixel font they stand
    // at y 354, 390 and 426 of the group, level with the dish name, the counter and the price.
    透明标签6 = new TransparentLabel(分组框1, QRect(10, 354, 46, 168),
                                     QStringLiteral("名称；\r\n\r\n\r\n数量；\r\n\r\n\r\n价格；"));
    编辑框_编号 = new EditBox(分组框1, QRect(73, 17, 104, 20));
    按钮_查询 = new Button(分组框1, QRect(187, 18, 72, 24), QStringLiteral("查询"));
    透明标签4 = new TransparentLabel(分组框1, QRect(8, 22, 64, 16), QStringLiteral("用餐编号；"));
    透明_价格 = new TransparentLabel(分组框1, QRect(102, 423, 53, 18), QStringLiteral("无"));
    透明_价格1 = new TransparentLabel(分组框1, QRect(144, 422, 35, 18), QStringLiteral("元"));
    分组框3 = new GroupBox(分组框1, QRect(7, 48, 62, 280), QStringLiteral("分类"));
    // The fixed first entry is the one the filter takes for all dishes; the stored categories are
    // added behind it.
    列表框_分类列表 = new ListBox(分组框3, QRect(-1, 16, 64, 264), {QStringLiteral("全部")});
    stack_top_first({分组框3, 透明_价格1, 透明_价格, 透明标签4, 按钮_查询, 编辑框_编号, 透明标签6, 按钮_简, 编辑框_数量,
                     按钮_加, 超级列表框_选餐});

    // A child of the window although it appears inside the group at (475, 40), where it shows at
    // (105, 350). It has to be stacked above that group or the group would cover it.
    透明_名称 = new TransparentLabel(window, QRect(580, 390, 128, 18), kNoDish);
    分组框2 = new GroupBox(window, QRect(0, 40, 472, 264), QStringLiteral("已点餐"));
    超级列表框_已选餐 = new ListView(分组框2, QRect(-1, 19, 472, 239), ListView::kReportView);
    超级列表框_已选餐->add_column(QStringLiteral("菜名"), 100);
    超级列表框_已选餐->add_column(QStringLiteral("菜价格"), 100);
    超级列表框_已选餐->add_column(QStringLiteral("菜品数量"), 100);
    透明标签2 = new TransparentLabel(window, QRect(271, 342, 176, 40),
                                     QStringLiteral("微信支付          支付宝支付"));
    图片框_支付宝 = new PictureBox(window, QRect(362, 382, 87, 105));
    图片框_微信支付 = new PictureBox(window, QRect(250, 382, 87, 105));

    选择夹1 = new TabControl(window, QRect(0, 306, 224, 184));
    QWidget* plain = 选择夹1->add_page(QStringLiteral("普通消费"));
    选择夹1->add_page(QStringLiteral("会员消费"));
    透明标签3 = new TransparentLabel(plain, QRect(9, 68, 79, 75), QStringLiteral("实际消费；\r\n\r\n\r\n付款金额;"));
    透明_实际金额 = new TransparentLabel(plain, QRect(104, 72, 79, 16), QStringLiteral("0"), QColor(0xff, 0, 0));
    透明_付款金额 = new TransparentLabel(plain, QRect(95, 128, 112, 40), QStringLiteral("0"), QColor(0xff, 0, 0));
    QFont large = 透明_付款金额->font();
    large.setPixelSize(35);
    large.setWeight(QFont::Normal);
    透明_付款金额->setFont(large);
    stack_top_first({透明_付款金额, 透明_实际金额, 透明标签3});

    状态条1 = new StatusBar(window, QRect(0, 464, 752, 20));
    // The backdrop comes last and so lies beneath everything; the dish name comes before the group
    // it is shown over.
    stack_top_first({图形_关闭6, 状态条1, 选择夹1, 图片框_微信支付, 图片框_支付宝, 透明标签2, 分组框2, 透明_名称, 分组框1,
                     图片框3, 图片框4});

    // Connected once all controls exist, because the handlers reach across several of them.
    connect(列表框_分类列表, &ListBox::selection_changed, this, &窗口_点餐系统::列表框_分类列表_selection_changed);
    connect(超级列表框_选餐, &ListView::item_selected, this, &窗口_点餐系统::超级列表框_选餐_item_selected);
    connect(按钮_查询, &Button::clicked, this, &窗口_点餐系统::按钮_查询_clicked);
    // After the number changes, the rows shown belong to another table. Without this reset the
    // next press would store them under the new number.
    connect(编辑框_编号, &EditBox::content_changed, this, [this] { table_queried = 0; });
    connect(按钮_加, &Button::clicked, this, &窗口_点餐系统::按钮_加_clicked);
    connect(按钮_简, &Button::clicked, this, &窗口_点餐系统::按钮_简_clicked);
}

void 窗口_点餐系统::created()
{
    // The number is what is typed first; the dish menu, given the focus on opening, would make
    // its first row current and so pick a dish the user never chose.
    编辑框_编号->setFocus();
    show_qr_pictures();
    // Nothing in the steps below sets this to 1, so an order shown on opening must still be
    // queried before + and - accept it.
    table_queried = 0;
    // Must be the first of these three: it opens the connection and attaches the recordset, which
    // the next two use without doing either.
    fill_dish_menu();
    load_order_list();
    fill_category_list();
}

void 窗口_点餐系统::show_qr_pictures()
{
    // Both files are read before either picture is shown.
    const QByteArray wechat = read_qr_picture(kWeChatSection);
    const QByteArray alipay = read_qr_picture(kAlipaySection);
    图片框_微信支付->set_picture(wechat);
    图片框_支付宝->set_picture(alipay);
}

void 窗口_点餐系统::fill_dish_menu()
{
    // Fails without a message; the window then opens with an empty menu.
    if (数据库连接1.Open(db_path, QString()) != 1) return;
    记录集1.SetConnection(数据库连接1);
    // Column 1 is the dish name and column 2 its price. The category filter reads the same two and
    // takes the category from column 5.
    if (记录集1.Open(QStringLiteral("菜谱"), 2, {1, 2}) == 1) {
        const int rows = 记录集1.record_count();
        for (int i = 0; i < rows; ++i) {
            QString name;
            QString price;
            记录集1.ReadTextField(1, name);
            记录集1.ReadTextField(2, price);
            const int row = 超级列表框_选餐->InsertItem();
            超级列表框_选餐->SetItemText(row, 0, name);
            超级列表框_选餐->SetItemText(row, 1, price);
            记录集1.MoveNext();
        }
    }
    记录集1.Close();
}

void 窗口_点餐系统::load_order_list()
{
    // With no table chosen beforehand the number box stays empty and both amounts keep the 0 they
    // were built with.
    if (selected_seat_no.isEmpty()) return;
    if (记录集1.Open(order_table_name(selected_seat_no), 2, {1, 2, 3}) == 1) {
        编辑框_编号->set_content(selected_seat_no);
        opening_total = append_order_rows();
        透明_付款金额->set_caption(ToText(int64_t(opening_total)));
        透明_实际金额->set_caption(ToText(int64_t(opening_total)));
    }
    记录集1.Close();
}

void 窗口_点餐系统::fill_category_list()
{
    if (记录集1.Open(QStringLiteral("分类设置"), 2, {1}) != 1) return;
    const int rows = 记录集1.record_count();
    for (int i = 0; i < rows; ++i) {
        QString category;
        记录集1.ReadTextField(1, category);
        // Inserting at the present count appends, so the categories follow the fixed first entry
        // in the order the table gives them.
        列表框_分类列表->InsertItem(列表框_分类列表->GetItemCount(), category);
        记录集1.MoveNext();
    }
    记录集1.Close();
}

// Needs the recordset open on an order table. The rows go to the screen list and to order_ in one
// order; since both are appended to, they must match beforehand, which is why a query clears both.
int32_t 窗口_点餐系统::append_order_rows()
{
    QList<OrderLine> lines;
    const int rows = 记录集1.record_count();
    for (int i = 0; i < rows; ++i) {
        const QString name = text_of(记录集1, 1);
        const QString price = text_of(记录集1, 2);
        const OrderLine line(name, price, text_of(记录集1, 3));
        const int row = 超级列表框_已选餐->InsertItem();
        超级列表框_已选餐->SetItemText(row, 0, line.name());
        超级列表框_已选餐->SetItemText(row, 1, line.price());
        超级列表框_已选餐->SetItemText(row, 2, line.quantity());
        lines.append(line);
        记录集1.MoveNext();
    }
    for (const OrderLine& line : lines) order_.append(line);
    // Summed over the loaded rows by the rule for loaded orders, which can differ from order_'s
    // own sum when amounts are negative: lines of 5 and -0.5 give 4 here (4.5 cut) but 5 in
    // summed_total, where -0.5 is cut to 0 first.
    return loaded_order_total(lines);
}

void 窗口_点餐系统::列表框_分类列表_selection_changed()
{
    // With no current entry the text is empty, and then only dishes with an empty category match.
    const QString category = 列表框_分类列表->GetItemText(列表框_分类列表->current_index());
    if (数据库连接1.Open(db_path, QString()) != 1) return;
    // Attached already unless the set-up could not connect.
    记录集1.SetConnection(数据库连接1);
    if (记录集1.Open(QStringLiteral("菜谱"), 2) != 1) return;
    // Cleared only after the table has opened, so a failed open leaves the present menu in view.
    超级列表框_选餐->Clear();
    const bool every_dish = category == QStringLiteral("全部");
    const int rows = 记录集1.record_count();
    for (int i = 0; i < rows; ++i) {
        QString name;
        QString price;
        QString dish_category;
        记录集1.ReadTextField(1, name);
        记录集1.ReadTextField(2, price);
        记录集1.ReadTextField(5, dish_category);
        if (every_dish || dish_category == category) {
            const int row = 超级列表框_选餐->InsertItem();
            超级列表框_选餐->SetItemText(row, 0, name);
            超级列表框_选餐->SetItemText(row, 1, price);
        }
        记录集1.MoveNext();
    }
    记录集1.Close();
}

void 窗口_点餐系统::超级列表框_选餐_item_selected()
{
    const int row = 超级列表框_选餐->current_index();
    // From here on the two captions are the record of the picked dish; + and - read them and not
    // the menu's current row, so changing the filter does not lose the pick.
    透明_名称->set_caption(超级列表框_选餐->GetItemText(row, 0));
    透明_价格->set_caption(超级列表框_选餐->GetItemText(row, 1));
    // The counter is the dish's new quantity, not an amount to add. A dish ordered 3 times and
    // picked again starts at 0, and the first + sets its row to 1.
    编辑框_数量->set_content(QStringLiteral("0"));
}

void 窗口_点餐系统::按钮_查询_clicked()
{
    // Says only that this number was queried, not that it has an order table: + goes on without
    // one, while - looks for the table itself.
    table_queried = 1;
    // Screen list and order_ are emptied together and before the look, so an unknown number does
    // not leave the previous table's rows standing.
    超级列表框_已选餐->Clear();
    order_.clear();
    记录集1.Close();
    if (记录集1.Open(order_table_name(编辑框_编号->content()), 2) == 1) {
        order_total = append_order_rows();
        透明_付款金额->set_caption(ToText(int64_t(order_total)));
        透明_实际金额->set_caption(ToText(int64_t(order_total)));
        记录集1.Close();
    } else {
        MessageBox(QStringLiteral("餐座不存在"));
    }
}

// The step is added in floating point, so 2147483647 + 1 is no integer overflow, and the outer
// ToInteger brings it back to 2147483647.
QString 窗口_点餐系统::step_counter(int step)
{
    // Held to the 32-bit range, so a counter at either end stays there.
    const int32_t counter = ToInteger(double(ToInteger(ToNumber(编辑框_数量->content()))) + step);
    const QString text = ToText(int64_t(counter));
    编辑框_数量->set_content(text);
    return text;
}

// Where a name stands in several rows only the first one changes. A quantity that comes down to 0
// keeps its row.
void 窗口_点餐系统::update_order_row(const QString& counter)
{
    const QString name = 透明_名称->caption();
    if (const qsizetype found = order_.first_row_of(name); found >= 0) {
        // The index found in order_ is used directly for the screen list, which works only while
        // both hold the same rows in the same order.
        超级列表框_已选餐->SetItemText(int(found), 2, counter);
        order_.set_quantity(found, counter);
        return;
    }
    // The menu's price is taken just for a new row; a dish already ordered keeps the price its row
    // has.
    const QString price = 透明_价格->caption();
    const int row = 超级列表框_已选餐->InsertItem();
    超级列表框_已选餐->SetItemText(row, 0, name);
    超级列表框_已选餐->SetItemText(row, 1, price);
    超级列表框_已选餐->SetItemText(row, 2, counter);
    order_.append(OrderLine(name, price, counter));
}

void 窗口_点餐系统::show_order_total()
{
    order_total = order_.summed_total();
    const QString text = ToText(int64_t(order_total)) + QStringLiteral("元");
    透明_实际金额->set_caption(text);
    透明_付款金额->set_caption(text);
}

void 窗口_点餐系统::store_order_list()
{
    // A store that fails leaves the order table as it was and the list keeps the change, so the
    // user must learn that the screen is ahead of what is stored. A number without an order table
    // has nothing to store into, which the query has told already.
    if (store_order(数据库连接1, 记录集1, db_path, order_table_name(编辑框_编号->content()), order_.lines())
        == OrderAccess::Refused)
        MessageBox(kStoreFailed);
}

void 窗口_点餐系统::按钮_加_clicked()
{
    if (table_queried != 1) {
        MessageBox(QStringLiteral("请你安息查询"));
        return;
    }
    if (!编辑框_编号->content().isEmpty() && 透明_名称->caption() != kNoDish) {
        // Tried before anything moves, so with an unreachable database the counter, the list and
        // the amount stay as they were.
        if (数据库连接1.Open(db_path, QString()) == 1) {
            记录集1.SetConnection(数据库连接1);
            // The counter goes first because its new text is the quantity for the row; the amount
            // follows because it is summed from the changed row.
            update_order_row(step_counter(+1));
            show_order_total();
        }
    } else {
        MessageBox(QStringLiteral("编号不能为空"));
    }
    store_order_list();
}

// Makes all its checks (queried, number and dish, order table, zero) before it moves the counter,
// so a refused press leaves the screen untouched. Unlike +, it learns of a missing order table
// before the change and not at the store.
void 窗口_点餐系统::按钮_简_clicked()
{
    if (table_queried != 1) {
        MessageBox(QStringLiteral("请你安息查询"));
        return;
    }
    if (编辑框_编号->content().isEmpty() || 透明_名称->caption() == kNoDish) {
        MessageBox(QStringLiteral("编号不能为空"));
        return;
    }
    // A database that cannot take the store is told apart from a missing order table, and
    // changes nothing on the screen.
    switch (find_order_table(数据库连接1, 记录集1, db_path, order_table_name(编辑框_编号->content()))) {
    case OrderAccess::Refused:
        MessageBox(kStoreFailed);
        return;
    case OrderAccess::NoTable:
        MessageBox(QStringLiteral("未发现餐座信息"));
        return;
    case OrderAccess::Done:
        break;
    }
    // The zero test compares the text: "00" and "-1" pass it.
    if (编辑框_数量->content() == QStringLiteral("0")) {
        MessageBox(QStringLiteral("数量已经 =0了，此操作无效"));
        return;
    }
    update_order_row(step_counter(-1));
    show_order_total();
    // Stored at once, so the lowered quantity outlives the window.
    store_order_list();
}
