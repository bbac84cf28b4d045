// Opens the category window and the add-employee form (empty titles, one framed by the system,
// one drawn) and the create-table window (a title) on the X11 display of its environment and
// prints, one line per window, its name and the two title properties that a window manager reads:
// "name<TAB>_NET_WM_NAME<TAB>WM_NAME" (each absent one printed as "-").

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

#include "app/program_values.h"
#include "dialogs.h"
#include "dishes/窗口_分类设置.h"
#include "staff/窗口_添加员工.h"
#include "tables/窗口_创建餐座.h"

namespace {

QByteArray property(xcb_connection_t* connection, xcb_window_t window, const char* name)
{
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom) return "-";
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    std::free(atom);
    if (!reply) return "-";
    const QByteArray value = reply->type == XCB_ATOM_NONE
                                 ? QByteArray("-")
                                 : QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                              xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    db_path = QString::fromLocal8Bit(argv[1]);
    set_message_box_function([](const QString& text, int) {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        return int(IDOK);
    });
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return 3;

    const std::pair<const char*, Window*> windows[] = {{"窗口_分类设置", Window::Load<窗口_分类设置>()},
                                                        {"窗口_添加员工", Window::Load<窗口_添加员工>()},
                                                        {"窗口_创建餐座", Window::Load<窗口_创建餐座>()}};
    QCoreApplication::processEvents();
    xcb_connection_t* connection = x11->connection();
    for (const auto& [name, window] : windows) {
        const auto id = xcb_window_t(window->winId());
        std::printf("%s\t%s\t%s\n", name, property(connection, id, "_NET_WM_NAME").constData(),
                    property(connection, id, "WM_NAME").constData());
    }
    std::fflush(stdout);
    for (const auto& [name, window] : windows) window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
