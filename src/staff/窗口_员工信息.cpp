/*
 * Shows the staff list over a background picture and opens the form that adds to it. The
 * constructor only lays out and connects the controls; the rows are read in created(), which
 * Window::start() runs after showing the window. The form later clears and refills this same list
 * through its public member.
 */
#include "窗口_员工信息.h"

#include <QPainter>

#include "files.h"
#include "staff_list.h"
#include "窗口_添加员工.h"

窗口_员工信息::窗口_员工信息()
    : Window(QPoint(50, 50), QSize(877, 535), QString()),
      background_(decoded_picture(asset_bytes(QStringLiteral("staff_list_background.gif"))))
{
    QWidget* window = client();
    超级列表框1 = new ListView(window, QRect(2, 83, 871, 452), ListView::kPictureView0);
    图形按钮1 = new GraphicButton(window, QRect(208, 0, 72, 80),
                                  asset_bytes(QStringLiteral("staff_add_button_image_normal.gif")),
                                  asset_bytes(QStringLiteral("staff_add_button_image_highlight.gif")));
    const Header header = build_caption_images(*this, window, QPoint(850, 2), QPoint(821, 2), QPoint(787, 6));
    图形_关闭 = header.close;
    图形_放大 = header.maximise;
    图形_关闭6 = header.minimise;
    stack_top_first({超级列表框1, 图形按钮1, 图形_关闭, 图形_放大, 图形_关闭6});

    connect(图形按钮1, &GraphicButton::clicked, this, &窗口_员工信息::图形按钮1_clicked);
    // The window has no header box: a press on its band (all of its surface the list leaves free) drags it.
    connect(this, &Window::mouse_event_6, this, [this] { start_window_drag(*this); });
}

void 窗口_员工信息::created()
{
    rebuild_staff_list(*超级列表框1, 数据库连接1, 记录集1);
}

void 窗口_员工信息::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Drawn on the window itself; the client area above it is a plain QWidget that paints no
    // background, so the picture shows through.
    painter.drawImage(QPoint(0, 0), background_);
}

void 窗口_员工信息::图形按钮1_clicked()
{
    // Returns as soon as the form is shown, so nothing can be refreshed here.
    Window::Load<窗口_添加员工>();
}
