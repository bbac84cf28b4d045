/*
 * Defines the values the windows share and one function that empties them, which main calls after
 * the event loop, while the QApplication still exists, rather than leaving it to static
 * destruction.
 */
#include "program_values.h"

QString db_path;
QString selected_seat_no;
QString selected_dish_name;
QString context_dish_name;
QString category_read_buffer;
int board_filtered = 0;
ImageGroup board_image_group;
ImageGroup new_seat_image_group;
ImageGroup modify_image_group;
ImageGroup staff_image_group;

void free_globals_at_exit()
{
    db_path.clear();
    selected_seat_no.clear();
    selected_dish_name.clear();
    context_dish_name.clear();
    category_read_buffer.clear();
    board_filtered = 0;
    board_image_group = {};
    new_seat_image_group = {};
    modify_image_group = {};
    staff_image_group = {};
}
