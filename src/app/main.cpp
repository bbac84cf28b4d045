#include <QApplication>

#include "controls.h"
#include "dialogs.h"
#include "program_values.h"
#include "window.h"
#include "窗口_餐饮管理.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    apply_program_font();
    load_qt_translations();
    // Closing the main window ends the loop even while other windows are open.
    application.setQuitOnLastWindowClosed(false);
    Window::LoadMain<窗口_餐饮管理>();
    application.exec();
    free_globals_at_exit();
    return 0;
}
