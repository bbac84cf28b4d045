/*
 * Lets the user pick the picture file of each payment section. Opening fills both boxes from the
 * settings file, and both buttons run the same routine, told apart only by the box and section
 * they pass. That routine writes the path first and shows it after, so a failed write leaves the
 * box as it was.
 */
#include "窗口_设置.h"

#include "files.h"
#include "qr_settings.h"

窗口_设置::窗口_设置() : Window(QPoint(50, 50), QSize(481, 312), QStringLiteral("禾砚添加菜品"))
{
    QWidget* window = client();
    图片框2 = new PictureBox(window, QRect(-64, 16, 1008, 464), asset_bytes(QStringLiteral("white_panel.png")),
                             PictureBox::Fit::Stretched);
    透明标签1 = new TransparentLabel(window, QRect(102, 77, 144, 66),
                                     QStringLiteral("微信二维码地址；\r\n\r\n\r\n\r\n支付宝二维码地址；"));

    const Header header = build_header(*this, wide_strip_header(-509, QStringLiteral("窗口_设置")));
    图片框1 = header.box;
    透明标签5 = header.title;
    图形_关闭 = header.close;
    图形_关闭1 = header.maximise;
    图形_关闭6 = header.minimise;
    // Lies on the header picture, so it is stacked there with the three buttons, while the title
    // that the header builder made is stacked among the window's controls.
    透明标签4 = new TransparentLabel(图片框1, QRect(8, 8, 100, 16), QStringLiteral("窗口_点餐系统"), Qt::white);
    透明标签4->setFont(title_font());
    stack_top_first({透明标签4, 图形_关闭6, 图形_关闭1, 图形_关闭});

    编辑框1_微信二维码 = new EditBox(window, QRect(214, 77, 128, 20));
    编辑框_支付宝 = new EditBox(window, QRect(214, 117, 128, 20));
    按钮_微信 = new Button(window, QRect(361, 77, 48, 24), QStringLiteral("打开"));
    按钮_支付宝 = new Button(window, QRect(362, 111, 48, 24), QStringLiteral("打开"));
    stack_top_first({按钮_支付宝, 按钮_微信, 编辑框_支付宝, 编辑框1_微信二维码, 透明标签5, 图片框1, 透明标签1, 图片框2});

    connect(按钮_微信, &Button::clicked, this, [this] { choose_picture(编辑框1_微信二维码, kWeChatSection); });
    connect(按钮_支付宝, &Button::clicked, this, [this] { choose_picture(编辑框_支付宝, kAlipaySection); });
}

void 窗口_设置::created()
{
    // A section without a stored path shows the text of kNoPath, which is only displayed here and
    // not written back.
    编辑框1_微信二维码->set_content(read_qr_path(kWeChatSection));
    编辑框_支付宝->set_content(read_qr_path(kAlipaySection));
}

void 窗口_设置::choose_picture(EditBox* box, const QString& section)
{
    // A closed dialog chose nothing: the box and the stored path stay.
    if (通用对话框1.Open() != 1) return;
    const QString path = 通用对话框1.file_name();
    // The box shows only a path that is stored.
    if (write_qr_path(section, path) != 1) {
        MessageBox(QStringLiteral("二维码地址保存失败，路径未更改"));
        return;
    }
    box->set_content(path);
}
