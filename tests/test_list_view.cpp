/*
 * Checks the list control in its picture and report styles: the stored items, the pictures they
 * show, the signals they raise and the layout on screen. An image group is filled first and handed
 * to the list, and each item refers to a picture by its position in that group. scaled_picture
 * turns the encoded bytes into an image and keeps it for later calls. Tests that click, grab or
 * measure show the list first, because item rectangles are empty until the view has laid itself
 * out.
 */
#include <QBuffer>
#include <QScrollBar>
#include <QTest>

#include "harness.h"
#include "list_view.h"

namespace {

class ListViewTest : public AppTest {};

TEST_F(ListViewTest, EveryAddTakesExactlyOnePosition)
{
    ImageGroup group = CreateImageGroup(100, 100);
    AddImageToGroup(group, png_bytes(10, 10));
    // Empty and undecodable bytes still take a position. If they were skipped, the JPEG would move
    // from 3 to 1 and the items after the gap would show the wrong pictures.
    AddImageToGroup(group, {});
    AddImageToGroup(group, QByteArray("no picture"));
    AddImageToGroup(group, jpeg_bytes(30, 20));
    ASSERT_EQ(group.pictures.size(), 4);
    EXPECT_EQ(group.size, QSize(100, 100));

    ListView list(nullptr, QRect(0, 0, 400, 300), ListView::kPictureView0);
    list.set_image_group(group);
    // Five items for four pictures: the last one has index 4, past the end of the group.
    for (int i = 0; i < 5; ++i) list.InsertItem(list.GetItemCount(), QStringLiteral("项%1").arg(i), i);
    EXPECT_FALSE(list.item_picture(0).isNull());
    EXPECT_TRUE(list.item_picture(1).isNull());
    EXPECT_TRUE(list.item_picture(2).isNull());
    EXPECT_FALSE(list.item_picture(3).isNull());
    EXPECT_TRUE(list.item_picture(4).isNull()) << "an index with no picture shows none";
}

TEST_F(ListViewTest, PicturesAreScaledToTheGroupSize)
{
    ImageGroup group = CreateImageGroup(192, 200);
    AddImageToGroup(group, png_bytes(290, 202, Qt::green));
    AddImageToGroup(group, png_bytes(100, 100, Qt::blue));
    ListView list(nullptr, QRect(0, 0, 400, 300), ListView::kPictureView1);
    list.set_image_group(group);
    list.InsertItem(0, QStringLiteral("a"), 0);
    list.InsertItem(1, QStringLiteral("b"), 1);
    for (int row = 0; row < 2; ++row) {
        const QImage shown = list.item_picture(row);
        // A picture that keeps its shape meets one limit and stays within the other: 290 x 202
        // becomes 192 wide and about 134 high, and 100 x 100 grows to 192 x 192.
        EXPECT_TRUE(shown.width() == 192 || shown.height() == 200) << row;
        EXPECT_LE(shown.width(), 192);
        EXPECT_LE(shown.height(), 200);
    }
    EXPECT_EQ(list.item_picture(0).pixelColor(10, 10), QColor(Qt::green));
}

TEST_F(ListViewTest, TheListKeepsItsOwnCopyOfTheGroup)
{
    ImageGroup group = CreateImageGroup(100, 100);
    AddImageToGroup(group, png_bytes(10, 10, Qt::red));
    ListView list(nullptr, QRect(0, 0, 400, 300), ListView::kPictureView0);
    list.set_image_group(group);
    list.InsertItem(0, QStringLiteral("a"), 0);
    // The caller's group is now empty and of another size, which must not reach the list.
    group = CreateImageGroup(50, 50);
    EXPECT_EQ(list.image_group().pictures.size(), 1);
    EXPECT_EQ(list.item_picture(0).pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(ListViewTest, InsertPastTheEndAppends)
{
    ListView list(nullptr, QRect(0, 0, 400, 300), ListView::kPictureView1);
    // The list grows as a, then a b, then a b c, since positions 5 and 3 lie past the end and
    // append. The last insert at 0 gives first, a, b, c. The picture positions 1, 2, 3 and 0 then
    // read 0 to 3 from the top, which is why the loop below expects each to equal its row.
    list.InsertItem(0, QStringLiteral("a"), 1);
    list.InsertItem(5, QStringLiteral("b"), 2);
    list.InsertItem(list.GetItemCount() + 1, QStringLiteral("c"), 3);
    list.InsertItem(0, QStringLiteral("first"), 0);
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemText(0), QStringLiteral("first"));
    EXPECT_EQ(list.GetItemText(3), QStringLiteral("c"));
    // The view shows the items in the same order, each with its own picture position.
    const QAbstractItemModel* shown = list.view()->model();
    ASSERT_EQ(shown->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(shown->index(row, 0).data().toString(), list.GetItemText(row));
        EXPECT_EQ(list.item_image_index(row), row);
    }
    // Rows outside the list, on either side, give an empty text.
    EXPECT_EQ(list.GetItemText(4), QString());
    EXPECT_EQ(list.GetItemText(-1), QString());
    list.Clear();
    EXPECT_EQ(list.GetItemCount(), 0);
    // Clearing also drops the current item; -1 stands for none.
    EXPECT_EQ(list.current_index(), -1);
}

TEST_F(ListViewTest, ReportViewRowsAndCells)
{
    ListView list(nullptr, QRect(0, 0, 400, 300), ListView::kReportView);
    list.add_column(QStringLiteral("菜名"), 100);
    list.add_column(QStringLiteral("价格"), 60);
    // Without arguments InsertItem appends an empty row and returns its number, which the calls
    // for the cells need.
    const int first = list.InsertItem();
    const int second = list.InsertItem();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    list.SetItemText(second, 1, QStringLiteral("12.5"));
    list.SetItemText(second, 0, QStringLiteral("鱼"));
    // There are two columns, so column 7 is ignored when set and reads as empty below.
    list.SetItemText(second, 7, QStringLiteral("ignored"));
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("鱼"));
    // Without a column the text of column 0 is returned.
    EXPECT_EQ(list.GetItemText(1), QStringLiteral("鱼"));
    EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("12.5"));
    EXPECT_EQ(list.GetItemText(0, 1), QString());
    EXPECT_EQ(list.GetItemText(1, 7), QString());
    EXPECT_EQ(list.GetItemCount(), 2);
}

TEST_F(ListViewTest, ClicksMakeTheItemCurrentAndSignal)
{
    ImageGroup group = CreateImageGroup(100, 100);
    ListView list(nullptr, QRect(0, 0, 500, 300), ListView::kPictureView1);
    list.show();
    for (int i = 0; i < 3; ++i) list.InsertItem(i, QStringLiteral("项%1").arg(i), i);
    int selected = 0, right = 0, notified = 0;
    QObject::connect(&list, &ListView::item_selected, [&] { ++selected; });
    QObject::connect(&list, &ListView::right_clicked, [&] { ++right; });
    QObject::connect(&list, &ListView::list_event_4, [&] { ++notified; });
    // Runs the event loop until the last item has a place; clicks sent earlier would have nothing
    // to hit.
    QTRY_VERIFY(!list.item_rect(2).isEmpty());
    QWidget* viewport = list.view()->viewport();
    // item_rect is in the coordinates of the list, while a click on the viewport needs the
    // viewport's own, hence mapFrom.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->mapFrom(&list, list.item_rect(1).center()));
    EXPECT_EQ(list.current_index(), 1);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(notified, 1);
    QTest::mouseClick(viewport, Qt::RightButton, {}, viewport->mapFrom(&list, list.item_rect(2).center()));
    // A right click moves the current item too, so whoever handles right_clicked can rely on
    // current_index().
    EXPECT_EQ(list.current_index(), 2);
    EXPECT_EQ(right, 1);
}

TEST_F(ListViewTest, FocusAloneSelectsNothing)
{
    QWidget window;
    // Declared after its parent, so it is destroyed first and leaves the window's children; in the
    // other order the window would delete an object on the stack.
    ListView list(&window, QRect(0, 0, 500, 300), ListView::kPictureView0);
    for (int i = 0; i < 2; ++i) list.InsertItem(i, QStringLiteral("项%1").arg(i), i);
    int selected = 0;
    QObject::connect(&list, &ListView::item_selected, [&] { ++selected; });
    window.show();
    // A Qt item view without a current item may pick its first one on getting the focus. That must
    // not count as a selection.
    list.view()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(selected, 0);
    // A selection made by code is signalled like one made by a click.
    list.set_current_index(1);
    EXPECT_EQ(selected, 1);
}

TEST_F(ListViewTest, ADistinctPictureIsDecodedOnce)
{
    const QByteArray bytes = png_bytes(300, 300, Qt::yellow);
    // Copies of a QImage share one cacheKey, while a new decode gets another, so equal keys prove
    // that the cache answered.
    const QImage first = scaled_picture(bytes, QSize(100, 100));
    // Another array with the same bytes: the cached image, not a new decode.
    const QImage again = scaled_picture(QByteArray(bytes.constData(), bytes.size()), QSize(100, 100));
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    // The target size belongs to the cache entry: the same bytes at 50 x 50 are another image.
    EXPECT_NE(scaled_picture(bytes, QSize(50, 50)).cacheKey(), first.cacheKey());
}

// A 200 x 200 BMP, white but for a band of `color` across rows 40 to 59: two of them differ only
// there, a quarter of the way from their end, far from their first, middle and last bytes.
QByteArray banded_bmp(QColor color)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    // BMP stores the bottom row first, so rows 40 to 59 lie 140 to 159 rows into the data of 200.
    for (int y = 40; y < 60; ++y)
        for (int x = 0; x < 200; ++x) image.setPixelColor(x, y, color);
    QByteArray bytes;
    // The buffer writes straight into bytes and must be open for writing before the image is
    // saved.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

TEST_F(ListViewTest, PicturesAlikeButForTheirInsidesAreKeptApart)
{
    const QByteArray red = banded_bmp(Qt::red);
    const QByteArray blue = banded_bmp(Qt::blue);
    // These checks secure the premise: equal length and equal ends, so only a comparison that
    // covers the inside can tell the two apart.
    ASSERT_EQ(red.size(), blue.size());
    ASSERT_EQ(red.left(512), blue.left(512));
    ASSERT_EQ(red.right(512), blue.right(512));
    // Halved in size, the band covers rows 20 to 29, so row 25 lies in its middle.
    EXPECT_EQ(scaled_picture(red, QSize(100, 100)).pixelColor(50, 25), QColor(Qt::red));
    EXPECT_EQ(scaled_picture(blue, QSize(100, 100)).pixelColor(50, 25), QColor(Qt::blue));
}

// Decoded where they are painted, or ahead while the list fills: each item shows its own picture.
TEST_F(ListViewTest, APaintedViewShowsEachItemsOwnPicture)
{
    const QList<QColor> colors{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta, Qt::darkRed};
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "decoded at the paint");
        // Pictures of their own size each round, so that none is cached from the round before.
        const int side = ahead ? 90 : 100;
        ImageGroup group = CreateImageGroup(100, 100);
        for (const QColor& color : colors) AddImageToGroup(group, png_bytes(side, side, color));
        AddImageToGroup(group, QByteArray("no picture"));
        ListView list(nullptr, QRect(0, 0, 500, 460), ListView::kPictureView1);
        // Items in another order than their pictures, and two showing the same one.
        const QList<int> indexes{6, 0, 5, 1, 4, 2, 3, 7, 0};
        for (const int index : indexes) list.InsertItem(list.GetItemCount(), QStringLiteral("项"), index);
        if (ahead)
            for (const int index : indexes) list.decode_ahead(group.pictures[index], group.size);
        list.set_image_group(group);
        list.show();
        // Once the last item has a place, the ones before it have theirs as well.
        QTRY_VERIFY(!list.item_rect(int(indexes.size()) - 1).isEmpty());
        const QImage shown = list.grab().toImage();
        for (int row = 0; row < int(indexes.size()); ++row) {
            const QRect place = list.item_rect(row);
            // A point outside the grabbed image would give an invalid colour and a misleading
            // failure below.
            ASSERT_TRUE(shown.rect().contains(place)) << row;
            // Horizontally in the middle and 40 pixels below the top, a point well inside a
            // picture 100 pixels high.
            const QColor at = shown.pixelColor(place.center().x(), place.top() + 40);
            // Index 7 is the undecodable entry and has no colour of its own; its item must show
            // none of the seven, as it would if another item's picture were drawn there.
            if (indexes[row] < int(colors.size())) EXPECT_EQ(at, colors[indexes[row]]) << row;
            else EXPECT_FALSE(colors.contains(at)) << "no picture, row " << row;
        }
    }
}

// As many as the view then shows, whether all fit or a scroll bar takes its width.
TEST_F(ListViewTest, ItemsShownFirstAreTheItemsInView)
{
    // From a list that easily fits to one that must scroll, with neighbours such as 8 and 9 or 12
    // and 13, where a single item more can begin a new row.
    for (const int items : {3, 8, 9, 12, 13, 40}) {
        ListView list(nullptr, QRect(0, 0, 470, 300), ListView::kPictureView1);
        ImageGroup group = CreateImageGroup(100, 100);
        list.set_image_group(group);
        // Index -1 means no picture; the layout depends on the size of the group alone.
        for (int i = 0; i < items; ++i) list.InsertItem(i, QStringLiteral("项"), -1);
        list.show();
        QTRY_VERIFY(!list.item_rect(items - 1).isEmpty());
        int in_view = 0;
        for (int row = 0; row < items; ++row)
            if (list.item_rect(row).intersects(list.view()->viewport()->geometry())) ++in_view;
        EXPECT_EQ(list.items_shown_first(group.size, items), in_view) << items << " items";
    }
    // The report style has no picture grid, so the answer is 0.
    EXPECT_EQ(ListView(nullptr, QRect(0, 0, 470, 300), ListView::kReportView).items_shown_first(QSize(100, 100), 10), 0);
}

// Rows added to a shown list are laid out with the scroll bar they need before anything paints:
// a scroll bar shown later has the list painted twice.
TEST_F(ListViewTest, RowsComeWithTheScrollBarTheyNeed)
{
    // The two row counts leave no doubt: at 100 x 100 at most 4 items fit across 470 pixels and 3
    // down 300, so 40 cannot fit, and neither can 200 text rows.
    struct Case {
        int style;
        int rows;
        bool scroll_bar;
    };
    for (const Case& c : {Case{ListView::kPictureView1, 2, false}, Case{ListView::kPictureView1, 40, true},
                          Case{ListView::kReportView, 2, false}, Case{ListView::kReportView, 200, true}}) {
        ListView list(nullptr, QRect(0, 0, 470, 300), c.style);
        list.add_column(QStringLiteral("菜名"), 100);
        list.set_image_group(CreateImageGroup(100, 100));
        list.show();
        // The list has to be on screen before the rows come, as the test is about rows added to a
        // shown list.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        for (int i = 0; i < c.rows; ++i) {
            if (c.style == ListView::kReportView) list.SetItemText(list.InsertItem(), 0, QStringLiteral("鱼"));
            else list.InsertItem(i, QStringLiteral("项"), -1);
        }
        const QAbstractItemView* view = list.view(); // no event handled since the rows came
        // Asks whether the bar is set to show within the view, which can be read without handling
        // an event; handling one could let a late layout pass.
        EXPECT_EQ(view->verticalScrollBar()->isVisibleTo(view), c.scroll_bar) << c.style << ", " << c.rows << " rows";
    }
}

} // namespace
