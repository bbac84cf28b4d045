#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "harness.h"
#include "header.h"
#include "window.h"

namespace {

class Probe : public Window {
public:
    Probe() : Window(QPoint(40, 30), QSize(300, 200), QStringLiteral("probe"))
    {
        HeaderRow row;
        row.box = QRect(-20, -5, 400, 40);
        row.banner = QStringLiteral("header_banner_wide.gif");
        row.title = QStringLiteral("标题");
        row.title_place = QRect(5, 5, 100, 16);
        row.close_at = QPoint(290, 8);
        row.maximise_at = QPoint(262, 8);
        row.minimise_at = QPoint(235, 12);
        header = build_header(*this, row);
        stack_top_first({header.title, header.box});
    }
    static inline QStringList steps;
    Header header;

protected:
    void created() override { steps << QStringLiteral("created"); }
    void destroyed_step() override { steps << QStringLiteral("destroyed"); }
};

class WindowTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Probe::steps.clear();
    }
};

TEST_F(WindowTest, LoadShowsModalWithoutBlockingAndCloseDestroys)
{
    Probe* probe = Window::Load<Probe>();
    // Load came back at once with the creation step run.
    EXPECT_EQ(Probe::steps, QStringList{QStringLiteral("created")});
    EXPECT_TRUE(probe->isVisible());
    EXPECT_EQ(probe->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(Window::find<Probe>(), probe);

    QPointer<Probe> alive(probe);
    QTest::mouseClick(probe->header.close, Qt::LeftButton);
    EXPECT_EQ(Probe::steps, (QStringList{QStringLiteral("created"), QStringLiteral("destroyed")}));
    EXPECT_EQ(Window::find<Probe>(), nullptr);
    process_events();
    EXPECT_TRUE(alive.isNull());
}

TEST_F(WindowTest, CaptionLooksChangeNothing)
{
    Probe* probe = Window::Load<Probe>();
    const QRect before = probe->geometry();
    QTest::mouseClick(probe->header.maximise, Qt::LeftButton);
    QTest::mouseClick(probe->header.minimise, Qt::LeftButton);
    EXPECT_EQ(probe->geometry(), before);
    EXPECT_TRUE(probe->isVisible());
    EXPECT_FALSE(probe->isMinimized());
    EXPECT_EQ(Probe::steps, QStringList{QStringLiteral("created")});
}

TEST_F(WindowTest, HeaderPressDragsTheWindowUntilRelease)
{
    Probe* probe = Window::Load<Probe>();
    PictureBox* box = probe->header.box;
    const QPoint start = probe->pos();
    const QPoint grip(200, 20);
    QTest::mousePress(box, Qt::LeftButton, {}, grip);
    // The offscreen platform cannot move windows itself, so the window follows the pointer.
    EXPECT_TRUE(probe->following_pointer());
    QTest::mouseMove(box, grip + QPoint(30, 12));
    EXPECT_EQ(probe->pos(), start + QPoint(30, 12));
    QTest::mouseRelease(box, Qt::LeftButton, {}, box->mapFromGlobal(box->mapToGlobal(grip)));
    EXPECT_FALSE(probe->following_pointer());
    const QPoint after = probe->pos();
    QTest::mouseMove(box, QPoint(5, 5));
    EXPECT_EQ(probe->pos(), after);
}

TEST_F(WindowTest, PressOnTheTitleDragsToo)
{
    Probe* probe = Window::Load<Probe>();
    const QPoint on_title = probe->header.title->mapTo(probe, QPoint(10, 8));
    // The system hands a press to the widget under the pointer: through the title, the box.
    QWidget* hit = probe->childAt(on_title);
    ASSERT_EQ(hit, probe->header.box);
    QTest::mousePress(hit, Qt::LeftButton, {}, hit->mapFrom(probe, on_title));
    EXPECT_TRUE(probe->following_pointer());
    QTest::mouseRelease(hit, Qt::LeftButton, {}, hit->mapFrom(probe, on_title));
}

TEST_F(WindowTest, PressOnACaptionImageStartsNoDrag)
{
    Probe* probe = Window::Load<Probe>();
    QTest::mousePress(probe->header.maximise, Qt::LeftButton);
    EXPECT_FALSE(probe->following_pointer());
    QTest::mouseRelease(probe->header.maximise, Qt::LeftButton);
}

TEST_F(WindowTest, OnlyTheCaptionMessageMoves)
{
    Probe* probe = Window::Load<Probe>();
    EXPECT_EQ(probe->SendMessage(0x10, 2, 0), 0);
    EXPECT_EQ(probe->SendMessage(0xA1, 1, 0), 0);
    EXPECT_FALSE(probe->following_pointer());
}

TEST_F(WindowTest, PopupCommandRunsAfterTheHandlerReturned)
{
    Probe* probe = Window::Load<Probe>();
    QMenu* menu = probe->add_menu(QStringLiteral("菜单"));
    QStringList order;
    probe->add_menu_item(menu, QStringLiteral("命令"), [&order] { order << QStringLiteral("command"); });
    dialogs.expect_popup(QStringLiteral("命令"));
    probe->PopupMenu(menu);
    order << QStringLiteral("handler ended");
    process_events();
    EXPECT_EQ(order, (QStringList{QStringLiteral("handler ended"), QStringLiteral("command")}));
    // The menu bar takes its room above the units.
    EXPECT_GT(probe->client()->y(), 0);
}

// The real message box, answered the way a user would: read its text, press a button.
TEST_F(WindowTest, RealMessageBoxShowsTheTextAndGivesThePressedButton)
{
    dialogs.uninstall();
    struct Case {
        int style;
        QMessageBox::StandardButton press;
        int answer;
        int buttons;
    };
    for (const Case& c : {Case{MB_OK, QMessageBox::Ok, IDOK, 1}, Case{MB_OKCANCEL, QMessageBox::Ok, IDOK, 2},
                          Case{MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL, 2}}) {
        QString seen;
        QStringList button_texts;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = box->text();
            for (QAbstractButton* button : box->buttons()) button_texts << button->text();
            box->button(c.press)->click();
        });
        EXPECT_EQ(MessageBox(QStringLiteral("你是否删除此{1}吗"), c.style), c.answer);
        EXPECT_EQ(seen, QStringLiteral("你是否删除此{1}吗"));
        // Qt's own button texts in Chinese.
        button_texts.sort();
        const QStringList expected = c.buttons == 1 ? QStringList{QStringLiteral("确定")}
                                                    : QStringList{QStringLiteral("取消"), QStringLiteral("确定")};
        EXPECT_EQ(button_texts, expected);
    }
    dialogs.install();
}

// The real file dialog speaks Chinese too; cancelling it chooses nothing.
TEST_F(WindowTest, RealFileDialogReadsInChineseAndCancels)
{
    dialogs.uninstall();
    QStringList button_texts;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        // Without its keyboard mnemonic: "打开(&O)" reads 打开(O).
        for (QAbstractButton* button : buttons->buttons())
            button_texts << button->text().remove(QRegularExpression(QStringLiteral("\\(&\\w\\)$")));
        dialog->reject();
    });
    CommonDialog dialog;
    EXPECT_EQ(dialog.Open(), 0);
    EXPECT_EQ(dialog.file_name(), QString());
    button_texts.sort();
    EXPECT_EQ(button_texts, (QStringList{QStringLiteral("取消"), QStringLiteral("打开")}));
    dialogs.install();
}

// What an X11 window manager is told: the titles of the category window and the add-employee
// form are empty, not the program's name that Qt puts in their place; a window with a title
// keeps it. Runs the probe on a virtual
// X server of its own.
TEST_F(WindowTest, X11WindowManagerIsGivenTheEmptyTitle)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb is missing: tools/setup.sh installs it";
    QProcess server;
    // The server takes a free display and writes its number to the descriptor given: its output.
    server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    ASSERT_TRUE(server.waitForStarted());
    QByteArray display;
    while (!display.contains('\n') && server.waitForReadyRead(20000)) display += server.readAllStandardOutput();
    ASSERT_TRUE(display.contains('\n')) << server.readAllStandardError().toStdString();

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), ':' + QString::fromLatin1(display.trimmed()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Under the sanitizers: the X11 platform brings libraries that the offscreen runs never load
    // (D-Bus keeps a buffer for good, the keymap reader reads a name with strndup past its end);
    // their reports are not ours, while our code in the probe is still checked.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS"))
                                                                + QStringLiteral(":detect_leaks=0:strict_string_checks=0"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(WINDOW_TITLE_PROBE), {database_file()});
    const bool finished = probe.waitForFinished(120000);
    server.terminate();
    server.waitForFinished();
    ASSERT_TRUE(finished);
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();

    QMap<QString, QStringList> titles; // window: _NET_WM_NAME, WM_NAME
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QStringList fields = line.split('\t');
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        titles.insert(fields.takeFirst(), fields);
    }
    EXPECT_EQ(titles.value(QStringLiteral("窗口_分类设置")), QStringList({QString(), QString()}));
    EXPECT_EQ(titles.value(QStringLiteral("窗口_添加员工")), QStringList({QString(), QString()}));
    EXPECT_EQ(titles.value(QStringLiteral("窗口_创建餐座")).value(0), QStringLiteral("禾砚创建餐座"));
}

TEST_F(WindowTest, StackingPutsTheFirstOnTop)
{
    QWidget parent;
    auto* a = new QWidget(&parent);
    auto* b = new QWidget(&parent);
    auto* c = new QWidget(&parent);
    stack_top_first({b, c, a});
    const QObjectList& children = parent.children(); // bottom first
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children[0], a);
    EXPECT_EQ(children[1], c);
    EXPECT_EQ(children[2], b);
}

} // namespace
