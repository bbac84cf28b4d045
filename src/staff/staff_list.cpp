#include "staff_list.h"

#include "app/program_values.h"
#include "files.h"

QString staff_caption(const QString& name, const QString& number)
{
    return QStringLiteral("员工姓名|") + name + QStringLiteral(" 员工编号 ；|") + number;
}

QByteArray staff_photo_default()
{
    return asset_bytes(QStringLiteral("staff_photo_default.jpg"));
}

void rebuild_staff_list(ListView& list, DbConnection& connection, Recordset& recordset)
{
    staff_image_group = CreateImageGroup(202, 202);
    if (connection.Open(db_path, QString()) != 1) return;
    recordset.SetConnection(connection);
    if (recordset.Open(QStringLiteral("员工信息"), 2, {1, 17}) != 1) return;

    // The stored photos are never shown: every item shows picture 0, the default photo.
    const QByteArray photo = staff_photo_default();
    const int rows = recordset.record_count();
    for (int i = 0; i < rows; ++i) {
        QString number;
        QString name;
        recordset.ReadTextField(17, number);
        recordset.ReadTextField(1, name);
        AddImageToGroup(staff_image_group, photo);
        list.InsertItem(list.GetItemCount(), staff_caption(name, number), 0);
        recordset.MoveNext();
    }
    // Handed over once: the list keeps its own copy, and a copy per row would grow with the
    // square of the rows.
    list.set_image_group(staff_image_group);
}
