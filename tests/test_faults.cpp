// The program under faults of its database: changed by another program while the windows run,
// read-only, locked by another process, full, deleted. The windows report what their handlers
// report, keep running, change nothing already saved, and work again once the fault is gone.

#include <QTest>

#include "app/program_values.h"
#include "app/seat_board.h"
#include "app/窗口_餐饮管理.h"
#include "harness.h"
#include "tables/delete_dining_table.h"
#include "tables/窗口_修改餐座.h"

namespace {

class FaultsTest : public AppTest {
protected:
    void add_seats(int count)
    {
        for (int i = 1; i <= count; ++i)
            insert_row(QStringLiteral("座子"), {png_bytes(20, 20, QColor(i * 40, 0, 0)), QStringLiteral("桌%1").arg(i),
                                                QString::number(i)});
    }

    QStringList board_captions(窗口_餐饮管理* main)
    {
        QStringList captions;
        for (int i = 0; i < main->超级列表框_菜单->GetItemCount(); ++i) captions << main->超级列表框_菜单->GetItemText(i);
        return captions;
    }

    void search_number(窗口_餐饮管理* main, const QString& number)
    {
        main->编辑框_搜索->set_content(number);
        QTest::mouseClick(main->按钮1, Qt::LeftButton);
    }

    void restore(窗口_餐饮管理* main)
    {
        QTest::mouseClick(main->超级列表框_菜单->view()->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    }
};

// The main window keeps its recordset for its whole life and walks 座子 on every search and
// restore; what another program or another window has stored since must show.
TEST_F(FaultsTest, BoardReadsWhatAnotherProgramStoredMeanwhile)
{
    add_seats(3);
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    search_number(main, QStringLiteral("2"));
    restore(main);

    exec_sql(QStringLiteral("UPDATE \"座子\" SET \"座子名称\" = '改名', \"座子图片\" = X'' WHERE \"座子编号\" = '2'"));
    insert_row(QStringLiteral("座子"), {png_bytes(20, 20), QStringLiteral("新桌"), QStringLiteral("4")});
    search_number(main, QStringLiteral("2"));
    EXPECT_EQ(board_captions(main), QStringList{seat_caption(QStringLiteral("改名"), QStringLiteral("2"))});
    EXPECT_TRUE(main->超级列表框_菜单->item_picture(0).isNull());

    // The board decides what is found, so the new table shows only after the restore.
    restore(main);
    EXPECT_EQ(board_captions(main),
              (QStringList{seat_caption(QStringLiteral("桌1"), QStringLiteral("1")),
                           seat_caption(QStringLiteral("改名"), QStringLiteral("2")),
                           seat_caption(QStringLiteral("桌3"), QStringLiteral("3")),
                           seat_caption(QStringLiteral("新桌"), QStringLiteral("4"))}));
    EXPECT_FALSE(main->超级列表框_菜单->item_picture(0).isNull());
    EXPECT_TRUE(main->超级列表框_菜单->item_picture(1).isNull());
}

TEST_F(FaultsTest, BoardReadsWhatAnotherWindowStoredMeanwhile)
{
    add_seats(3);
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    search_number(main, QStringLiteral("3"));
    restore(main);

    selected_seat_no = QStringLiteral("3");
    open_modify_window();
    auto* modify = Window::find<窗口_修改餐座>();
    ASSERT_NE(modify, nullptr);
    modify->编辑框_名字->clear();
    type_text(modify->编辑框_名字, QStringLiteral("包间"));
    dialogs.expect_message(QStringLiteral("修改成功"));
    QTest::mouseClick(modify->按钮2, Qt::LeftButton);
    modify->Close();
    process_events();

    search_number(main, QStringLiteral("3"));
    EXPECT_EQ(board_captions(main), QStringList{seat_caption(QStringLiteral("包间"), QStringLiteral("3"))});
}

} // namespace
