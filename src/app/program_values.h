#pragma once
// Values that live as long as the program and carry what one window hands to another.

#include <QString>

#include "list_view.h"

extern QString db_path;
extern QString selected_seat_no;
extern QString selected_dish_name;
extern QString context_dish_name;
extern QString category_read_buffer;
extern int board_filtered;
extern ImageGroup board_image_group;
extern ImageGroup new_seat_image_group;
extern ImageGroup modify_image_group;
extern ImageGroup staff_image_group;

// Every value back to empty, as at start-up and at exit.
void free_globals_at_exit();
