/*
 * Builds a window's drawn header from a HeaderRow: the banner box first, then the caption images
 * on it, then the title, with the close click and the drag press wired to the window. The returned
 * Header holds plain pointers to these widgets; its title stays null when the row has no title
 * text.
 */
#include "header.h"

#include "files.h"

namespace {

GraphicButton* caption_image(QWidget* parent, QPoint at, QSize size, const QString& asset)
{
    return new GraphicButton(parent, QRect(at, size), asset_bytes(asset + "_normal.gif"),
                             asset_bytes(asset + "_highlight.gif"));
}

} // namespace

Header build_caption_images(Window& window, QWidget* parent, QPoint close_at, QPoint maximise_at, QPoint minimise_at,
                            bool closes)
{
    Header header;
    header.close = caption_image(parent, close_at, QSize(24, 24), QStringLiteral("caption_close_image"));
    header.maximise = caption_image(parent, maximise_at, QSize(24, 19), QStringLiteral("caption_maximise_image"));
    header.minimise = caption_image(parent, minimise_at, QSize(24, 8), QStringLiteral("caption_minimise_image"));
    // Only the close image gets a handler here. The window as context ends the connection when it
    // is destroyed, so the captured reference is not used later.
    if (closes)
        QObject::connect(header.close, &GraphicButton::clicked, &window, [&window] { close_own_window(window); });
    return header;
}

Header build_header(Window& window, const HeaderRow& row)
{
    QWidget* client = window.client();
    auto* box = new PictureBox(client, row.box, asset_bytes(row.banner), row.fit);
    Header header = build_caption_images(window, box, row.close_at, row.maximise_at, row.minimise_at, row.closes);
    header.box = box;
    if (!row.minimise_on_box) {
        // setParent hides the widget and moves it to (0, 0), hence the move and show; minimise_at
        // now counts from the client area.
        header.minimise->setParent(client);
        header.minimise->move(row.minimise_at);
        header.minimise->show();
    }
    if (!row.title.isEmpty()) {
        header.title = new TransparentLabel(row.title_on_box ? static_cast<QWidget*>(box) : client, row.title_place,
                                            row.title, Qt::white);
        header.title->setFont(title_font());
        // A press on the title is a press on the header: it drags like the band around it.
        header.title->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (row.drags)
        QObject::connect(box, &PictureBox::left_button_down, &window, [&window] { start_window_drag(window); });
    return header;
}

HeaderRow wide_strip_header(int box_left, const QString& title)
{
    HeaderRow row;
    row.box = QRect(box_left, 0, 992, 25);
    row.banner = QStringLiteral("header_banner_wide.gif");
    row.title = title;
    // title_on_box stays false, so the title's place does not shift with box_left.
    row.title_place = QRect(8, 5, 100, 16);
    // Counted from the box: the close image, 24 wide, ends at 963 + 24 = 987, 5 short of the box's
    // 992.
    row.close_at = QPoint(963, 4);
    row.maximise_at = QPoint(932, 4);
    row.minimise_at = QPoint(903, 8);
    return row;
}

void close_own_window(Window& window)
{
    window.Close();
}

void start_window_drag(Window& window)
{
    window.SendMessage(0xA1, 2, 0);
}
