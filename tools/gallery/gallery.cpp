// Opens every window of the program on the sample data and writes a picture of each into
// OUTPUT_DIR: gallery OUTPUT_DIR (headless with QT_QPA_PLATFORM=offscreen).
// A window that shows a message while it opens makes the run fail: the sample is then not
// what the picture should show.

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "app/program_values.h"
#include "app/窗口_餐饮管理.h"
#include "controls.h"
#include "dialogs.h"
#include "dishes/窗口_分类设置.h"
#include "dishes/窗口_菜品修改.h"
#include "dishes/窗口_菜品添加.h"
#include "dishes/窗口_菜品管理.h"
#include "files.h"
#include "ordering/窗口_点餐系统.h"
#include "ordering/窗口_设置.h"
#include "sample_data.h"
#include "staff/窗口_员工信息.h"
#include "staff/窗口_添加员工.h"
#include "tables/窗口_修改餐座.h"
#include "tables/窗口_创建餐座.h"
#include "window.h"

namespace {

void print_error(const QString& text)
{
    std::fprintf(stderr, "gallery: %s\n", text.toLocal8Bit().constData());
}

// Long enough for picture views laid out in batches and for posted work.
void let_events_run()
{
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
}

int find_item(const ListView& list, const QString& caption)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row) == caption) return row;
    return -1;
}

class Gallery {
public:
    explicit Gallery(const QString& output_dir) : output_dir_(output_dir) {}

    // The window as it shows now.
    void shoot_state(Window* window, const QString& name)
    {
        let_events_run();
        save(window, name);
    }

    // The window as it shows now, then each further page of its tab controls.
    void shoot(Window* window, const QString& name)
    {
        shoot_state(window, name);
        for (TabControl* tabs : window->findChildren<TabControl*>()) {
            const int shown = tabs->currentIndex();
            for (int page = 0; page < tabs->count(); ++page) {
                if (page == shown) continue;
                tabs->setCurrentIndex(page);
                let_events_run();
                save(window, name + '_' + tabs->tabText(page));
            }
            tabs->setCurrentIndex(shown);
        }
    }

    // Opens the window as the program does, pictures it, and closes it again.
    template <class T>
    void shoot_and_close(const QString& name)
    {
        T* window = Window::Load<T>();
        shoot(window, name);
        window->Close();
        let_events_run();
    }

    bool failed() const { return failed_; }

private:
    void save(Window* window, const QString& name)
    {
        const QString path = QDir(output_dir_).filePath(name + QStringLiteral(".png"));
        if (window->grab().save(path, "PNG")) {
            std::printf("%s\n", path.toLocal8Bit().constData());
        } else {
            print_error(QStringLiteral("cannot write %1").arg(path));
            failed_ = true;
        }
    }

    QString output_dir_;
    bool failed_ = false;
};

void shoot_every_window(Gallery& gallery)
{
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    gallery.shoot(main, QStringLiteral("窗口_餐饮管理"));
    gallery.shoot_and_close<窗口_创建餐座>(QStringLiteral("窗口_创建餐座"));
    // The board's right click names the dining table that the modify and ordering windows show.
    selected_seat_no = kSampleOrderedTable;
    gallery.shoot_and_close<窗口_修改餐座>(QStringLiteral("窗口_修改餐座"));

    auto* dishes = Window::Load<窗口_菜品管理>();
    gallery.shoot(dishes, QStringLiteral("窗口_菜品管理"));
    dishes->超级列表框1->set_current_index(find_item(*dishes->超级列表框1, kSampleDish));
    gallery.shoot_state(dishes, QStringLiteral("窗口_菜品管理_选中菜品"));
    gallery.shoot_and_close<窗口_菜品添加>(QStringLiteral("窗口_菜品添加"));
    // The dish list's right click names the dish that the modify window edits.
    context_dish_name = kSampleDish;
    gallery.shoot_and_close<窗口_菜品修改>(QStringLiteral("窗口_菜品修改"));
    gallery.shoot_and_close<窗口_分类设置>(QStringLiteral("窗口_分类设置"));
    dishes->Close();
    let_events_run();

    auto* ordering = Window::Load<窗口_点餐系统>();
    gallery.shoot(ordering, QStringLiteral("窗口_点餐系统"));
    ordering->按钮_查询->click();
    ordering->超级列表框_选餐->set_current_index(find_item(*ordering->超级列表框_选餐, kSampleDish));
    gallery.shoot_state(ordering, QStringLiteral("窗口_点餐系统_查询后"));
    ordering->Close();
    let_events_run();

    gallery.shoot_and_close<窗口_设置>(QStringLiteral("窗口_设置"));

    auto* staff = Window::Load<窗口_员工信息>();
    gallery.shoot(staff, QStringLiteral("窗口_员工信息"));
    gallery.shoot_and_close<窗口_添加员工>(QStringLiteral("窗口_添加员工"));
    staff->Close();
    let_events_run();
    // Closing the main window ends every event loop, so its deletion is run by hand.
    main->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    apply_program_font();
    application.setQuitOnLastWindowClosed(false);
    const QStringList args = application.arguments();
    if (args.size() != 2 || args[1].isEmpty() || args[1].startsWith(u'-')) {
        std::fprintf(stderr, "usage: gallery OUTPUT_DIR\n");
        return 2;
    }
    const QString output_dir = args[1];
    if (!QDir().mkpath(output_dir)) {
        print_error(QStringLiteral("cannot make %1").arg(output_dir));
        return 1;
    }

    QTemporaryDir run_dir;
    QString error;
    if (!run_dir.isValid()) {
        print_error(QStringLiteral("no temporary folder: %1").arg(run_dir.errorString()));
        return 1;
    }
    if (!make_sample_run_directory(run_dir.path(), &error)) {
        print_error(error);
        return 1;
    }
    const QString dir = run_dir.path();
    set_run_directory_function([dir] { return dir; });
    // Nothing may wait for a user: messages are answered at once and told on stderr.
    QStringList messages;
    set_message_box_function([&messages](const QString& text, int) {
        messages.append(text);
        print_error(QStringLiteral("message shown: %1").arg(text));
        return int(IDOK);
    });
    set_file_dialog_function([] { return std::optional<QString>(); });
    set_popup_menu_function([](QMenu*) { return static_cast<QAction*>(nullptr); });

    Gallery gallery(output_dir);
    shoot_every_window(gallery);
    set_message_box_function({});
    set_file_dialog_function({});
    set_popup_menu_function({});
    set_run_directory_function({});
    free_globals_at_exit();
    return gallery.failed() || !messages.isEmpty() ? 1 : 0;
}
