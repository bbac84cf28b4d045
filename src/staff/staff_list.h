#pragma once
// The staff list: its item captions and its filling from the 员工信息 table.

#include <QByteArray>
#include <QString>

#include "db.h"
#include "list_view.h"

// "员工姓名|" + name + " 员工编号 ；|" + number, the texts exactly as stored.
QString staff_caption(const QString& name, const QString& number);

// The built-in photo: every staff-list item shows it, and the add-employee form starts with it.
QByteArray staff_photo_default();

// Makes staff_image_group anew and appends one item per 员工信息 row, in table order, each showing
// the default photo. Silent when the database or the table cannot be opened; the recordset stays
// open. Callers that refill the list empty it first.
void rebuild_staff_list(ListView& list, DbConnection& connection, Recordset& recordset);
