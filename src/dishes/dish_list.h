#pragma once
// What the dish windows share: the dish list's captions, its rebuild from 菜谱, and the
// picture button that takes only 100 x 100 pictures.

#include <QString>

#include "controls.h"
#include "db.h"
#include "dialogs.h"
#include "list_view.h"

// The caption of a dish-list item: the dish's name exactly as stored; it is the dish's key.
QString dish_caption(const QString& name);

// The dish list of the open dish-management window, or null when that window is not open.
ListView* open_dish_list();

// Walks the open 菜谱 recordset from its current row to the first row whose name (column 1) is
// exactly `name`; true with that row current, false past the last row.
bool move_to_dish(Recordset& dishes, const QString& name);

struct RebuildSteps {
    bool clear_first;
    bool connect_first; // connect to db_path and attach the recordset before reading
};

// Fills `list` from 菜谱 in table order: first every row's picture into a new 100 x 100 group
// held in `group`, then one item per row with its dish_caption and image index = row position.
// A failed connect or table open ends it quietly. Nothing happens without a list.
void rebuild_dish_list(ListView* list, DbConnection& connection, Recordset& recordset, ImageGroup& group,
                       RebuildSteps steps);

// The picture button: the chosen file goes into `box` only when it is a picture of exactly
// 100 x 100 pixels; anything else gets the size message and `box` keeps what it shows.
void pick_dish_picture(CommonDialog& dialog, const Canvas& canvas, PictureBox& box);
