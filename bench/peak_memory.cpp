// Peak memory with 10 000 dining tables on the board, 1000 dishes in the dish list and 1000
// employees in the employee list: the three windows open, exposed and painted on a generated
// database, each table and employee with its own 20 KB JPEG and each table with its order table,
// each dish with its own 100 x 100 picture. The database is made by a child process first, so
// that its making does not count. Prints the peak resident set size and exits with 2 when it is
// 300 MiB or more.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "app/program_values.h"
#include "app/窗口_餐饮管理.h"
#include "bench_support.h"
#include "controls.h"
#include "dialogs.h"
#include "dishes/窗口_菜品管理.h"
#include "files.h"
#include "schema.h"
#include "staff/窗口_员工信息.h"

namespace {

constexpr int kTables = 10000;
constexpr int kDishes = 1000;
constexpr int kEmployees = 1000;
constexpr double kGoalMiB = 300;

int make_database(const QString& path, int argc, char** argv)
{
    QApplication application(argc, argv);
    QString error;
    if (!create_base_tables(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    RawDb db(path);
    add_dining_tables(db, kTables);
    add_dishes(db, kDishes);
    add_employees(db, kEmployees);
    return 0;
}

// VmHWM of /proc/self/status in KiB, or -1.
long high_water_kib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/ffvbbvc.mdb");
    const pid_t child = fork();
    if (child == 0) _exit(make_database(path, argc, argv));
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the database was not made\n");
        return 1;
    }

    QApplication application(argc, argv);
    apply_program_font();
    set_message_box_function([](const QString& text, int) {
        std::fprintf(stderr, "message box: %s\n", qPrintable(text));
        return int(IDOK);
    });
    const QString run_dir = dir.path();
    set_run_directory_function([run_dir] { return run_dir; });

    auto* main = Window::LoadMain<窗口_餐饮管理>();
    wait_painted(main);
    auto* dishes = Window::Load<窗口_菜品管理>();
    wait_painted(dishes);
    auto* staff = Window::Load<窗口_员工信息>();
    wait_painted(staff);
    settle_events();
    const int tables_shown = main->超级列表框_菜单->GetItemCount();
    const int dishes_shown = dishes->超级列表框1->GetItemCount();
    const int employees_shown = staff->超级列表框1->GetItemCount();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak_mib = double(high_water_kib()) / 1024.0;
    const bool shown = tables_shown == kTables && dishes_shown == kDishes && employees_shown == kEmployees;
    const bool met = shown && peak_mib < kGoalMiB;
    std::printf("board items: %d, dish list items: %d, employee list items: %d%s\n", tables_shown, dishes_shown,
                employees_shown, shown ? "" : " (not all shown)");
    std::printf("peak resident set: %.1f MiB (VmHWM), %.1f MiB (ru_maxrss); goal under %g MiB  %s\n", peak_mib,
                double(usage.ru_maxrss) / 1024.0, kGoalMiB, met ? "met" : "MISSED");
    delete staff;
    delete dishes;
    delete main;
    return met ? 0 : 2;
}
