/*
 * Collects one new employee and stores it as a row of 员工信息. Submitting runs add_employee(), which
 * checks in turn that the inputs are filled, that the database and the table open and that the
 * employee number is new, and only then writes; a failed check ends it with a message and nothing
 * stored. After each submission, stored or not, the recordset is closed and an open staff window
 * has its list emptied and rebuilt through this form's connection.
 */
#include "窗口_添加员工.h"

#include <QStringList>

#include "app/program_values.h"
#include "files.h"
#include "staff_list.h"
#include "text.h"
#include "窗口_员工信息.h"

namespace {

QString blanks(int count)
{
    return QString(count, u' ');
}

// 33 lines; each input stands to the right of its caption, on the caption's line.
QString captions_text()
{
    QStringList lines(33);
    lines[0] = "姓名；" + blanks(20) + "性别;" + blanks(24) + "出生日期；";
    lines[4] = "年龄" + blanks(19) + "员工编号；" + blanks(22) + "就职岗位；";
    lines[7] = blanks(1);
    lines[8] = "籍贯；" + blanks(20) + "民族；" + blanks(23) + "身高；";
    lines[13] = "政治面貌；" + blanks(16) + "学历；" + blanks(23) + "健康状况；";
    lines[18] = "血型；" + blanks(20) + "婚姻状况；" + blanks(19) + "毕业学校；";
    lines[23] = "专业；" + blanks(20) + "身份证号码；" + blanks(17) + "户口地址；";
    lines[28] = "现居地址；" + blanks(16) + "联系电话；" + blanks(18);
    lines[32] = blanks(15);
    return lines.join(QStringLiteral("\r\n"));
}

QFont captions_font()
{
    QFont font;
    // In pixels, not points, so the text does not grow with the screen's resolution: the blanks
    // and line breaks in captions_text() have to match inputs placed at fixed pixels.
    font.setPixelSize(14);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

窗口_添加员工::窗口_添加员工() : Window(QPoint(50, 50), QSize(811, 562), QString())
{
    // No menu is added here, so the client area is the full 811 by 562 and the positions below are
    // also positions in the window.
    QWidget* window = client();
    组合框_就职岗位 = new ComboBox(window, QRect(680, 112, 104, 20), {"健康", "不健康"});
    编辑框_员工编号 = new EditBox(window, QRect(451, 108, 80, 20));
    编辑框_年龄 = new EditBox(window, QRect(272, 114, 80, 20));
    按钮2 = new Button(window, QRect(384, 512, 80, 32), QStringLiteral("提交员工信息"));
    编辑框_联系电话 = new EditBox(window, QRect(477, 444, 112, 24));
    编辑框_现居地址 = new EditBox(window, QRect(281, 444, 112, 24));
    编辑框_专业 = new EditBox(window, QRect(262, 376, 120, 24));
    编辑框_身份证号码 = new EditBox(window, QRect(481, 373, 112, 24));
    编辑框_户口地址 = new EditBox(window, QRect(674, 375, 120, 24));
    组合框_血型 = new ComboBox(window, QRect(264, 308, 104, 20), {"A", "b", "ab", "o"});
    组合框_婚姻状况 = new ComboBox(window, QRect(468, 308, 104, 20), {"未婚", "已婚"});
    组合框_政治面貌 = new ComboBox(window, QRect(289, 237, 104, 20), {"群众", "中共党员", "共产党员", "共青团成员"});
    组合框_学历 = new ComboBox(window, QRect(441, 238, 104, 20), {"大学", "高中", "初中", "小学", "无学历"});
    组合框_健康 = new ComboBox(window, QRect(665, 236, 104, 20), {"健康", "不健康"});
    组合框_性别 = new ComboBox(window, QRect(451, 55, 104, 20), {"女", "男"});
    编辑框_出生日期 = new EditBox(window, QRect(673, 53, 120, 24));
    编辑框_身高 = new EditBox(window, QRect(653, 167, 120, 24));
    编辑框_毕业学校 = new EditBox(window, QRect(672, 305, 120, 24));
    编辑框_民族 = new EditBox(window, QRect(442, 163, 120, 24));
    编辑框_籍贯 = new EditBox(window, QRect(260, 165, 120, 24));
    编辑框_姓名 = new EditBox(window, QRect(260, 54, 120, 24));
    透明标签2 = new TransparentLabel(window, QRect(220, 59, 480, 437), captions_text(), Qt::black, true);
    透明标签2->setFont(captions_font());
    按钮1 = new Button(window, QRect(32, 304, 104, 24), QStringLiteral("上传头像"));
    透明标签1 = new TransparentLabel(window, QRect(54, 257, 58, 32), QStringLiteral("员工头像"));
    透明标签1->setFont(captions_font());
    图片框1 = new PictureBox(window, QRect(8, 80, 168, 176), staff_photo_default(), PictureBox::Fit::Stretched);

    HeaderRow row;
    row.box = QRect(-75, -24, 1040, 48);
    row.banner = QStringLiteral("header_banner_tall.gif");
    row.title = QStringLiteral("窗口_添加员工");
    row.title_place = QRect(6, 5, 111, 16);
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

    // The caption label spans x 220 to 700 and y 59 to 496, across many of the inputs, so they are
    // listed before it to stay above it. A new input belongs ahead of 透明标签2 too.
    stack_top_first({组合框_就职岗位, 编辑框_员工编号, 编辑框_年龄, 按钮2, 编辑框_联系电话, 编辑框_现居地址, 编辑框_专业,
                     编辑框_身份证号码, 编辑框_户口地址, 组合框_血型, 组合框_婚姻状况, 组合框_政治面貌, 组合框_学历,
                     组合框_健康, 组合框_性别, 编辑框_出生日期, 编辑框_身高, 编辑框_毕业学校, 编辑框_民族, 编辑框_籍贯,
                     编辑框_姓名, 透明标签2, 按钮1, 透明标签1, 图片框1, 透明_标题, 图片框_头部});

    connect(按钮1, &Button::clicked, this, &窗口_添加员工::按钮1_clicked);
    connect(按钮2, &Button::clicked, this, &窗口_添加员工::按钮2_clicked);
}

void 窗口_添加员工::按钮1_clicked()
{
    通用对话框1.Open();
    // A file over the size limit has been refused with a message; the photo stays as it was.
    if (const std::optional<QByteArray> photo = ReadPictureFile(通用对话框1.file_name())) 图片框1->set_picture(*photo);
}

void 窗口_添加员工::按钮2_clicked()
{
    add_employee();
    // add_employee() can return early with the recordset still open, so it is closed here for all
    // its outcomes; the refill below opens it again.
    记录集1.Close();
    // The list is refilled only while its window is open.
    if (auto* list_window = Window::find<窗口_员工信息>()) {
        // rebuild_staff_list() only appends, so without this the employees already listed would
        // appear twice.
        list_window->超级列表框1->Clear();
        rebuild_staff_list(*list_window->超级列表框1, 数据库连接1, 记录集1);
    }
}

bool 窗口_添加员工::inputs_complete() const
{
    const auto filled = [](const QString& text) { return !text.isEmpty(); };
    // Only emptiness is tested, not form: an age of "abc" or a single blank passes. The birth date
    // must also differ from the bare text 年月日, and the photo from the four zero bytes that ToBytes
    // gives for 0.
    return filled(编辑框_员工编号->content()) && filled(编辑框_年龄->content()) && filled(编辑框_姓名->content())
           && filled(组合框_性别->content()) && 编辑框_出生日期->content() != QStringLiteral("年月日")
           && filled(编辑框_出生日期->content()) && filled(编辑框_籍贯->content()) && filled(编辑框_民族->content())
           && filled(编辑框_身高->content()) && filled(组合框_政治面貌->content()) && filled(组合框_学历->content())
           && filled(组合框_健康->content()) && filled(组合框_血型->content()) && filled(组合框_婚姻状况->content())
           && filled(编辑框_毕业学校->content()) && filled(编辑框_专业->content())
           && filled(编辑框_身份证号码->content()) && filled(编辑框_户口地址->content())
           && filled(编辑框_现居地址->content()) && filled(编辑框_联系电话->content())
           && 图片框1->picture() != ToBytes(int32_t{0}) && filled(组合框_就职岗位->content());
}

void 窗口_添加员工::add_employee()
{
    // Tested before the database is touched; the one message serves for whichever input is empty.
    if (!inputs_complete()) {
        MessageBox(QStringLiteral("请认真头像"));
        return;
    }
    if (数据库连接1.Open(db_path, QString()) != 1) {
        MessageBox(QStringLiteral("数据库不存在"));
        return;
    }
    记录集1.SetConnection(数据库连接1);
    if (记录集1.Open(QStringLiteral("员工信息"), 2) != 1) {
        MessageBox(QStringLiteral("员工信息表不存在"));
        return;
    }

    const QString number = 编辑框_员工编号->content();
    const int rows = 记录集1.record_count();
    // Looks through the rows one by one for the number in column 17, the same column written
    // below. Texts are compared exactly, so "7" and "007" count as different numbers. An empty
    // table skips the loop, and the number is accepted.
    for (int i = 0; i < rows; ++i) {
        QString stored;
        记录集1.ReadTextField(17, stored);
        if (stored == number) {
            MessageBox(QStringLiteral("员工编号已经重复"));
            return;
        }
        记录集1.MoveNext();
    }

    // Birth date, age and native place are checked above but have no column. Column 16 holds the
    // contact phone again.
    const QString phone = 编辑框_联系电话->content();
    // The order is the column order, starting at column 1: the name goes to 1, the phone to 15 and
    // 16, the number to 17 and 就职岗位 to 18. Inserting or moving an entry shifts those after it,
    // while the check above and rebuild_staff_list() read 1 and 17 by position.
    const QString texts[] = {编辑框_姓名->content(),     组合框_性别->content(),     编辑框_民族->content(),
                             编辑框_身高->content(),     组合框_政治面貌->content(), 组合框_学历->content(),
                             组合框_健康->content(),     组合框_血型->content(),     组合框_婚姻状况->content(),
                             编辑框_毕业学校->content(), 编辑框_专业->content(),     编辑框_身份证号码->content(),
                             编辑框_户口地址->content(), 编辑框_现居地址->content(), phone,
                             phone,                      number,                     组合框_就职岗位->content()};
    记录集1.AddNew();
    // Column 0 takes the picture's raw bytes, so it is written apart from the texts.
    bool written = 记录集1.WriteBytesField(0, 图片框1->picture()) == 1;
    int column = 1;
    // The write stands left of && so that it runs even after an earlier failure; once false,
    // written stays false. The test below then skips Update() and reports the failure.
    for (const QString& text : texts) written = 记录集1.WriteTextField(column++, text) == 1 && written;
    // A row missing a column is never saved, and success is told only once the row is stored.
    if (written && 记录集1.Update() == 1)
        MessageBox("此" + 编辑框_姓名->content() + "员工添加成功");
    else
        MessageBox(QStringLiteral("添加失败"));
}
