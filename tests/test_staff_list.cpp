/*
 * Runs the staff window against a test database and compares its list, captions, photos and mouse
 * behaviour with what users should see. A test puts table 员工信息 into the state it needs before
 * calling Window::Load, because the rows are already listed when Load returns. Two shared objects
 * are read beside the window: staff_image_group, which holds the photos of the latest load, and
 * dialogs, which records message boxes. A test that loads the window twice closes the first one
 * and runs the pending events in between.
 */
#include <QFile>
#include <QTest>

#include "app/program_values.h"
#include "files.h"
#include "harness.h"
#include "staff/staff_list.h"
#include "staff/窗口_员工信息.h"
#include "staff/窗口_添加员工.h"

namespace {

class StaffListTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        db_path = database_file();
    }

    // An 员工信息 row with that photo, name and number; the other columns hold filler text.
    void add_employee(const QVariant& photo, const QString& name, const QString& number)
    {
        QVariantList row{photo, name};
        // Columns 2 to 16 receive 列2 to 列16, so the number lands at index 17 and 健康 at index 18,
        // 19 values in all. The filler differs by column, so a caption built from a wrong column
        // cannot match by accident.
        for (int column = 2; column < 17; ++column) row << QStringLiteral("列%1").arg(column);
        row << number << QStringLiteral("健康");
        insert_row(QStringLiteral("员工信息"), row);
    }

    // Reads the captions by item index, so comparing the result checks the number of rows and
    // their order together with the texts.
    static QStringList captions(const ListView* list)
    {
        QStringList shown;
        for (int i = 0; i < list->GetItemCount(); ++i) shown << list->GetItemText(i);
        return shown;
    }

    static QByteArray default_photo_file()
    {
        QFile file(QStringLiteral(":/assets/staff_photo_default.jpg"));
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        // If the open fails, the test is marked failed but goes on with empty bytes.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

TEST_F(StaffListTest, OpensAtItsPlaceWithTheBandBackground)
{
    auto* w = Window::Load<窗口_员工信息>();
    EXPECT_EQ(w->size(), QSize(877, 535));
    EXPECT_EQ(w->pos(), QPoint(50, 50));
    EXPECT_TRUE(w->windowTitle().isEmpty());
    EXPECT_EQ(w->超级列表框1->geometry(), QRect(2, 83, 871, 452));

    // The band shows the background picture itself: it is the window's only header.
    const QImage background = decoded_picture(asset_bytes(QStringLiteral("staff_list_background.gif")));
    // Stops here on a wrong size, since the points below, up to x = 600, must lie inside the
    // picture.
    ASSERT_EQ(background.size(), QSize(877, 535));
    const QImage shown = w->grab().toImage();
    // The first two points lie in the band above the list, whose top is at y = 83. The third lies
    // in the strip two pixels wide to the left of the list, so the picture must reach below the
    // band too.
    for (const QPoint at : {QPoint(20, 40), QPoint(600, 70), QPoint(0, 300)})
        EXPECT_EQ(shown.pixelColor(at), background.pixelColor(at)) << at.x() << "," << at.y();
}

TEST_F(StaffListTest, EmptyTableGivesAnEmptyListAndNoMessage)
{
    auto* w = Window::Load<窗口_员工信息>();
    EXPECT_EQ(w->超级列表框1->GetItemCount(), 0);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // The picture size is set even when there is no row to add a picture for.
    EXPECT_EQ(staff_image_group.size, QSize(202, 202));
    EXPECT_TRUE(staff_image_group.pictures.isEmpty());
}

// The rows cover a small PNG, a NULL photo and a JPEG already 202 x 202. The numbers run 3, 1, 2,
// so sorting by number in either direction would break the expected order.
TEST_F(StaffListTest, RowsInTableOrderEachShowingTheDefaultPhoto)
{
    // Whatever photo a row stores, the list shows the default one; nothing sorts the rows.
    add_employee(png_bytes(30, 30, Qt::red), QStringLiteral("赵六"), QStringLiteral("3"));
    add_employee(QVariant(), QStringLiteral("王|五"), QStringLiteral("1"));
    add_employee(jpeg_bytes(202, 202, Qt::green), QStringLiteral("孙七"), QStringLiteral("2"));
    auto* w = Window::Load<窗口_员工信息>();
    ListView* list = w->超级列表框1;

    EXPECT_EQ(captions(list), (QStringList{staff_caption(QStringLiteral("赵六"), QStringLiteral("3")),
                                           staff_caption(QStringLiteral("王|五"), QStringLiteral("1")),
                                           staff_caption(QStringLiteral("孙七"), QStringLiteral("2"))}));
    const QByteArray photo = default_photo_file();
    EXPECT_EQ(picture_size(photo), QSize(202, 202));
    const QImage expected = scaled_picture(photo, QSize(202, 202));
    // A null expected picture would equal a null item picture and let the comparisons below pass
    // without showing anything.
    ASSERT_FALSE(expected.isNull());
    for (int i = 0; i < 3; ++i) {
        // Each item points at picture 0, although the group receives one copy of the photo per
        // row, as the last check of this test shows.
        EXPECT_EQ(list->item_image_index(i), 0) << i;
        EXPECT_EQ(list->item_picture(i), expected) << i;
    }
    EXPECT_EQ(staff_image_group.size, QSize(202, 202));
    EXPECT_EQ(staff_image_group.pictures, (QList<QByteArray>{photo, photo, photo}));
}

TEST_F(StaffListTest, CaptionJoinsNameAndNumberUnchanged)
{
    // The mark before the bar is the full-width semicolon U+FF1B, given by its code because it is
    // easily taken for the ASCII one. 张三 with 007 gives "员工姓名|张三 员工编号 ；|007".
    const QString between = QStringLiteral(" 员工编号 ") + QChar(0xFF1B) + u'|';
    struct Case {
        const char* name;
        const char* number;
    };
    // Leading zeros, empty texts, outer spaces and a bar inside the name must all come through
    // untrimmed and unescaped.
    for (const Case& c : {Case{"张三", "007"}, Case{"", ""}, Case{" a|b ", " 8 "}}) {
        const QString name = QString::fromUtf8(c.name);
        const QString number = QString::fromUtf8(c.number);
        SCOPED_TRACE(c.name);
        // The cases share one database, so without this the second pass would list two rows.
        exec_sql(QStringLiteral("DELETE FROM 员工信息"));
        add_employee(QByteArray(), name, number);
        auto* w = Window::Load<窗口_员工信息>();
        EXPECT_EQ(captions(w->超级列表框1), QStringList{QStringLiteral("员工姓名|") + name + between + number});
        w->Close();
        // Lets the closed window be deleted before the next pass loads another.
        process_events();
    }
}

TEST_F(StaffListTest, MissingDatabaseOrTableLeavesAnEmptyListSilently)
{
    // Two failures in turn: first the database without its table, then no database file at all.
    // The dialogs check at the end covers both loads.
    exec_sql(QStringLiteral("DROP TABLE 员工信息"));
    auto* w = Window::Load<窗口_员工信息>();
    EXPECT_EQ(w->超级列表框1->GetItemCount(), 0);
    w->Close();
    process_events();

    remove_database();
    w = Window::Load<窗口_员工信息>();
    EXPECT_EQ(w->超级列表框1->GetItemCount(), 0);
    EXPECT_FALSE(QFile::exists(database_file())) << "the program must not create a database";
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(StaffListTest, CloseImageClosesItAndReopeningListsTheTableAnew)
{
    add_employee(QByteArray(), QStringLiteral("张三"), QStringLiteral("1"));
    auto* w = Window::Load<窗口_员工信息>();
    QTest::mouseClick(w->图形_关闭, Qt::LeftButton);
    process_events();
    EXPECT_EQ(Window::find<窗口_员工信息>(), nullptr);

    add_employee(QByteArray(), QStringLiteral("李四"), QStringLiteral("2"));
    w = Window::Load<窗口_员工信息>();
    EXPECT_EQ(captions(w->超级列表框1), (QStringList{staff_caption(QStringLiteral("张三"), QStringLiteral("1")),
                                                     staff_caption(QStringLiteral("李四"), QStringLiteral("2"))}));
    // Two, not three: the first load put in one picture, so loading again must replace the group's
    // pictures instead of adding to them.
    EXPECT_EQ(staff_image_group.pictures.size(), 2);
}

TEST_F(StaffListTest, CaptionLooksChangeNothing)
{
    auto* w = Window::Load<窗口_员工信息>();
    QTest::mouseClick(w->图形_放大, Qt::LeftButton);
    // Despite the 关闭 in its name, a click on this image must leave the window open; 图形_关闭 is the
    // one that closes it.
    QTest::mouseClick(w->图形_关闭6, Qt::LeftButton);
    process_events();
    EXPECT_EQ(Window::find<窗口_员工信息>(), w);
    EXPECT_EQ(w->size(), QSize(877, 535));
    EXPECT_FALSE(w->isMinimized() || w->isMaximized());
}

TEST_F(StaffListTest, AddButtonOpensTheFormShowingItsDesign)
{
    auto* w = Window::Load<窗口_员工信息>();
    QTest::mouseClick(w->图形按钮1, Qt::LeftButton);
    // Looked up without running events first, so the form must already be open when the click
    // handler returns.
    auto* form = Window::find<窗口_添加员工>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->图片框1->picture(), default_photo_file());
    EXPECT_EQ(Window::find<窗口_员工信息>(), w);
}

TEST_F(StaffListTest, PressOnTheBandDragsTheWindow)
{
    auto* w = Window::Load<窗口_员工信息>();
    const QPoint start = w->pos();
    QWidget* surface = w->client();
    // Inside the band, above the list's top edge at y = 83.
    const QPoint at(120, 40);
    QTest::mousePress(surface, Qt::LeftButton, {}, at);
    EXPECT_TRUE(w->following_pointer());
    QTest::mouseMove(surface, at + QPoint(30, 20));
    EXPECT_EQ(w->pos(), start + QPoint(30, 20));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, at + QPoint(30, 20));
    EXPECT_FALSE(w->following_pointer());

    // Presses on the list or on an image lying on the band start no drag.
    for (QWidget* other : {static_cast<QWidget*>(w->超级列表框1->view()->viewport()),
                           static_cast<QWidget*>(w->图形_放大)}) {
        // The list is pressed on its viewport, the child widget that receives mouse events in a Qt
        // scroll area.
        QTest::mousePress(other, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(w->following_pointer());
        QTest::mouseRelease(other, Qt::LeftButton, {}, QPoint(5, 5));
    }
}

} // namespace
