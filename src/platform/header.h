#pragma once
// The drawn window header: banner box, title label and the three caption images.

#include <QPoint>
#include <QRect>
#include <QString>

#include "controls.h"
#include "window.h"

struct HeaderRow {
    QRect box;                    // place of the header box in the client area
    QString banner;               // asset file of the banner
    PictureBox::Fit fit = PictureBox::Fit::Unscaled;
    QString title;                // empty: no title label
    QRect title_place;
    bool title_on_box = false;    // parent of the title label: the box, else the window
    QPoint close_at, maximise_at, minimise_at;
    bool minimise_on_box = true;  // parent of the minimise look: the box, else the window
    bool closes = true;           // the close image closes the window
    bool drags = true;            // a left-button press on the box drags the window
};

// The thin strip of the wide banner that the small dish and settings windows carry: the banner
// drawn from `box_left`, the title at the left, the caption images at the banner's right end.
HeaderRow wide_strip_header(int box_left, const QString& title);

struct Header {
    PictureBox* box = nullptr;
    TransparentLabel* title = nullptr;
    GraphicButton* close = nullptr;
    GraphicButton* maximise = nullptr;
    GraphicButton* minimise = nullptr;
};

// Makes the caption images (above the box), the title label and the box; the window
// then stacks them among its other units.
Header build_header(Window& window, const HeaderRow& row);
// The three caption images alone, for a window whose background carries the band.
Header build_caption_images(Window& window, QWidget* parent, QPoint close_at, QPoint maximise_at,
                            QPoint minimise_at, bool closes = true);

void close_own_window(Window& window);
void start_window_drag(Window& window);
