/*
 * Drives the main window through simulated clicks, typing and triggered actions, and checks the
 * board of dining tables, the count label, the search, the right-click menu and the way out. A
 * test first fills the 座子 table with add_seat and then calls open_main, since the window builds
 * its board from the rows present at opening. An expected message or popup is registered with
 * dialogs before the action that raises it. Besides the widgets, the tests read shared variables:
 * selected_seat_no for the last right-clicked number, board_filtered for whether a search result
 * is showing, and db_path.
 */
#include <QTest>
#include <QTimer>

#include "app/program_values.h"
#include "app/seat_board.h"
#include "app/窗口_餐饮管理.h"
#include "dishes/窗口_菜品管理.h"
#include "ordering/窗口_点餐系统.h"
#include "ordering/窗口_设置.h"
#include "staff/窗口_员工信息.h"
#include "tables/窗口_创建餐座.h"
#include "tables/窗口_修改餐座.h"
#include "harness.h"
#include "schema.h"

namespace {

class MainWindowTest : public AppTest {
protected:
    // The values go in the table's column order: picture, name, number. Passing {} leaves the
    // picture empty.
    void add_seat(const QByteArray& picture, const QString& name, const QString& number)
    {
        insert_row(QStringLiteral("座子"), {picture, name, number});
    }

    窗口_餐饮管理* open_main() { return Window::LoadMain<窗口_餐饮管理>(); }

    // Reads the items in row order, so one comparison with a string list checks count, order and
    // text together.
    QStringList board_captions(窗口_餐饮管理* main)
    {
        QStringList captions;
        for (int i = 0; i < main->超级列表框_菜单->GetItemCount(); ++i) captions << main->超级列表框_菜单->GetItemText(i);
        return captions;
    }

    // Any message the search should raise must be registered before this call, because the last
    // click already runs the search. The box is cleared first, as a test may search several times
    // in one window, and the name or number choice is made before 按钮1 is pressed.
    void search(窗口_餐饮管理* main, const QString& text, bool by_name)
    {
        main->编辑框_搜索->clear();
        type_text(main->编辑框_搜索, text);
        QTest::mouseClick(by_name ? main->单选框_名称搜索 : main->单选框_编号搜索, Qt::LeftButton);
        QTest::mouseClick(main->按钮1, Qt::LeftButton);
    }

    // Clicks 5 pixels in from the lower right corner, which lies beside the items as long as a
    // test adds just a few rows.
    void left_click_board(窗口_餐饮管理* main)
    {
        QWidget* viewport = main->超级列表框_菜单->view()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 5, viewport->height() - 5));
    }

    void right_click_item(窗口_餐饮管理* main, int row)
    {
        ListView* board = main->超级列表框_菜单;
        // The layout may not be finished right after opening, so this polls until the item has a
        // rectangle; the centre of an empty one would be no point on the item.
        QTRY_VERIFY(!board->item_rect(row).isEmpty());
        QWidget* viewport = board->view()->viewport();
        // item_rect is given in the board's coordinates, while mouseClick expects a position
        // relative to the viewport, hence the mapping.
        QTest::mouseClick(viewport, Qt::RightButton, {}, viewport->mapFrom(board, board->item_rect(row).center()));
    }
};

TEST_F(MainWindowTest, OpensWithItsTitleAndPlace)
{
    auto* main = open_main();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("禾砚餐饮店铺管理系统(测试版)"));
    EXPECT_EQ(main->size(), QSize(992, 581));
    EXPECT_EQ(main->pos(), QPoint(50, 50));
    EXPECT_EQ(db_path, run_dir() + "/ffvbbvc.mdb");
    EXPECT_TRUE(main->单选框_编号搜索->selected());
    // Nine parts mean eight line breaks. The next check pins the last two of them: part 8 is empty
    // and part 9 is the closing text.
    EXPECT_EQ(main->透明标签5->caption().split("\r\n").size(), 9);
    EXPECT_TRUE(main->透明标签5->caption().endsWith(QStringLiteral("\r\n\r\n感谢您使用")));
    EXPECT_EQ(main->状态条1->findChild<QLabel*>()->text(), QStringLiteral("欢迎使用"));
}

TEST_F(MainWindowTest, CountLabelFollowsTheNumberOfTables)
{
    struct Case {
        int tables;
        const char* label;
    };
    // An empty board gets a text of its own instead of a zero. Otherwise the label is the number,
    // two spaces and 客座, so 3 rows give "3  客座".
    for (const Case& c : {Case{0, "无人"}, Case{1, "1  客座"}, Case{3, "3  客座"}}) {
        SCOPED_TRACE(c.tables);
        // The cases share one database, so the rows of the case before must go: without this the
        // last case would find 1 + 3 = 4 tables.
        exec_sql(QStringLiteral("DELETE FROM 座子"));
        for (int i = 0; i < c.tables; ++i) add_seat({}, QStringLiteral("桌%1").arg(i), QString::number(i));
        auto* main = open_main();
        EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), c.tables);
        EXPECT_EQ(main->透明_当前数量->caption(), QString::fromUtf8(c.label));
        delete main;
    }
}

TEST_F(MainWindowTest, EveryItemShowsItsOwnPictureInTableOrder)
{
    // Three different colours make a picture that landed on the wrong row visible.
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) add_seat(png_bytes(50, 50, colours[i]), QStringLiteral("桌%1").arg(i), QString::number(i));
    add_seat({}, {}, {});
    auto* main = open_main();
    ListView* board = main->超级列表框_菜单;
    ASSERT_EQ(board->GetItemCount(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(board->GetItemText(i), seat_caption(QStringLiteral("桌%1").arg(i), QString::number(i)));
        const QImage shown = board->item_picture(i);
        // Fatal on purpose, because the size and pixel checks below need a real image.
        ASSERT_FALSE(shown.isNull()) << i;
        // The stored pictures are 50 by 50 and come back as 100 by 100, so the pixel at (50, 50)
        // exists only because the board enlarges them.
        EXPECT_EQ(shown.size(), QSize(100, 100));
        EXPECT_EQ(shown.pixelColor(50, 50), colours[i]) << i;
    }
    // A row with nothing stored still gets an item, with the fixed parts of the caption alone.
    EXPECT_EQ(board->GetItemText(3), QStringLiteral("座子名称;|座子编号;|"));
    EXPECT_TRUE(board->item_picture(3).isNull());
}

TEST_F(MainWindowTest, CaptionCarriesTheNameUnchanged)
{
    // The name has spaces at both ends and holds both separators of the caption. Nothing is
    // trimmed or escaped, so a bar from a name looks just like a bar that ends a field; the search
    // tests below rest on this.
    add_seat({}, QStringLiteral(" a|b;c "), QStringLiteral("7"));
    auto* main = open_main();
    EXPECT_EQ(main->超级列表框_菜单->GetItemText(0), QStringLiteral("座子名称; a|b;c |座子编号;7|"));
}

TEST_F(MainWindowTest, MissingDatabaseOrTableLeavesAnEmptyUsableWindow)
{
    remove_database();
    // Registered before open_main, because the failure is reported while the window opens.
    dialogs.expect_message(QStringLiteral("数据库连接失败"));
    auto* main = open_main();
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 0);
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("无人"));
    EXPECT_FALSE(QFile::exists(database_file())) << "the program must not create a database";
    delete main;

    QString error;
    // create_base_tables refuses a path that already exists, so this succeeds only if the window
    // above left no file behind.
    ASSERT_TRUE(create_base_tables(database_file(), &error));
    // With the file present and this table gone, the connection works and the failure moves on to
    // opening the table, which has a message of its own.
    exec_sql(QStringLiteral("DROP TABLE 座子"));
    dialogs.expect_message(QStringLiteral("表打开失败"));
    main = open_main();
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("无人"));
}

TEST_F(MainWindowTest, TextBetweenReadsTheFirstMarkedText)
{
    struct Case {
        const char* source;
        const char* start;
        const char* end;
        const char* expected;
    };
    // The result runs from the end of the first start marker to the next end marker, so the first
    // row yields "12". A missing start marker, a missing end marker and nothing between them all
    // give an empty string, so a caller can't tell these apart. "#引号" as a marker stands for a
    // double quote character.
    const Case cases[] = {
        {"座子名称;a|座子编号;12|", "座子编号;", "|", "12"},
        {"座子名称;a|座子编号;12|", "|座子编号;", "|", "12"},
        {"座子名称;a|座子编号;12|", "座子名称;", "|", "a"},
        {"no marker here", "座子编号;", "|", ""},
        {"座子编号;12", "座子编号;", "|", ""},
        {"座子编号;|", "座子编号;", "|", ""},
        {"say \"hi\" now", "#引号", "#引号", "hi"},
        // A name holding the number marker hides the real number from the plain marker.
        {"座子名称;x座子编号;y|座子编号;3|", "座子编号;", "|", "y"},
        {"座子名称;x座子编号;y|座子编号;3|", "|座子编号;", "|", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(text_between(QString::fromUtf8(c.source), QString::fromUtf8(c.start), QString::fromUtf8(c.end), 0, false),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(MainWindowTest, SearchNarrowsTheBoardToTheFirstMatchingRow)
{
    add_seat(png_bytes(20, 20, Qt::red), QStringLiteral("窗边"), QStringLiteral("1"));
    add_seat(png_bytes(20, 20, Qt::green), QStringLiteral("大厅"), QStringLiteral("2"));
    auto* main = open_main();

    search(main, QStringLiteral("2"), false);
    EXPECT_EQ(board_captions(main), QStringList{seat_caption(QStringLiteral("大厅"), QStringLiteral("2"))});
    // The hit is the second row but now sits at index 0, so green shows that the picture followed
    // its row and not its position.
    EXPECT_EQ(main->超级列表框_菜单->item_picture(0).pixelColor(50, 50), QColor(Qt::green));
    EXPECT_EQ(board_filtered, 1);
    // The label counts the tables stored, not the items shown: it stays at 2 with one item on the
    // board.
    EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("2  客座"));

    // Any left press on the board brings every table back, each with its own picture.
    left_click_board(main);
    EXPECT_EQ(board_filtered, 0);
    ASSERT_EQ(main->超级列表框_菜单->GetItemCount(), 2);
    EXPECT_EQ(main->超级列表框_菜单->item_picture(0).pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(main->超级列表框_菜单->item_picture(1).pixelColor(50, 50), QColor(Qt::green));

    search(main, QStringLiteral("窗边"), true);
    EXPECT_EQ(board_captions(main), QStringList{seat_caption(QStringLiteral("窗边"), QStringLiteral("1"))});
}

TEST_F(MainWindowTest, SearchMessages)
{
    add_seat({}, QStringLiteral("窗边"), QStringLiteral("1"));
    auto* main = open_main();
    struct Case {
        const char* text;
        bool by_name;
        const char* message;
    };
    // A failed search by name also ends in 编号, just like one by number. The last two rows show
    // that spaces count: " 1" and "1 " don't match the number "1".
    const Case cases[] = {
        {"", false, "搜索编号不能为空"},
        {"", true, "搜索名称不能为空"},
        {"9", false, "没有查找此9;编号"},
        {"大厅", true, "没有查找此大厅;编号"},
        {" 1", false, "没有查找此 1;编号"},
        {"1 ", false, "没有查找此1 ;编号"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dialogs.expect_message(QString::fromUtf8(c.message));
        search(main, QString::fromUtf8(c.text), c.by_name);
        // A failed or empty search leaves the full board in place, which also lets the next case
        // start from the same window.
        EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 1);
        EXPECT_EQ(board_filtered, 0);
    }
}

// The board reads a key up to the first bar and from the first marker; the table compares the
// whole column.
TEST_F(MainWindowTest, SearchReadsKeysAsTheCaptionsGiveThem)
{
    struct Case {
        const char* name;
        const char* number;
        const char* text;
        bool by_name;
        const char* message; // empty: a hit that finds no row carrying the text
    };
    // In the first row the caption is "座子名称;x座子编号;y|座子编号;1|", so the board reads the number as "y"
    // and "1" is not found. In the second it reads the name as "a", so "a|b" fails. In the fourth
    // "a" matches on the board, but the column holds "a|b", so the table returns no row and the
    // board ends up empty without a message.
    const Case cases[] = {
        {"x座子编号;y", "1", "1", false, "没有查找此1;编号"},
        {"a|b", "1", "a|b", true, "没有查找此a|b;编号"},
        {"c", "2|x", "2|x", false, "没有查找此2|x;编号"},
        {"a|b", "1", "a", true, ""},
        {"c", "2|x", "2", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        exec_sql(QStringLiteral("DELETE FROM 座子"));
        // A second row that no case searches for, so a restored board of two differs from a single
        // hit.
        add_seat({}, QStringLiteral("窗边"), QStringLiteral("7"));
        add_seat({}, QString::fromUtf8(c.name), QString::fromUtf8(c.number));
        auto* main = open_main();
        if (*c.message) dialogs.expect_message(QString::fromUtf8(c.message));
        search(main, QString::fromUtf8(c.text), c.by_name);
        EXPECT_EQ(main->透明_当前数量->caption(), QStringLiteral("2  客座"));
        if (*c.message) {
            EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 2);
            EXPECT_EQ(board_filtered, 0);
        } else {
            // Nothing to show, yet a press on the board brings every table back.
            EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 0);
            left_click_board(main);
            EXPECT_EQ(board_captions(main),
                      (QStringList{seat_caption(QStringLiteral("窗边"), QStringLiteral("7")),
                                   seat_caption(QString::fromUtf8(c.name), QString::fromUtf8(c.number))}));
            EXPECT_EQ(board_filtered, 0);
        }
        delete main;
    }
}

TEST_F(MainWindowTest, SearchOnAnEmptyBoardSaysNothing)
{
    auto* main = open_main();
    // No message is registered here, unlike the failed searches on a filled board.
    search(main, QStringLiteral("1"), false);
    EXPECT_EQ(main->超级列表框_菜单->GetItemCount(), 0);
    // Nothing is restored while no search result is shown.
    left_click_board(main);
    EXPECT_EQ(board_filtered, 0);
}

TEST_F(MainWindowTest, SearchReadsTheTableAfresh)
{
    add_seat({}, QStringLiteral("窗边"), QStringLiteral("1"));
    auto* main = open_main();
    // Changed after the board was built. The number still matches the old caption, but the new
    // name appears, so a hit is shown from the table and not from the item already on the board.
    exec_sql(QStringLiteral("UPDATE 座子 SET 座子名称 = '新名字'"));
    search(main, QStringLiteral("1"), false);
    EXPECT_EQ(board_captions(main), QStringList{seat_caption(QStringLiteral("新名字"), QStringLiteral("1"))});
}

TEST_F(MainWindowTest, RightClickRecordsTheNumberBeforeTheCommandRuns)
{
    add_seat({}, QStringLiteral("窗边"), QStringLiteral("1"));
    // The caption becomes "座子名称;a|座子编号;x|座子编号;22|". Reading from the first "|座子编号;" to the next
    // bar would give "x", and the same reading of the next row's number would stop at "7".
    add_seat({}, QStringLiteral("a|座子编号;x"), QStringLiteral("22"));
    add_seat({}, QStringLiteral("b"), QStringLiteral("7|x|"));
    auto* main = open_main();
    QString number_seen_by_command;
    // The queued connection holds the lambda back until events are processed, so it sees the
    // number as a command running after the click would.
    QObject::connect(main->菜单项_客户结账, &QAction::triggered, main,
                     [&] { number_seen_by_command = selected_seat_no; }, Qt::QueuedConnection);

    dialogs.expect_popup(QStringLiteral("客户结账"));
    right_click_item(main, 0);
    EXPECT_EQ(selected_seat_no, QStringLiteral("1"));
    process_events();
    EXPECT_EQ(number_seen_by_command, QStringLiteral("1"));

    // Escape still records; a name holding the marker with its bar leaves the number whole.
    dialogs.expect_popup(QString());
    right_click_item(main, 1);
    EXPECT_EQ(selected_seat_no, QStringLiteral("22"));
    // A number holding bars is recorded whole.
    dialogs.expect_popup(QString());
    right_click_item(main, 2);
    EXPECT_EQ(selected_seat_no, QStringLiteral("7|x|"));
}

TEST_F(MainWindowTest, RightClickBesideEveryItemSelectsNothing)
{
    add_seat({}, QStringLiteral("窗边"), QStringLiteral("1"));
    auto* main = open_main();
    // Starts from a value that isn't empty, so the check below proves that the click cleared it.
    selected_seat_no = QStringLiteral("old");
    dialogs.expect_popup(QString());
    QWidget* viewport = main->超级列表框_菜单->view()->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(viewport->width() - 5, viewport->height() - 5));
    EXPECT_EQ(selected_seat_no, QString());
}

// Focus that the window's activation or the keyboard gives the board chooses no dining table:
// none is current or selected until the user clicks one.
TEST_F(MainWindowTest, NoTableIsCurrentUntilOneIsClicked)
{
    add_seat({}, QStringLiteral("窗边"), QStringLiteral("1"));
    add_seat({}, QStringLiteral("门口"), QStringLiteral("2"));
    auto* main = open_main();
    // A widget gains real focus only in an active window, so the focus checks below need this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    ListView* board = main->超级列表框_菜单;
    QAbstractItemView* view = board->view();
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::TabFocusReason, Qt::BacktabFocusReason}) {
        // Focus leaves the board first; otherwise the second and third setFocus would change
        // nothing and their reasons would go untested.
        main->编辑框_搜索->setFocus(Qt::OtherFocusReason);
        view->setFocus(reason);
        ASSERT_TRUE(view->hasFocus());
        // Qt's item views by default make an item current when they gain focus with none set,
        // which is what must not happen here.
        EXPECT_EQ(board->current_index(), -1) << "focus reason " << reason;
        EXPECT_TRUE(view->selectionModel()->selectedIndexes().isEmpty());
    }
    dialogs.expect_popup(QString());
    right_click_item(main, 1);
    EXPECT_EQ(board->current_index(), 1);
    EXPECT_EQ(selected_seat_no, QStringLiteral("2"));
}

TEST_F(MainWindowTest, EveryEntryOpensItsWindow)
{
    struct Case {
        const char* entry;
        std::function<void(窗口_餐饮管理*)> use;
        std::function<bool()> opened;
    };
    // Takes a pointer to member, so the table of cases can be built before the window exists. The
    // inner lambda copies the pointer because it outlives this call.
    const auto menu = [](QAction* 窗口_餐饮管理::*item) {
        return [item](窗口_餐饮管理* main) { (main->*item)->trigger(); };
    };
    const auto button = [](GraphicButton* 窗口_餐饮管理::*unit) {
        return [unit](窗口_餐饮管理* main) { QTest::mouseClick(main->*unit, Qt::LeftButton); };
    };
    const Case cases[] = {
        {"新建餐座", menu(&窗口_餐饮管理::菜单项_新建餐座), [] { return Window::find<窗口_创建餐座>() != nullptr; }},
        {"图形按钮1", button(&窗口_餐饮管理::图形按钮1), [] { return Window::find<窗口_创建餐座>() != nullptr; }},
        {"开始点餐", menu(&窗口_餐饮管理::菜单项_开始点餐), [] { return Window::find<窗口_点餐系统>() != nullptr; }},
        {"图形按钮2", button(&窗口_餐饮管理::图形按钮2), [] { return Window::find<窗口_点餐系统>() != nullptr; }},
        {"图形按钮3", button(&窗口_餐饮管理::图形按钮3), [] { return Window::find<窗口_菜品管理>() != nullptr; }},
        {"菜品管理", menu(&窗口_餐饮管理::菜单项_菜品管理), [] { return Window::find<窗口_菜品管理>() != nullptr; }},
        {"图形按钮4", button(&窗口_餐饮管理::图形按钮4), [] { return Window::find<窗口_员工信息>() != nullptr; }},
        {"图形_关闭2", button(&窗口_餐饮管理::图形_关闭2), [] { return Window::find<窗口_设置>() != nullptr; }},
    };
    auto* main = open_main();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        c.use(main);
        // Lets a window whose opening is deferred to the event loop appear before the check.
        process_events();
        EXPECT_TRUE(c.opened());
        // Neighbouring cases open the same kind of window, so a leftover would satisfy the next
        // check by itself. The loop walks its own copy of the list because deleting windows
        // changes which are open.
        for (Window* window : QList<Window*>(Window::open_windows()))
            if (window != main) delete window;
    }
    // Checkout has no action; "修改餐座" asks for a choice first.
    main->菜单项_客户结账->trigger();
    dialogs.expect_message(QStringLiteral("请选择餐座"));
    // Nothing was right-clicked in this test, so no table is chosen and the message takes the
    // place of the window.
    main->菜单项_修改餐座->trigger();
    process_events();
    EXPECT_EQ(Window::open_windows().size(), 1);
}

TEST_F(MainWindowTest, CloseImageEndsTheProgramWithCodeZero)
{
    auto* main = open_main();
    // Qt by default ends the event loop when the last window closes. This second window stays
    // open, so exec returns only if the close image itself ends the program.
    auto* other = new Window(QPoint(0, 0), QSize(100, 100), QStringLiteral("other"));
    other->show();
    // The click has to come from inside the running loop, because exec below blocks and a quit
    // requested before it starts would not end it.
    QTimer::singleShot(0, main, [main] { QTest::mouseClick(main->图形_关闭, Qt::LeftButton); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(Window::find<窗口_餐饮管理>(), nullptr);
}

} // namespace
