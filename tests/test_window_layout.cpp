// Every window, opened on the sample data, read as a user reads it: each caption on the line of
// its input and left of it, no shown unit hidden under another or cut off by its parent. All
// places come from the widgets as laid out and from the labels' laid-out text.

#include <QHeaderView>
#include <QListView>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTest>

#include "app/program_values.h"
#include "app/窗口_餐饮管理.h"
#include "dishes/窗口_分类设置.h"
#include "dishes/窗口_菜品修改.h"
#include "dishes/窗口_菜品添加.h"
#include "dishes/窗口_菜品管理.h"
#include "harness.h"
#include "ordering/窗口_点餐系统.h"
#include "ordering/窗口_设置.h"
#include "sample_data.h"
#include "staff/窗口_员工信息.h"
#include "staff/窗口_添加员工.h"
#include "tables/窗口_修改餐座.h"
#include "tables/窗口_创建餐座.h"

namespace {

// A widget under the name that its window's table and the fault messages use. The struct holds a
// plain pointer, so the window must outlive the check.
struct Unit {
    QString name;
    QWidget* widget;
};

// A caption of a label and the input (or value label) that stands beside it.
struct CaptionPair {
    // One label may hold several captions on separate lines, so several pairs can share a label.
    // The caption picks the line.
    TransparentLabel* label;
    QString caption;
    QWidget* input;
    int tolerance = 3; // how far the line's middle may lie from the input's middle
    int overlap = 0;   // how many pixel columns of the caption's last mark may lie under the input
};

// The checks look up not_read by unit name and use only the key; the text beside it tells the
// reader why the unit is exempt. The order of units does not matter for stacking, since
// painted_above reads that from the widgets themselves.
struct WindowUnderCheck {
    QString name;
    Window* window;
    QList<Unit> units;
    // Units that are no reading matter (header bands, background panels) or that their window
    // places outside the view: they may be covered and cut, and still cover what lies below.
    QMap<QString, QString> not_read;
    QList<CaptionPair> captions;
};

// Needs a local pointer called w. The member's spelling becomes the unit's name, so keys in
// not_read must be spelled exactly like the member.
#define U(member) Unit{QStringLiteral(#member), w->member}

QString describe(QRect r)
{
    // A QRect at 10,20 of width 30 and height 40 reads "(10,20 30x40)".
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// All places are compared in the window's coordinates, whatever parent a widget has. mapTo
// requires that the window is an ancestor of the widget or the widget itself.
QRect in_window(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// What of the window a widget's parents leave it to draw on.
QRect parents_area(const QWidget* widget, const QWidget* window)
{
    // Starts from the whole window and narrows it by each parent on the way up. The widget's own
    // rectangle is left out, which lets hidden_or_cut see what sticks out of a parent.
    QRect area = window->rect();
    for (const QWidget* parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget())
        area &= in_window(parent, window);
    return area;
}

// Empty when the widget lies wholly outside one of its parents or the window.
QRect drawn_area(const QWidget* widget, const QWidget* window)
{
    return parents_area(widget, window) & in_window(widget, window);
}

// Strict: a widget does not count as its own ancestor.
bool is_ancestor(const QWidget* ancestor, const QWidget* widget)
{
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (parent == ancestor) return true;
    return false;
}

// True when `upper` is painted after `lower` where both draw: a child after its parent, a later
// sibling (of the two or of their ancestors) after an earlier one.
bool painted_above(const QWidget* upper, const QWidget* lower)
{
    // The two family cases must be settled first. The search below looks for the point where the
    // two chains part, and for a parent and its child one chain would end before that point.
    if (is_ancestor(lower, upper)) return true;
    if (is_ancestor(upper, lower)) return false;
    QList<const QWidget*> upper_chain{upper};
    for (const QWidget* p = upper->parentWidget(); p; p = p->parentWidget()) upper_chain.prepend(p);
    QList<const QWidget*> lower_chain{lower};
    for (const QWidget* p = lower->parentWidget(); p; p = p->parentWidget()) lower_chain.prepend(p);
    // Both chains run from the top-level widget down, so they agree at index 0. For W, A, x
    // against W, A, y the loop stops at depth 1, with A as the common parent. It needs two
    // different widgets of the same window, or it would run past the end of the lists.
    int depth = 0;
    while (upper_chain[depth + 1] == lower_chain[depth + 1]) ++depth;
    // Qt keeps child widgets in stacking order in children(), and raise() and lower() move them
    // within it. The index therefore gives the present order, not just the order of creation.
    const QObjectList& siblings = upper_chain[depth]->children();
    return siblings.indexOf(upper_chain[depth + 1]) > siblings.indexOf(lower_chain[depth + 1]);
}

// Marks a piece that is the whole area of a control or picture. hidden_or_cut compares against it
// to leave such pieces out of the cut-off test, while they are still tested for being covered.
const QString kFace = QStringLiteral("face");

// One drawn piece of a unit: what it is, where it lies in the window.
struct Piece {
    QString what;
    QRect place;
};

// Glyph ink is in the label's own coordinates and is moved to the window's here. Glyphs without
// ink, such as spaces, are skipped, as there is nothing of them to hide or cut.
QList<Piece> glyph_pieces(const TransparentLabel* label, const QWidget* window)
{
    QList<Piece> pieces;
    const QPoint origin = label->mapTo(window, QPoint(0, 0));
    for (const LabelLine& line : label->text_lines())
        for (const LabelGlyph& glyph : line.glyphs)
            if (!glyph.ink.isEmpty())
                pieces.append({QStringLiteral("\"%1\" of \"%2\"").arg(glyph.text, line.text), glyph.ink.translated(origin)});
    return pieces;
}

// Where a group box draws its caption's text.
QRect group_title(const GroupBox* group, const QWidget* window)
{
    // The option is filled by hand because QGroupBox's initStyleOption is protected. The style
    // needs the text, font and alignment to say where the label goes.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    option.textAlignment = group->alignment();
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const QFontMetrics metrics(group->font());
    // Centres the font's height in the label rectangle and goes down by the ascent. With top 0,
    // height 20, font height 16 and ascent 12 the baseline is 0 + 2 + 12 = 14.
    const int baseline = label.top() + (label.height() - metrics.height()) / 2 + metrics.ascent();
    // tightBoundingRect is relative to the baseline, so its top is normally negative: a top of -11
    // on baseline 14 lands at 3. The second translation goes from the group box to the window.
    return metrics.tightBoundingRect(group->title()).translated(label.left(), baseline).translated(group->mapTo(window, QPoint(0, 0)));
}

// Where the list draws anything but its ground inside `area` of its viewport.
QRect drawn_part(const QImage& viewport, QRect area, QRgb ground)
{
    // Starts as a null rectangle, which uniting ignores, so the result is the tightest box around
    // all differing pixels, or null when the area shows only ground.
    QRect drawn;
    // Keeps the pixel reads inside the image. An item scrolled out of view leaves an empty area,
    // and the loops do not run.
    area &= viewport.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (viewport.pixel(x, y) != ground) drawn |= QRect(x, y, 1, 1);
    return drawn;
}

// What each item of a list shows in its viewport (its picture and caption, its cells), and the
// column titles.
QList<Piece> list_pieces(const QAbstractItemView* view, const QWidget* window)
{
    QList<Piece> pieces;
    QWidget* viewport = view->viewport();
    // RGB32 gives every pixel the same full alpha, so comparing with the ground compares colours
    // alone.
    const QImage drawn = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The bottom right pixel stands for the list's ground. This holds only while no item,
    // selection or grid line reaches that corner; otherwise plain ground would count as drawn.
    const QRgb ground = drawn.pixel(drawn.width() - 1, drawn.height() - 1);
    const QPoint origin = viewport->mapTo(window, QPoint(0, 0));
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        QRect item = view->visualRect(index);
        const auto* pictures = qobject_cast<const QListView*>(view);
        // visualRect covers column 0 only, so rows are widened to the viewport's right edge to
        // take in the other cells. In icon mode several items stand side by side, and widening
        // would mix an item with its neighbours.
        if (!pictures || pictures->viewMode() != QListView::IconMode) item.setRight(viewport->width() - 1); // all cells
        // Only what is painted counts, not the item's full cell. Rows outside the viewport come
        // out empty and give no piece, so a list that needs scrolling is not a fault in itself.
        const QRect shown = drawn_part(drawn, item, ground);
        if (!shown.isEmpty())
            pieces.append({QStringLiteral("item \"%1\"").arg(index.data().toString()), shown.translated(origin)});
    }
    // The search starts at the view's parent, so it also finds a header that stands beside the
    // view instead of inside it. Hidden headers are passed over.
    for (const QHeaderView* header : view->parentWidget()->findChildren<QHeaderView*>())
        if (header->isVisible()) pieces.append({QStringLiteral("column titles"), in_window(header, window)});
    return pieces;
}

// A ListView holds its item view inside itself, while other lists are item views themselves.
// Returns null for anything else, which content() uses as its test.
QAbstractItemView* item_view(QWidget* widget)
{
    if (auto* list = qobject_cast<ListView*>(widget)) return list->view();
    return qobject_cast<QAbstractItemView*>(widget);
}

// True for everything that is not a picture box. A picture box whose data does not decode shows
// nothing, so it has no content to hide and covers nothing.
bool shows_picture(const QWidget* widget)
{
    const auto* box = qobject_cast<const PictureBox*>(widget);
    return !box || !decoded_picture(box->picture()).isNull();
}

// What a user reads or uses of a unit.
QList<Piece> content(QWidget* widget, const QWidget* window)
{
    // The order of cases goes from units with readable parts to the rest. Labels, group boxes,
    // tabs and lists are judged by their text or items, so covering an empty corner of them is no
    // fault; any other unit counts with its full area.
    if (auto* label = qobject_cast<TransparentLabel*>(widget)) return glyph_pieces(label, window);
    if (auto* group = qobject_cast<GroupBox*>(widget)) return {{QStringLiteral("caption"), group_title(group, window)}};
    if (auto* tabs = qobject_cast<TabControl*>(widget)) return {{QStringLiteral("tabs"), in_window(tabs->tabBar(), window)}};
    if (QAbstractItemView* view = item_view(widget)) return list_pieces(view, window);
    if (!shows_picture(widget)) return {};
    return {{kFace, in_window(widget, window)}};
}

// Where a unit paints over what lies below it.
QList<QRect> cover(QWidget* widget, const QWidget* window)
{
    // Labels and group boxes cover only where their text is, so a group box may lie over the
    // controls it frames. A list, by contrast, covers its whole area, although content() counts
    // only its items.
    QList<QRect> rects;
    const QRect area = drawn_area(widget, window);
    if (auto* label = qobject_cast<TransparentLabel*>(widget)) {
        for (const Piece& glyph : glyph_pieces(label, window)) rects.append(glyph.place & area);
    } else if (auto* group = qobject_cast<GroupBox*>(widget)) {
        rects.append(group_title(group, window) & area);
    } else if (shows_picture(widget)) {
        rects.append(area);
    }
    return rects;
}

bool shown(const QWidget* widget, const QWidget* window)
{
    // Asks whether the widget would show if the window did, so a widget inside a hidden parent
    // counts as not shown, even when it is not hidden itself.
    return widget->isVisibleTo(window);
}

// Where the window's places put an input over the edge of its caption's last mark.
int allowed_overlap(const WindowUnderCheck& check, const QWidget* label, const QWidget* input)
{
    // The allowance holds for this label under this input only. The same label under another unit
    // gets 0, which means not a single pixel column.
    for (const CaptionPair& pair : check.captions)
        if (pair.label == label && pair.input == input) return pair.overlap;
    return 0;
}

QStringList hidden_or_cut(const WindowUnderCheck& check)
{
    QStringList faults;
    const Window* window = check.window;
    for (const Unit& unit : check.units) {
        // Exempt units are skipped only as the thing being read. The inner loop does not consult
        // not_read, so a header band can still be reported as covering something.
        if (check.not_read.contains(unit.name) || !shown(unit.widget, window)) continue;
        const bool is_label = qobject_cast<TransparentLabel*>(unit.widget) != nullptr;
        // A label's laid-out text can be larger than the label, so its own rectangle limits it
        // too. For other units only the parents and the window cut.
        const QRect area = is_label ? drawn_area(unit.widget, window) : parents_area(unit.widget, window);
        for (const Piece& piece : content(unit.widget, window)) {
            // A picture or control cut by its parent is cut where its window places it; what it
            // shows of text (labels, items, captions, tabs) must show whole.
            if (piece.what != kFace && !area.contains(piece.place))
                faults << QStringLiteral("%1: %2 %3 cut off, only %4 shows")
                              .arg(unit.name, piece.what, describe(piece.place), describe(piece.place & area));
            for (const Unit& other : check.units) {
                if (other.widget == unit.widget || !shown(other.widget, window)) continue;
                // Overlap alone is no fault; the other unit must also be painted later. The unit
                // underneath is reported and the one on top is named as the cause.
                if (!painted_above(other.widget, unit.widget)) continue;
                for (const QRect& covering : cover(other.widget, window)) {
                    const QRect covered = covering & piece.place;
                    // Only the width is measured against the allowance, not the height. With an
                    // allowance of 0 any overlap is a fault; with 1, a strip one column wide
                    // passes and two columns do not.
                    if (!covered.isEmpty() && covered.width() > allowed_overlap(check, unit.widget, other.widget))
                        faults << QStringLiteral("%1: %2 %3 hidden under %4 at %5")
                                      .arg(unit.name, piece.what, describe(piece.place), other.name, describe(covered));
                }
            }
        }
    }
    return faults;
}

// Serves the messages only. A widget missing from the table gives "?" instead of stopping the
// check.
QString name_of(const WindowUnderCheck& check, const QWidget* widget)
{
    for (const Unit& unit : check.units)
        if (unit.widget == widget) return unit.name;
    return QStringLiteral("?");
}

// Where the first line of a value label, or the input itself, lies in the window.
QRect input_line(QWidget* input, const QWidget* window)
{
    // A value label may be taller than its text, and measuring it whole would shift the middle. In
    // a label 60 px high whose first line spans 0 to 15, the line's middle is 7.5 while the
    // label's is 29.5. An empty label falls back to its full rectangle.
    if (auto* label = qobject_cast<TransparentLabel*>(input)) {
        const QList<LabelLine> lines = label->text_lines();
        if (!lines.isEmpty()) return lines.first().box.translated(label->mapTo(window, QPoint(0, 0)));
    }
    return in_window(input, window);
}

QStringList captions_not_beside(const WindowUnderCheck& check)
{
    QStringList faults;
    for (const CaptionPair& pair : check.captions) {
        const QString input_name = name_of(check, pair.input);
        const QString label_name = name_of(check, pair.label);
        const QPoint origin = pair.label->mapTo(check.window, QPoint(0, 0));
        bool found = false;
        for (const LabelLine& line : pair.label->text_lines()) {
            // The match is a plain substring search, so the caption must be written as on the
            // form, down to the kind of semicolon. A caption that also occurs in an earlier line
            // would be measured there.
            const int at = line.text.indexOf(pair.caption);
            if (at < 0) continue;
            found = true;
            QRect ink;
            // Counts characters to find the glyphs that belong to the caption, since a glyph's
            // text may be longer than one character. For a caption of 3 characters at position 2,
            // the glyphs starting at 2, 3 and 4 are united, and other text on the line is left
            // out.
            int offset = 0;
            for (const LabelGlyph& glyph : line.glyphs) {
                if (offset >= at && offset < at + pair.caption.size()) ink |= glyph.ink;
                offset += glyph.text.size();
            }
            const QRect caption_line = line.box.translated(origin);
            const QRect input = input_line(pair.input, check.window);
            // The left edge comes from the widget's full rectangle, not from its first line as the
            // vertical test does.
            const QRect input_box = in_window(pair.input, check.window);
            // The difference of the sums is twice the distance of the middles, which avoids
            // halves. A line from 10 to 25 against an input from 14 to 33 gives 35 - 47 = -12, so
            // it lies 6 px above. Positive means below.
            const int off = (caption_line.top() + caption_line.bottom()) - (input.top() + input.bottom());
            // The tolerance is doubled to match: 3 px allows a difference of up to 6.
            if (std::abs(off) > 2 * pair.tolerance)
                faults << QStringLiteral("%1 \"%2\": its line %3 lies %4 px %5 the middle of %6 %7")
                              .arg(label_name, pair.caption, describe(caption_line))
                              .arg(std::abs(off) / 2.0)
                              .arg(off > 0 ? QStringLiteral("below") : QStringLiteral("above"), input_name,
                                   describe(input));
            ink.translate(origin);
            // QRect's right() is the last column inside. With an input starting at 100, ink ending
            // at 99 passes and ink ending at 100 fails, unless the pair's overlap is 1.
            if (ink.right() >= input_box.left() + pair.overlap)
                faults << QStringLiteral("%1 \"%2\": drawn at %3, not left of %4 %5")
                              .arg(label_name, pair.caption, describe(ink), input_name, describe(input_box));
            // Only the first line that holds the caption is measured.
            break;
        }
        if (!found)
            faults << QStringLiteral("%1: no line holds \"%2\", the caption of %3").arg(label_name, pair.caption, input_name);
    }
    return faults;
}

QStringList status_bars_off_the_bottom(const WindowUnderCheck& check)
{
    QStringList faults;
    for (const Unit& unit : check.units) {
        if (!qobject_cast<StatusBar*>(unit.widget)) continue;
        const QRect bar = in_window(unit.widget, check.window);
        const QRect window = check.window->rect();
        // right() and bottom() are inclusive on both sides, so in an 800x600 window the bar must
        // end at 799 and 599. Its height is free.
        if (bar.left() != 0 || bar.right() != window.right() || bar.bottom() != window.bottom())
            faults << QStringLiteral("%1 %2 does not lie along the bottom edge of the %3x%4 window")
                          .arg(unit.name, describe(bar))
                          .arg(window.width())
                          .arg(window.height());
    }
    return faults;
}

// Every control of the window is named in its table, so that none escapes the check.
QStringList units_not_listed(const WindowUnderCheck& check)
{
    QStringList faults;
    QSet<const QWidget*> listed;
    for (const Unit& unit : check.units) listed.insert(unit.widget);
    // Searches all depths and includes hidden widgets, so a control that is not shown at first
    // must be listed too.
    const auto controls = check.window->findChildren<QWidget*>();
    for (const QWidget* widget : controls) {
        // A new kind of control must be added here, or an unlisted one would go unnoticed. Inner
        // parts of Qt widgets, such as viewports and scroll bars, are not units.
        const bool is_unit = qobject_cast<const TransparentLabel*>(widget) || qobject_cast<const PictureBox*>(widget)
                             || qobject_cast<const GraphicButton*>(widget) || qobject_cast<const EditBox*>(widget)
                             || qobject_cast<const Button*>(widget) || qobject_cast<const RadioBox*>(widget)
                             || qobject_cast<const ComboBox*>(widget) || qobject_cast<const ListBox*>(widget)
                             || qobject_cast<const GroupBox*>(widget) || qobject_cast<const TabControl*>(widget)
                             || qobject_cast<const StatusBar*>(widget) || qobject_cast<const ListView*>(widget);
        if (is_unit && !listed.contains(widget))
            faults << QStringLiteral("a %1 at %2 is in no table")
                          .arg(QString::fromLatin1(widget->metaObject()->className()),
                               describe(in_window(widget, check.window)));
    }
    return faults;
}

// Joins the faults of all four checks, so one run reports everything wrong with a window.
QStringList layout_faults(const WindowUnderCheck& check)
{
    return units_not_listed(check) + hidden_or_cut(check) + captions_not_beside(check)
           + status_bars_off_the_bottom(check);
}

const QString kHeaderBand = QStringLiteral("header box: only its band shows");
const QString kBackground = QStringLiteral("body background");
const QString kNeverSeen = QStringLiteral("title label placed outside the view, never seen");

WindowUnderCheck main_window(窗口_餐饮管理* w)
{
    // The values fill WindowUnderCheck by position: name, window, units, exemptions, captions. The
    // tables of the other windows follow the same order.
    return {QStringLiteral("窗口_餐饮管理"),
            w,
            {U(透明标签5), U(图形_关闭2), U(图形按钮4), U(图形按钮3), U(透明标签4), U(图形_关闭6), U(图形按钮2),
             U(图形按钮1), U(图形_关闭1), U(图形_关闭), U(图片框1), U(透明_当前数量), U(透明标签3), U(分组框2),
             U(透明标签2), U(单选框_编号搜索), U(单选框_名称搜索), U(透明标签1), U(编辑框_搜索), U(按钮1), U(分组框1),
             U(超级列表框_菜单), U(状态条1), U(图片框2)},
            {{QStringLiteral("图片框1"), kHeaderBand},
             {QStringLiteral("图片框2"), kBackground},
             {QStringLiteral("图形按钮1"), QStringLiteral("placed 5 px above the window's top edge")}},
            {{w->透明标签1, QStringLiteral("餐座搜索"), w->编辑框_搜索},
             {w->透明标签2, QStringLiteral("搜索方式"), w->单选框_编号搜索},
             {w->透明标签3, QStringLiteral("当前数量；"), w->透明_当前数量}}};
}

// The create and modify windows share their layout; their input captions begin with their verb.
template <class SeatWindow>
QList<CaptionPair> seat_captions(SeatWindow* w, const QString& verb)
{
    // Works for both classes because they use the same member names. With the verb "设置" the first
    // caption is "设置餐座子名称；". Each of the two labels holds two of the captions.
    return {{w->透明标签2, verb + QStringLiteral("餐座子名称；"), w->编辑框_名字},
            {w->透明标签2, verb + QStringLiteral("餐座子编号；"), w->编辑框_编号},
            {w->透明标签1, QStringLiteral("餐座名称；"), w->透明_名称},
            {w->透明标签1, QStringLiteral("餐座编号；"), w->透明_编号}};
}

WindowUnderCheck create_seat_window(窗口_创建餐座* w)
{
    return {QStringLiteral("窗口_创建餐座"),
            w,
            {U(透明_标题), U(透明标签4), U(图形_关闭6), U(图形_关闭1), U(图形_关闭), U(编辑框_名字), U(按钮2),
             U(编辑框_编号), U(透明标签2), U(透明_编号), U(透明_名称), U(透明标签1), U(按钮1), U(图片框_操作图片),
             U(图片框_头部), U(图片框2)},
            {{QStringLiteral("图片框_头部"), kHeaderBand},
             {QStringLiteral("图片框2"), kBackground},
             {QStringLiteral("透明标签4"), kNeverSeen}},
            seat_captions(w, QStringLiteral("设置"))};
}

WindowUnderCheck modify_seat_window(窗口_修改餐座* w)
{
    // There is no background panel or unseen title here, so the header band is the only exemption.
    return {QStringLiteral("窗口_修改餐座"),
            w,
            {U(透明_标题), U(图片框_头部), U(图形_关闭6), U(图形_关闭1), U(图形_关闭), U(编辑框_名字), U(按钮2),
             U(编辑框_编号), U(透明标签2), U(透明_编号), U(透明_名称), U(透明标签1), U(按钮1), U(图片框_操作图片)},
            {{QStringLiteral("图片框_头部"), kHeaderBand}},
            seat_captions(w, QStringLiteral("修改"))};
}

WindowUnderCheck dish_management_window(窗口_菜品管理* w)
{
    return {QStringLiteral("窗口_菜品管理"),
            w,
            {U(图形按钮2), U(图形按钮1), U(图形_关闭6), U(图形_关闭1), U(图形_关闭), U(状态条1), U(图片框_头部),
             U(透明_类型), U(透明_价格), U(透明_名称), U(透明标签1), U(图片框_菜图), U(分组框1), U(图片框1),
             U(超级列表框1)},
            {{QStringLiteral("图片框_头部"), kHeaderBand}},
            {{w->透明标签1, QStringLiteral("菜品名称；"), w->透明_名称},
             {w->透明标签1, QStringLiteral("菜品价格；"), w->透明_价格},
             {w->透明标签1, QStringLiteral("菜品类型；"), w->透明_类型}}};
}

WindowUnderCheck add_dish_window(窗口_菜品添加* w)
{
    return {QStringLiteral("窗口_菜品添加"),
            w,
            {U(透明标签5), U(透明标签4), U(图片框1), U(图形_关闭6), U(图形_关闭1), U(图形_关闭), U(透明标签3),
             U(组合框_分类), U(按钮2), U(组合框_类型), U(编辑框_价格), U(编辑框_名称), U(透明标签6), U(透明_类型),
             U(透明_价格), U(透明_名称), U(按钮1), U(透明标签2), U(透明标签1), U(图片框_菜品图片)},
            {{QStringLiteral("图片框1"), kHeaderBand}, {QStringLiteral("透明标签4"), kNeverSeen}},
            {{w->透明标签6, QStringLiteral("菜品名称；"), w->编辑框_名称},
             {w->透明标签6, QStringLiteral("菜品价格；"), w->编辑框_价格},
             {w->透明标签6, QStringLiteral("菜品类型；"), w->组合框_类型},
             {w->透明标签6, QStringLiteral("菜品分类；"), w->组合框_分类},
             {w->透明标签2, QStringLiteral("菜品名称；"), w->透明_名称},
             {w->透明标签2, QStringLiteral("菜品价格；"), w->透明_价格},
             {w->透明标签2, QStringLiteral("菜品类型；"), w->透明_类型}}};
}

WindowUnderCheck modify_dish_window(窗口_菜品修改* w)
{
    // 透明标签1 is exempt as a whole, so its part below the band is not checked either. The caption
    // "菜品分类" is written without a semicolon, unlike the others.
    return {QStringLiteral("窗口_菜品修改"),
            w,
            {U(透明标签4), U(透明标签3), U(图片框1), U(图形_关闭6), U(图形_关闭1), U(图形_关闭), U(组合框_类型1),
             U(按钮2), U(组合框_类型), U(编辑框_价格), U(编辑框_名称), U(透明标签6), U(透明_类型), U(透明_价格),
             U(透明_名称), U(按钮1), U(透明标签2), U(透明标签1), U(图片框_菜品图片)},
            {{QStringLiteral("图片框1"), kHeaderBand},
             {QStringLiteral("透明标签3"), kNeverSeen},
             {QStringLiteral("透明标签1"), QStringLiteral("its upper 25 pixels lie under the header band")}},
            {{w->透明标签6, QStringLiteral("菜品名称；"), w->编辑框_名称},
             {w->透明标签6, QStringLiteral("菜品价格；"), w->编辑框_价格},
             {w->透明标签6, QStringLiteral("菜品类型；"), w->组合框_类型},
             {w->透明标签6, QStringLiteral("菜品分类"), w->组合框_类型1},
             {w->透明标签2, QStringLiteral("菜品名称；"), w->透明_名称},
             {w->透明标签2, QStringLiteral("菜品价格；"), w->透明_价格},
             {w->透明标签2, QStringLiteral("菜品类型；"), w->透明_类型}}};
}

WindowUnderCheck category_window(窗口_分类设置* w)
{
    return {QStringLiteral("窗口_分类设置"),
            w,
            {U(按钮1), U(编辑框1), U(列表框_分类), U(透明标签1)},
            {},
            {{w->透明标签1, QStringLiteral("设置分类；"), w->编辑框1}}};
}

WindowUnderCheck ordering_window(窗口_点餐系统* w)
{
    return {QStringLiteral("窗口_点餐系统"),
            w,
            {U(列表框_分类列表), U(分组框3), U(透明标签1), U(图形_关闭6), U(图形_放大), U(图形_关闭), U(状态条1),
             U(透明_价格1), U(透明_价格), U(透明标签4), U(透明_付款金额), U(透明_实际金额), U(透明标签3), U(选择夹1),
             U(图片框_微信支付), U(图片框_支付宝), U(透明标签2), U(超级列表框_已选餐), U(分组框2), U(按钮_查询),
             U(透明_名称), U(编辑框_编号), U(透明标签6), U(按钮_简), U(编辑框_数量), U(按钮_加), U(超级列表框_选餐),
             U(分组框1), U(图片框3), U(图片框4)},
            {{QStringLiteral("图片框3"), kHeaderBand}, {QStringLiteral("图片框4"), kBackground}},
            {{w->透明标签4, QStringLiteral("用餐编号；"), w->编辑框_编号},
             {w->透明标签6, QStringLiteral("名称；"), w->透明_名称},
             {w->透明标签6, QStringLiteral("数量；"), w->编辑框_数量},
             {w->透明标签6, QStringLiteral("价格；"), w->透明_价格}}};
}

WindowUnderCheck payment_settings_window(窗口_设置* w)
{
    // The two captions stand 4 px above the middles of their 20 px boxes, on their lines.
    return {QStringLiteral("窗口_设置"),
            w,
            {U(按钮_支付宝), U(按钮_微信), U(编辑框_支付宝), U(编辑框1_微信二维码), U(透明标签5), U(透明标签4),
             U(图片框1), U(图形_关闭6), U(图形_关闭1), U(图形_关闭), U(透明标签1), U(图片框2)},
            {{QStringLiteral("图片框1"), kHeaderBand},
             {QStringLiteral("图片框2"), kBackground},
             {QStringLiteral("透明标签4"), kNeverSeen}},
            {{w->透明标签1, QStringLiteral("微信二维码地址；"), w->编辑框1_微信二维码, 4},
             {w->透明标签1, QStringLiteral("支付宝二维码地址；"), w->编辑框_支付宝, 4}}};
}

WindowUnderCheck staff_list_window(窗口_员工信息* w)
{
    return {QStringLiteral("窗口_员工信息"),
            w,
            {U(超级列表框1), U(图形按钮1), U(图形_关闭), U(图形_放大), U(图形_关闭6)},
            {},
            {}};
}

WindowUnderCheck add_staff_window(窗口_添加员工* w)
{
    // All the form's captions are lines of this one label, so each pair differs only in its
    // caption and input.
    TransparentLabel* captions = w->透明标签2;
    QList<CaptionPair> pairs;
    // The order matters, because two entries are adjusted by index below: 4 is "员工编号；" and 11 is
    // "健康状况；". An entry inserted before them would move the adjustments to the wrong pairs.
    const QList<std::pair<QString, QWidget*>> beside = {
        {"姓名；", w->编辑框_姓名},       {"性别;", w->组合框_性别},         {"出生日期；", w->编辑框_出生日期},
        {"年龄", w->编辑框_年龄},         {"员工编号；", w->编辑框_员工编号}, {"就职岗位；", w->组合框_就职岗位},
        {"籍贯；", w->编辑框_籍贯},       {"民族；", w->编辑框_民族},         {"身高；", w->编辑框_身高},
        {"政治面貌；", w->组合框_政治面貌}, {"学历；", w->组合框_学历},       {"健康状况；", w->组合框_健康},
        {"血型；", w->组合框_血型},       {"婚姻状况；", w->组合框_婚姻状况}, {"毕业学校；", w->编辑框_毕业学校},
        {"专业；", w->编辑框_专业},       {"身份证号码；", w->编辑框_身份证号码}, {"户口地址；", w->编辑框_户口地址},
        {"现居地址；", w->编辑框_现居地址}, {"联系电话；", w->编辑框_联系电话},
    };
    for (const auto& [caption, input] : beside) pairs.append({captions, caption, input});
    // The form's own places: 编辑框_员工编号 stands 4 px above its caption's line, and the frame of
    // 组合框_健康 covers the last pixel column of the semicolon after "健康状况".
    pairs[4].tolerance = 4;
    // Used by two checks: captions_not_beside lets the ink end on the input's first column, and
    // hidden_or_cut lets the input cover one column of the label.
    pairs[11].overlap = 1;
    return {QStringLiteral("窗口_添加员工"),
            w,
            {U(组合框_就职岗位), U(编辑框_员工编号), U(编辑框_年龄), U(按钮2), U(编辑框_联系电话), U(编辑框_现居地址),
             U(编辑框_专业), U(编辑框_身份证号码), U(编辑框_户口地址), U(组合框_血型), U(组合框_婚姻状况),
             U(组合框_政治面貌), U(组合框_学历), U(组合框_健康), U(组合框_性别), U(编辑框_出生日期), U(编辑框_身高),
             U(编辑框_毕业学校), U(编辑框_民族), U(编辑框_籍贯), U(编辑框_姓名), U(透明标签2), U(按钮1), U(透明标签1),
             U(图片框1), U(透明_标题), U(图片框_头部), U(图形_关闭6), U(图形_关闭1), U(图形_关闭)},
            {{QStringLiteral("图片框_头部"), kHeaderBand}},
            pairs};
}

// Exact comparison; the first match wins. Returns -1 when no item has the caption, and the callers
// pass that on unchecked.
int find_item(const ListView& list, const QString& caption)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row) == caption) return row;
    return -1;
}

// Picture views lay their items out in batches: waits until every item has its place.
void wait_for_lists(const Window* window)
{
    // An empty rectangle means the item has no place yet. A window without lists, or with empty
    // ones, passes at once.
    const auto laid_out = [window] {
        for (const ListView* list : window->findChildren<ListView*>())
            for (int row = 0; row < list->GetItemCount(); ++row)
                if (list->item_rect(row).isEmpty()) return false;
        return true;
    };
    // qWaitFor runs the event loop, which lets the pending layout proceed, and gives up after its
    // default timeout. A timeout is recorded as a failure, but the test goes on.
    EXPECT_TRUE(QTest::qWaitFor(laid_out)) << "the lists of " << window->windowTitle().toStdString() << " were never laid out";
}

class WindowLayoutTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        remove_database();
        QString error;
        // A fatal failure in SetUp keeps the test body from running, so no window is opened
        // without the sample data.
        ASSERT_TRUE(make_sample_run_directory(run_dir(), &error)) << error.toStdString();
    }

    void expect_readable(const WindowUnderCheck& check)
    {
        // Must come first: list_pieces reads item rectangles and grabs the painted viewport, which
        // are incomplete until the items have their places.
        wait_for_lists(check.window);
        const QStringList faults = layout_faults(check);
        // Not fatal, so the windows after a faulty one are still checked. All faults of a window
        // appear in one message, one per line.
        EXPECT_TRUE(faults.isEmpty()) << check.name.toStdString() << ":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
    }
};

TEST_F(WindowLayoutTest, EveryCaptionStandsBesideItsInputAndNothingShownIsHiddenOrCut)
{
    auto* main = Window::LoadMain<窗口_餐饮管理>();
    expect_readable(main_window(main));
    expect_readable(create_seat_window(Window::Load<窗口_创建餐座>()));
    // A program value shared between windows. It is set before the window loads, since Load is
    // given no seat here.
    selected_seat_no = kSampleOrderedTable;
    expect_readable(modify_seat_window(Window::Load<窗口_修改餐座>()));

    auto* dishes = Window::Load<窗口_菜品管理>();
    // The items get their places before one is made current; expect_readable then waits again for
    // the state after the selection.
    wait_for_lists(dishes);
    dishes->超级列表框1->set_current_index(find_item(*dishes->超级列表框1, kSampleDish));
    expect_readable(dish_management_window(dishes));
    expect_readable(add_dish_window(Window::Load<窗口_菜品添加>()));
    // Set before loading for the same reason as the seat number above: Load is not told which dish
    // to modify.
    context_dish_name = kSampleDish;
    expect_readable(modify_dish_window(Window::Load<窗口_菜品修改>()));
    expect_readable(category_window(Window::Load<窗口_分类设置>()));

    auto* ordering = Window::Load<窗口_点餐系统>();
    ordering->超级列表框_选餐->set_current_index(find_item(*ordering->超级列表框_选餐, kSampleDish));
    expect_readable(ordering_window(ordering));
    expect_readable(payment_settings_window(Window::Load<窗口_设置>()));
    expect_readable(staff_list_window(Window::Load<窗口_员工信息>()));
    expect_readable(add_staff_window(Window::Load<窗口_添加员工>()));
}

} // namespace
