#include "dish_list.h"

#include <QAbstractItemView>
#include <optional>
#include <utility>

#include "app/program_values.h"
#include "files.h"
#include "窗口_菜品管理.h"

QString dish_caption(const QString& name)
{
    return name;
}

ListView* open_dish_list()
{
    auto* window = Window::find<窗口_菜品管理>();
    return window ? window->超级列表框1 : nullptr;
}

bool move_to_dish(Recordset& dishes, const QString& name)
{
    const int rows = dishes.record_count();
    for (int i = 0; i < rows; ++i) {
        QString stored;
        dishes.ReadTextField(1, stored);
        if (stored == name) return true;
        dishes.MoveNext();
    }
    return false;
}

void rebuild_dish_list(ListView* list, DbConnection& connection, Recordset& recordset, ImageGroup& group,
                       RebuildSteps steps)
{
    if (!list) return;
    if (steps.clear_first) list->Clear();
    // No item is current until the user picks one; otherwise the view would make the first
    // item current as it gains focus, and that would select a dish by itself.
    list->view()->setCurrentIndex(QModelIndex());
    group = CreateImageGroup(100, 100);
    if (steps.connect_first) {
        if (connection.Open(db_path, QString()) != 1) return;
        recordset.SetConnection(connection);
    }
    if (recordset.Open(QStringLiteral("菜谱"), 2, {0, 1}) != 1) return;
    // One walk: every row adds exactly one picture, an empty one included, so that item k
    // shows picture k; the group goes to the list once, after the walk. The pictures move from
    // the walk into the group: shared copies would touch every picture's bytes once more.
    const int rows = recordset.record_count();
    for (int i = 0; i < rows; ++i) {
        QByteArray picture;
        QString name;
        recordset.TakeBytesField(0, picture);
        recordset.ReadTextField(1, name);
        AddImageToGroup(group, std::move(picture));
        list->InsertItem(i, dish_caption(name), i);
        recordset.MoveNext();
    }
    recordset.Close();
    list->set_image_group(group);
}

void pick_dish_picture(CommonDialog& dialog, const Canvas& canvas, PictureBox& box)
{
    dialog.Open();
    // An oversized file has been refused with its own message; the box keeps its picture.
    const std::optional<QByteArray> bytes = ReadPictureFile(dialog.file_name());
    if (!bytes) return;
    // The bytes measured are the bytes kept, so a file changed meanwhile cannot slip past the test.
    const Picture picture{*bytes};
    const int width = canvas.GetPictureWidth(picture);
    const int height = canvas.GetPictureHeight(picture);
    if (width == 100 && height == 100)
        box.set_picture(*bytes);
    else
        MessageBox(QStringLiteral("很抱歉图片尺寸不能超过（100*100）请修改图片"));
}
