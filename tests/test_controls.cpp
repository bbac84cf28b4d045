// The controls' own layout rules: the label's character cells, tab pages and status bars; the
// kept looks of group boxes, buttons, tab frames and edit boxes.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "controls.h"

namespace {

QFont font_of_height(int pixels)
{
    // The size is set in pixels, not points, so the cell positions expected below do not depend on
    // the screen's resolution.
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

// Left edge of each character's cell on the label's lines, with the line's top.
struct CellCase {
    const char* name;
    int height;
    QString text;
    // Line and character are indexes from 0; the character counts within its own line, blanks
    // included.
    int line;
    int character;
    // Top left corner of the cell, in the label's own coordinates.
    QPoint cell_at;
};

class LabelCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(LabelCells, PutEachCharacterInItsCell)
{
    const CellCase& c = GetParam();
    QWidget parent;
    // The last argument turns wrapping on, which also makes the text start at the top, so line n
    // begins at n times the height. The label is wide enough that no case wraps: the longest line
    // takes 217 px of the 480.
    TransparentLabel label(&parent, QRect(0, 0, 480, 480), c.text, Qt::black, true);
    label.setFont(font_of_height(c.height));
    const QList<LabelLine> lines = label.text_lines();
    // These two stop the test before an index past the end is used.
    ASSERT_GT(lines.size(), c.line);
    ASSERT_GT(lines[c.line].glyphs.size(), c.character);
    const LabelGlyph& glyph = lines[c.line].glyphs[c.character];
    EXPECT_EQ(glyph.cell.topLeft(), c.cell_at);
    EXPECT_EQ(glyph.cell.height(), c.height);
    EXPECT_EQ(lines[c.line].box.top(), c.cell_at.y());
    // The glyph is drawn inside its line.
    if (!glyph.ink.isNull()) {
        EXPECT_GE(glyph.ink.top(), lines[c.line].box.top());
        EXPECT_LE(glyph.ink.bottom(), lines[c.line].box.bottom());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Metric, LabelCells,
    ::testing::Values(
        // "姓名；" and 20 blanks put "性" at 3 x 14 + 20 x 7.
        CellCase{"blanks_are_half", 14, "姓名；" + QString(20, u' ') + "性别;", 0, 23, QPoint(182, 0)},
        CellCase{"ascii_is_half", 12, QStringLiteral("ab汤"), 0, 2, QPoint(12, 0)},
        CellCase{"full_width_marks_are_whole", 12, QStringLiteral("（汤）；x"), 0, 4, QPoint(48, 0)},
        CellCase{"lines_one_height_apart", 14, QStringLiteral("a\r\n\r\n\r\n\r\nb"), 4, 0, QPoint(0, 56)},
        CellCase{"lone_line_feeds_break_too", 12, QStringLiteral("a\nb\rc"), 2, 0, QPoint(0, 24)},
        CellCase{"odd_height_halves_round_down", 35, QStringLiteral("113"), 0, 1, QPoint(17, 0)},
        CellCase{"a_character_beyond_gbk_takes_a_cell", 12, QStringLiteral("😀a"), 0, 1, QPoint(12, 0)}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

QStringList line_texts(const TransparentLabel& label)
{
    QStringList texts;
    for (const LabelLine& line : label.text_lines()) texts << line.text;
    return texts;
}

TEST(TransparentLabel, WrapsAtItsWidthBetweenCjkCharactersAndAtBlanks)
{
    QWidget parent;
    // 256 px hold 21 characters of 12 px; the blank and the 22nd character go over.
    TransparentLabel about(&parent, QRect(0, 0, 256, 200), QStringLiteral("点餐系统，菜单分类管理 ，员工管理系统（正在"),
                           Qt::black, true);
    about.setFont(font_of_height(12));
    // The first line holds 20 whole characters and the blank, 20 x 12 + 6 = 246 px; "在" would
    // bring it to 258, over the 256 there are.
    EXPECT_EQ(line_texts(about),
              (QStringList{QStringLiteral("点餐系统，菜单分类管理 ，员工管理系统（正"), QStringLiteral("在")}));

    // "ab cd " takes 6 x 6 = 36 px and "efgh" 24 more, over 48, so the break falls at the blank,
    // which stays at the end of the first line.
    TransparentLabel words(&parent, QRect(0, 0, 48, 200), QStringLiteral("ab cd efgh"), Qt::black, true);
    words.setFont(font_of_height(12));
    EXPECT_EQ(line_texts(words), (QStringList{QStringLiteral("ab cd "), QStringLiteral("efgh")}));

    // A label that does not wrap keeps its line whole, cut at its edge.
    TransparentLabel cut(&parent, QRect(0, 0, 52, 32), QStringLiteral("当前数量；"));
    cut.setFont(font_of_height(12));
    EXPECT_EQ(line_texts(cut), QStringList{QStringLiteral("当前数量；")});
}

TEST(TransparentLabel, CentresOneLineThatDoesNotWrapAndStartsOtherTextAtTheTop)
{
    QWidget parent;
    TransparentLabel single(&parent, QRect(0, 0, 100, 32), QStringLiteral("无"));
    single.setFont(font_of_height(12));
    // Centred in the height: (32 - 12) / 2 = 10. The box spans the label's whole width, not just
    // the text.
    EXPECT_EQ(single.text_lines().first().box, QRect(0, 10, 100, 12));

    // Two lines start at the top even though this label does not wrap.
    TransparentLabel lines(&parent, QRect(0, 0, 100, 32), QStringLiteral("a\r\nb"));
    lines.setFont(font_of_height(12));
    EXPECT_EQ(lines.text_lines().first().box.top(), 0);

    // Same text and place as the first label; wrapping alone moves it from 10 to the top.
    TransparentLabel wrapping(&parent, QRect(0, 0, 100, 32), QStringLiteral("无"), Qt::black, true);
    wrapping.setFont(font_of_height(12));
    EXPECT_EQ(wrapping.text_lines().first().box.top(), 0);

    // An empty caption still has its line, where a value would stand.
    TransparentLabel empty(&parent, QRect(0, 0, 100, 16));
    empty.setFont(font_of_height(12));
    ASSERT_EQ(empty.text_lines().size(), 1);
    // (16 - 12) / 2 = 2, the same centring as for a caption with text.
    EXPECT_EQ(empty.text_lines().first().box, QRect(0, 2, 100, 12));
}

// The label's pixels where it differs from the same place without it.
QRegion drawn_pixels(const QString& text, int height, QRect place, QList<LabelLine>& lines)
{
    QWidget window;
    window.resize(place.right() + 10, place.bottom() + 10);
    TransparentLabel label(&window, place, text);
    label.setFont(font_of_height(height));
    window.show();
    // Two pictures of the same window, with the label and with it hidden: where they differ is
    // what the label drew, whatever background the style paints.
    const QImage with_label = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    label.hide();
    const QImage without = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    lines = label.text_lines();
    QRegion drawn;
    // Window pixels are shifted by the corner of the place into the label's coordinates, in which
    // the ink is measured: with the place at (5, 5), pixel (12, 9) becomes (7, 4).
    for (int y = 0; y < with_label.height(); ++y)
        for (int x = 0; x < with_label.width(); ++x)
            if (with_label.pixel(x, y) != without.pixel(x, y)) drawn += QRect(x - place.x(), y - place.y(), 1, 1);
    return drawn;
}

// Each glyph is drawn where its ink was measured, narrowed ASCII glyphs and a second line included;
// nothing is drawn elsewhere (edges may blend one pixel further).
TEST(TransparentLabel, DrawsEachGlyphWhereItsInkLies)
{
    for (const auto& [text, height] : {std::pair{QStringLiteral("付款金额;51004元"), 12},
                                       std::pair{QStringLiteral("名称；\r\nAbc 9"), 12},
                                       std::pair{QStringLiteral("51004元"), 35}}) {
        SCOPED_TRACE(text.toStdString());
        QList<LabelLine> lines;
        const QRegion drawn = drawn_pixels(text, height, QRect(5, 5, 240, 60), lines);
        QRegion inked;
        for (const LabelLine& line : lines) {
            for (const LabelGlyph& glyph : line.glyphs) {
                if (glyph.ink.isNull()) continue;
                // Every glyph with ink must have left at least one pixel inside it, so a glyph
                // that is skipped is noticed even if the others are right.
                EXPECT_FALSE(drawn.intersected(glyph.ink).isEmpty()) << glyph.text.toStdString();
                // Grown by one pixel on each side to allow for blended edges.
                inked += glyph.ink.adjusted(-1, -1, 1, 1);
            }
        }
        // If nothing at all were drawn, the check after this one would pass by itself.
        EXPECT_FALSE(drawn.isEmpty());
        EXPECT_TRUE(drawn.subtracted(inked).isEmpty()) << drawn.subtracted(inked).boundingRect().x() << ","
                                                       << drawn.subtracted(inked).boundingRect().y();
    }
}

TEST(TransparentLabel, ShowsMarkupAsTypedCharacters)
{
    QWidget parent;
    const QString typed = QStringLiteral("<u>汤</u><img src=/tmp/x>");
    TransparentLabel label(&parent, QRect(0, 0, 400, 20), typed);
    // Set again after construction, so that both ways of giving a caption are shown to keep the
    // tags as text.
    label.set_caption(typed);
    EXPECT_EQ(label.caption(), typed);
    EXPECT_EQ(line_texts(label), QStringList{typed});
}

TEST(TabControl, PlacesPageUnitsFromItsOwnCornerAndShowsOnePageAtATime)
{
    QWidget window;
    window.resize(300, 300);
    TabControl tabs(&window, QRect(0, 100, 224, 184));
    QWidget* plain = tabs.add_page(QStringLiteral("普通消费"));
    QWidget* member = tabs.add_page(QStringLiteral("会员消费"));
    TransparentLabel amount(plain, QRect(95, 128, 112, 40), QStringLiteral("0"));
    window.show();
    // The page's origin is the tab control's own corner, with nothing added for the tab bar: 100 +
    // 128 = 228 down, 0 + 95 across.
    EXPECT_EQ(amount.mapTo(&window, QPoint(0, 0)), QPoint(95, 228));
    EXPECT_TRUE(amount.isVisible());
    EXPECT_FALSE(member->isVisible());
    tabs.setCurrentIndex(1);
    EXPECT_FALSE(amount.isVisible());
    EXPECT_TRUE(member->isVisible());
    EXPECT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("会员消费"));
}

TEST(StatusBar, LiesAlongTheBottomEdgeAtFullWidthOverWhatLiesThere)
{
    QWidget window;
    window.resize(744, 510);
    // Only the height of this place counts. In the window of 744 x 510 the bar goes to 510 - 20 =
    // 490 and takes the width 744 instead of 752.
    StatusBar bar(&window, QRect(0, 464, 752, 20));
    QWidget below(&window);
    below.setGeometry(250, 382, 87, 105);
    window.show();
    EXPECT_EQ(bar.geometry(), QRect(0, 490, 744, 20));
    // Later children lie above earlier ones. `below` was made after the bar and overlaps it, so
    // the bar has to have been raised over it.
    EXPECT_GT(window.children().indexOf(&bar), window.children().indexOf(&below));
    // The bar follows a resize of its window: 600 - 20 = 580.
    window.resize(800, 600);
    EXPECT_EQ(bar.geometry(), QRect(0, 580, 800, 20));
}

// The largest difference of one colour channel between two pictures of the same size.
int largest_difference(const QImage& a, const QImage& b)
{
    // One common format, so that equal colours compare equal however each picture was stored. The
    // loops run over the size of `a`, so `b` must be at least as large; callers that compare
    // different units check sizes first where they can differ.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// A unit of ours and the same unit as the style draws it, both made in one state.
struct LookCase {
    const char* name;
    // Both makers create the unit as a child of the given window, which then owns it.
    std::function<QWidget*(QWidget&)> ours;
    std::function<QWidget*(QWidget&)> styled;
    // Applied to all three units alike, so it may only use what ours and the styled one have in
    // common.
    std::function<void(QWidget&)> change;
};

class KeptLook : public ::testing::TestWithParam<LookCase> {};

// A unit drawn once and then changed shows what one made in the changed state shows, as the
// style draws it (blending may round a channel by one).
TEST_P(KeptLook, FollowsEachChange)
{
    QWidget window;
    window.resize(300, 300);
    QWidget* changed = GetParam().ours(window);
    QWidget* fresh = GetParam().ours(window);
    QWidget* styled = GetParam().styled(window);
    window.show();
    // Only `changed` is grabbed before the change, so it has a look already drawn that the change
    // must replace; `fresh` is first grabbed afterwards.
    const QImage before = changed->grab().toImage();
    for (QWidget* unit : {changed, fresh, styled}) GetParam().change(*unit);
    const QImage after = changed->grab().toImage();
    ASSERT_EQ(after.size(), fresh->grab().size());
    // Makes sure the change shows at all, since an invisible one would pass the comparisons below.
    // Pictures of different sizes cannot be compared pixel by pixel and count as 255, the largest
    // difference.
    EXPECT_GT(before.size() == after.size() ? largest_difference(before, after) : 255, 1);
    EXPECT_LE(largest_difference(after, fresh->grab().toImage()), 1);
    EXPECT_LE(largest_difference(after, styled->grab().toImage()), 1);
    // Back to the first state: the kept look is drawn again as it was.
    if (auto* button = qobject_cast<QAbstractButton*>(changed); button && button->isDown()) {
        button->setDown(false);
        EXPECT_EQ(largest_difference(before, changed->grab().toImage()), 0);
    }
}

// Shared by ours and the styled units, so their pictures have the same size and can be compared
// pixel by pixel.
const QRect kLookPlace(10, 10, 160, 90);

template <class Unit>
QWidget* ours(QWidget& window)
{
    // Fits any unit whose constructor takes parent, place and text, in that order.
    return new Unit(&window, kLookPlace, QStringLiteral("点餐"));
}

template <class Styled>
QWidget* styled(QWidget& window)
{
    // Qt's own classes take text and parent, so the place is set separately.
    auto* unit = new Styled(QStringLiteral("点餐"), &window);
    unit->setGeometry(kLookPlace);
    return unit;
}

// Drawn by the style at every paint before it kept its look; two of them stand for both sides.
QWidget* tab_control(QWidget& window)
{
    auto* tabs = new TabControl(&window, QRect(10, 10, 224, 184));
    tabs->add_page(QStringLiteral("普通消费"));
    tabs->add_page(QStringLiteral("会员消费"));
    return tabs;
}

void retitle(QWidget& box)
{
    // The cast is unchecked: this change may be used only with units that derive from QGroupBox,
    // as both sides of its case do.
    static_cast<QGroupBox&>(box).setTitle(QStringLiteral("已点餐"));
}

void enlarge_font(QWidget& unit)
{
    // Starts from the unit's own font, so that only the size changes.
    QFont font = unit.font();
    font.setPixelSize(20);
    unit.setFont(font);
}

void disable(QWidget& unit)
{
    unit.setEnabled(false);
}

// In the size cases the pictures before and after differ in size, so the change counts as visible
// without a pixel comparison. ButtonDown is the case that goes on to the return to the first
// state.
INSTANTIATE_TEST_SUITE_P(
    Changes, KeptLook,
    ::testing::Values(LookCase{"GroupBoxTitle", ours<GroupBox>, styled<QGroupBox>, retitle},
                      LookCase{"GroupBoxSize", ours<GroupBox>, styled<QGroupBox>,
                               [](QWidget& box) { box.resize(240, 120); }},
                      LookCase{"GroupBoxDisabled", ours<GroupBox>, styled<QGroupBox>, disable},
                      LookCase{"GroupBoxFont", ours<GroupBox>, styled<QGroupBox>, enlarge_font},
                      LookCase{"ButtonDown", ours<Button>, styled<QPushButton>,
                               [](QWidget& unit) { static_cast<QAbstractButton&>(unit).setDown(true); }},
                      LookCase{"ButtonCaption", ours<Button>, styled<QPushButton>,
                               [](QWidget& unit) { static_cast<QAbstractButton&>(unit).setText(QStringLiteral("+")); }},
                      LookCase{"ButtonDisabled", ours<Button>, styled<QPushButton>, disable},
                      LookCase{"TabControlSize", tab_control, tab_control,
                               [](QWidget& tabs) { tabs.resize(160, 120); }},
                      LookCase{"TabControlDisabled", tab_control, tab_control, disable},
                      LookCase{"EditBoxText", ours<EditBox>, styled<QLineEdit>,
                               [](QWidget& unit) { static_cast<QLineEdit&>(unit).setText(QStringLiteral("12")); }},
                      LookCase{"EditBoxSize", ours<EditBox>, styled<QLineEdit>,
                               [](QWidget& unit) { unit.resize(80, 20); }},
                      LookCase{"EditBoxDisabled", ours<EditBox>, styled<QLineEdit>, disable}),
    [](const auto& info) { return std::string(info.param.name); });

QByteArray picture_bytes(QSize size, bool transparent)
{
    QImage image(size, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(transparent ? QColor(0, 0, 255, 128) : QColor(Qt::white));
    // The top left quarter gets another colour, so a picture drawn shifted or at the wrong scale
    // shows: for 60 x 40 it covers 30 x 20. The painter is a temporary and ends with this
    // statement, before the image is saved.
    QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), QColor(0x40, 0xa0, 0x40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG keeps the alpha channel, so the half transparent ground survives the encoding.
    image.save(&buffer, "PNG");
    return bytes;
}

// A panel picture under a group box with a button and an edit box, and a label over the panel.
struct PaintedWindow {
    // Parent of every unit below, directly or through the box, and so their owner; the pointers
    // are valid as long as it lives.
    QWidget window;
    PictureBox* panel;
    GroupBox* box;
    Button* button;
    EditBox* edit;
    TransparentLabel* amount;
    PaintedWindow()
    {
        window.resize(320, 220);
        // Reaches past both sides of the window, from -12 to 332 of 320, but leaves a strip of 10
        // px free at the top and the bottom.
        panel = new PictureBox(&window, QRect(-12, 10, 344, 200), picture_bytes(QSize(60, 40), false),
                               PictureBox::Fit::Stretched);
        box = new GroupBox(&window, QRect(150, 20, 160, 180), QStringLiteral("点餐"));
        // Placed within the box: in the window the button is at (150 + 110, 20 + 120) = (260,
        // 140).
        button = new Button(box, QRect(110, 120, 40, 32), QStringLiteral("+"));
        edit = new EditBox(box, QRect(20, 126, 80, 20), QStringLiteral("0"));
        // Ends at x = 132, left of the box at 150, so it lies over the panel alone.
        amount = new TransparentLabel(&window, QRect(20, 150, 112, 40), QStringLiteral("0"), Qt::red);
    }
};

struct RepaintCase {
    const char* name;
    std::function<void(PaintedWindow&)> change;
};

class PartRepaint : public ::testing::TestWithParam<RepaintCase> {};

// What the window's surface holds after the changed parts alone were painted is what a paint of
// the whole window shows: units beneath others repaint each part of a changed region, and a
// picture that hides all beneath it leaves nothing unpainted.
TEST_P(PartRepaint, ShowsWhatAWholePaintShows)
{
    PaintedWindow w;
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    // The first paint of the whole window must be over before the change; if it were still
    // pending, it would cover whatever the partial paint leaves out.
    QCoreApplication::processEvents();
    GetParam().change(w);
    QCoreApplication::processEvents();
    // Reads what the partial paints left on the screen, while grab() below paints the whole window
    // anew.
    const QImage surface = w.window.screen()->grabWindow(w.window.winId()).toImage();
    const QImage whole = w.window.grab().toImage();
    ASSERT_EQ(surface.size(), whole.size());
    EXPECT_LE(largest_difference(surface, whole), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PartRepaint,
    ::testing::Values(RepaintCase{"EditAndLabel",
                                  [](PaintedWindow& w) {
                                      // Both changes come before events are processed, so the
                                      // panel beneath has to repaint a region of two separate
                                      // parts, one in the box and one at the label.
                                      w.edit->set_content(QStringLiteral("12"));
                                      w.amount->set_caption(QStringLiteral("345元"));
                                  }},
                      RepaintCase{"ClickAndChanges",
                                  [](PaintedWindow& w) {
                                      // The contents change while the button is held down; by the
                                      // time of the comparison it has to look released again.
                                      QTest::mousePress(w.button, Qt::LeftButton);
                                      w.edit->set_content(QStringLiteral("1"));
                                      w.amount->set_caption(QStringLiteral("8"));
                                      QTest::mouseRelease(w.button, Qt::LeftButton);
                                  }},
                      RepaintCase{"PanelBecomesTransparent",
                                  [](PaintedWindow& w) {
                                      w.panel->set_picture(picture_bytes(QSize(60, 40), true));
                                      // The transparent panel is painted first, so that the new
                                      // caption afterwards repaints its own place only, with the
                                      // window's ground showing through the panel.
                                      QCoreApplication::processEvents();
                                      w.amount->set_caption(QStringLiteral("9"));
                                  }},
                      RepaintCase{"PanelGrows",
                                  [](PaintedWindow& w) {
                                      // The stretched picture now has another scale; the edit box
                                      // changed afterwards must get the matching piece of it
                                      // behind.
                                      w.panel->resize(360, 220);
                                      QCoreApplication::processEvents();
                                      w.edit->set_content(QStringLiteral("7"));
                                  }},
                      RepaintCase{"PanelUnscaledSmaller",
                                  [](PaintedWindow& w) {
                                      // At 120 x 80 the picture fills its place exactly and hides
                                      // all beneath. Grown to 160 x 100 it stays unscaled, so a
                                      // strip of 40 px at the right and one of 20 px at the bottom
                                      // must show what lies below.
                                      auto* unscaled = new PictureBox(&w.window, QRect(0, 0, 120, 80),
                                                                      picture_bytes(QSize(120, 80), false),
                                                                      PictureBox::Fit::Unscaled);
                                      // A child added to a window already shown stays hidden until
                                      // it is shown itself.
                                      unscaled->show();
                                      QCoreApplication::processEvents();
                                      unscaled->resize(160, 100);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
