/*
 * Turns a shown window into a flat list of units and builds a look-alike from that list. Recording
 * walks the widget tree depth first; record_unit picks a kind for each widget and reads what that
 * kind needs. A unit is added before its children, so its parent index points to an earlier entry,
 * and building can look the parent up among the widgets already made. A widget that fits no known
 * kind is kept as a picture of its own painting. The source window must be on screen first,
 * because scroll bars and rows in view are read from its live state.
 */
#include "window_replica.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

#include "controls.h"
#include "list_view.h"

namespace {

// The rows of a view that lie at least partly in its visible area, top to bottom.
QList<int> rows_in_view(const QAbstractItemView& view)
{
    const QRect area = view.viewport()->rect();
    const QAbstractItemModel* model = view.model();
    QList<int> rows;
    // Rows above the area are passed over, and the first row that starts below it after a visible
    // one ends the walk, so a long model is not measured to its end. In an area 100 pixels high,
    // bottom() is 99: a row with top 99 still counts, one with top 100 stops the loop.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QRect place = view.visualRect(model->index(row, 0));
        if (place.intersects(area)) rows.append(row);
        else if (!rows.isEmpty() && place.top() > area.bottom()) break;
    }
    return rows;
}

QStringList row_texts(const QAbstractItemModel& model, int row)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts.append(model.index(row, column).data(Qt::DisplayRole).toString());
    return texts;
}

// What the widget paints itself, without its background and its children.
QImage own_painting(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and paints_anything relies on untouched ones having alpha
    // 0.
    image.fill(Qt::transparent);
    // The empty flags replace render's default, which would draw the background and the children
    // as well. Children are recorded separately and would otherwise show up twice.
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

bool paints_anything(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        // The cast needs a 32-bit format with alpha, such as the one own_painting creates.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0) return true;
    }
    return false;
}

// The list's view placed in the list's parent: a list reaching past its parent's left edge
// keeps its view in the part that shows.
QRect view_place(const QWidget& list, const QAbstractItemView& view)
{
    // Both steps work in the parent's coordinates: a list at x = -13 whose view begins 13 pixels
    // inside it gives x = 0.
    return QRect(view.mapTo(list.parentWidget(), QPoint(0, 0)), view.size());
}

// Replaces the geometry that record_unit took from the list with that of its inner view, because
// the replica rebuilds the view alone. Row indexes in the unit count from the first row in view,
// so they differ from the model's once the list is scrolled.
void record_list(ReplicaUnit& unit, ListView& list)
{
    QAbstractItemView& view = *list.view();
    unit.geometry = view_place(list, view);
    unit.scroll_bar = view.verticalScrollBar()->isVisible();
    if (auto* tree = qobject_cast<QTreeView*>(&view)) {
        unit.kind = ReplicaUnit::Kind::Tree;
        for (int column = 0; column < view.model()->columnCount(); ++column) {
            unit.items.append(view.model()->headerData(column, Qt::Horizontal).toString());
            unit.column_widths.append(tree->columnWidth(column));
        }
        for (int row : rows_in_view(view)) unit.rows.append(row_texts(*view.model(), row));
        return;
    }
    // The cast is unchecked, so a view that is no QTreeView has to be a QListView.
    auto& icons = static_cast<QListView&>(view);
    unit.kind = ReplicaUnit::Kind::IconList;
    unit.icon_size = icons.iconSize();
    unit.grid_size = icons.gridSize();
    unit.spacing = icons.spacing();
    unit.word_wrap = icons.wordWrap();
    for (int row : rows_in_view(view)) {
        unit.rows.append(row_texts(*view.model(), row));
        // Appended in step with rows, since build_unit uses one index for both lists.
        unit.row_pictures.append(QPixmap::fromImage(list.item_picture(row)));
    }
}

// Creates the widget for one unit under a parent that already exists. Each case reads just the
// fields recorded for its kind; font and geometry are applied at the end in the same way for all
// kinds.
QWidget* build_unit(const ReplicaUnit& unit, QWidget* parent)
{
    using Kind = ReplicaUnit::Kind;
    QWidget* widget = nullptr;
    switch (unit.kind) {
    case Kind::Plain:
        widget = new QWidget(parent);
        break;
    case Kind::Picture: {
        auto* label = new QLabel(parent);
        label->setPixmap(unit.picture);
        widget = label;
        break;
    }
    case Kind::Label: {
        auto* label = new QLabel(parent);
        // Qt's default format detects markup, so a text that looks like HTML would be rendered as
        // rich text instead of literally.
        label->setTextFormat(Qt::PlainText);
        label->setText(unit.text);
        label->setWordWrap(unit.word_wrap);
        label->setAlignment(unit.alignment);
        label->setFrameStyle(unit.frame_style);
        if (unit.color) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, *unit.color);
            label->setPalette(palette);
        }
        widget = label;
        break;
    }
    case Kind::Edit:
        widget = new QLineEdit(unit.text, parent);
        break;
    case Kind::Button:
        widget = new QPushButton(unit.text, parent);
        break;
    case Kind::Combo: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(unit.editable);
        combo->addItems(unit.items);
        // Adding items to an empty combo box selects the first one; -1 undoes that. An editable
        // box then gets its recorded text, which need not match an item.
        combo->setCurrentIndex(-1);
        if (unit.editable) combo->setEditText(unit.text);
        widget = combo;
        break;
    }
    case Kind::Group:
        widget = new QGroupBox(unit.text, parent);
        break;
    case Kind::Tabs: {
        auto* tabs = new QTabWidget(parent);
        // The pages stay empty: the shown page's units become children of the tab widget itself
        // and, being created later, lie above these pages.
        for (const QString& title : unit.items) tabs->addTab(new QWidget, title);
        tabs->setCurrentIndex(unit.current);
        widget = tabs;
        break;
    }
    case Kind::Tree: {
        auto* tree = new QTreeWidget(parent);
        tree->setRootIsDecorated(false);
        tree->setUniformRowHeights(true);
        tree->setHeaderLabels(unit.items);
        // The widths come after the header labels, because those create the columns and a width
        // for a missing column is ignored.
        for (int column = 0; column < int(unit.column_widths.size()); ++column)
            tree->setColumnWidth(column, unit.column_widths[column]);
        QList<QTreeWidgetItem*> items;
        for (const QStringList& row : unit.rows) items.append(new QTreeWidgetItem(row));
        tree->addTopLevelItems(items);
        // The tree holds just the rows that were in view, which may fit without scrolling, so a
        // recorded bar has to be forced on. The same goes for both list kinds below.
        if (unit.scroll_bar) tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        widget = tree;
        break;
    }
    case Kind::IconList: {
        auto* list = new QListWidget(parent);
        list->setViewMode(QListView::IconMode);
        list->setMovement(QListView::Static);
        list->setResizeMode(QListView::Adjust);
        list->setUniformItemSizes(true);
        list->setWordWrap(unit.word_wrap);
        list->setSpacing(unit.spacing);
        list->setIconSize(unit.icon_size);
        list->setGridSize(unit.grid_size);
        for (int row = 0; row < int(unit.rows.size()); ++row)
            list->addItem(new QListWidgetItem(QIcon(unit.row_pictures[row]), unit.rows[row].value(0)));
        if (unit.scroll_bar) list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        widget = list;
        break;
    }
    case Kind::ItemList: {
        auto* list = new QListWidget(parent);
        for (const QStringList& row : unit.rows) list->addItem(row.value(0));
        if (unit.scroll_bar) list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        widget = list;
        break;
    }
    case Kind::MenuBar: {
        auto* bar = new QMenuBar(parent);
        // These menus have a title and no entries, as recording keeps the titles alone.
        for (const QString& title : unit.items) bar->addMenu(title);
        widget = bar;
        break;
    }
    case Kind::StatusBar: {
        auto* bar = new QStatusBar(parent);
        bar->setSizeGripEnabled(false);
        widget = bar;
        break;
    }
    }
    if (unit.font) widget->setFont(*unit.font);
    widget->setGeometry(unit.geometry);
    return widget;
}

} // namespace

// Takes the window's own painting first and then walks its children, with -1 as the parent index
// that stands for the window.
WindowReplica WindowReplica::record(QWidget* window)
{
    WindowReplica replica;
    replica.size_ = window->size();
    replica.flags_ = window->windowFlags();
    const QImage background = own_painting(window);
    if (paints_anything(background)) replica.background_ = QPixmap::fromImage(background);
    replica.focus_widget_ = window->focusWidget();
    replica.record_children(window, -1);
    // The pointer serves the walk only. Cleared here, it cannot outlive the recorded window inside
    // the returned replica.
    replica.focus_widget_ = nullptr;
    return replica;
}

int WindowReplica::add(ReplicaUnit unit)
{
    units_.append(std::move(unit));
    // The new unit's index, which the caller passes on as the parent of the children it records
    // next.
    return int(units_.size()) - 1;
}

void WindowReplica::record_children(QWidget* widget, int parent)
{
    // A parent's children in their stacking order, the bottom one first.
    for (QObject* child : widget->children()) {
        // Layouts, actions and other objects that are no widgets give null here. Dialogs and
        // popups parented to the widget are windows of their own and are left out, as are hidden
        // children.
        auto* unit = qobject_cast<QWidget*>(child);
        if (unit && !unit->isWindow() && !unit->isHidden()) record_unit(unit, parent);
    }
}

// Adds exactly one unit for the widget, then walks its children if the kind is a container; lists,
// labels, edit boxes, buttons, combo boxes and menu bars stay single units. The focus index is
// taken before the unit is added, when the list's size equals the index it will get. Deeper units
// overwrite it: with a group box at 3 and the focused edit box inside it at 5, focus_ goes from 3
// to 5.
void WindowReplica::record_unit(QWidget* widget, int parent)
{
    using Kind = ReplicaUnit::Kind;
    // A list's or combo box's focus lies on a part of it.
    if (focus_widget_ && (widget == focus_widget_ || widget->isAncestorOf(focus_widget_))) focus_ = int(units_.size());
    ReplicaUnit unit;
    unit.parent = parent;
    unit.geometry = widget->geometry();
    if (widget->font() != QApplication::font()) unit.font = widget->font();

    if (auto* list = qobject_cast<ListView*>(widget)) {
        record_list(unit, *list);
        add(std::move(unit));
    } else if (auto* tabs = qobject_cast<TabControl*>(widget)) {
        unit.kind = Kind::Tabs;
        for (int i = 0; i < tabs->count(); ++i) unit.items.append(tabs->tabText(i));
        unit.current = tabs->currentIndex();
        const int index = add(std::move(unit));
        // Each page covers the whole control: the shown page's units keep their places when
        // placed on the tab widget itself.
        for (QObject* child : tabs->children()) {
            // The tab bar is skipped because the rebuilt QTabWidget brings its own, and hidden
            // pages because their contents do not show.
            auto* page = qobject_cast<QWidget*>(child);
            if (page && page != tabs->tabBar() && !page->isHidden()) record_children(page, index);
        }
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        unit.kind = Kind::Group;
        unit.text = group->title();
        // The argument is evaluated before the call, so the group box is in the list before its
        // children refer to it.
        record_children(widget, add(std::move(unit)));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        unit.kind = Kind::Label;
        unit.text = label->text();
        unit.word_wrap = label->wordWrap();
        // The program's labels stand from their top unless they hold one line that does not wrap.
        const bool lines = unit.word_wrap || unit.text.contains(u'\n') || unit.text.contains(u'\r');
        // A TransparentLabel holding "A\r\nB" is recorded as top left even without wrapping; other
        // labels keep their own alignment.
        unit.alignment = qobject_cast<TransparentLabel*>(label) && lines ? Qt::AlignLeft | Qt::AlignTop
                                                                         : label->alignment();
        unit.frame_style = label->frameStyle();
        const QColor color = label->palette().color(QPalette::WindowText);
        if (color != QApplication::palette().color(QPalette::WindowText)) unit.color = color;
        add(std::move(unit));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        unit.kind = Kind::Edit;
        unit.text = edit->text();
        add(std::move(unit));
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        unit.kind = Kind::Button;
        unit.text = button->text();
        add(std::move(unit));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        unit.kind = Kind::Combo;
        unit.editable = combo->isEditable();
        unit.text = combo->currentText();
        for (int i = 0; i < combo->count(); ++i) unit.items.append(combo->itemText(i));
        add(std::move(unit));
    } else if (auto* items = qobject_cast<QListWidget*>(widget)) {
        unit.kind = Kind::ItemList;
        unit.scroll_bar = items->verticalScrollBar()->isVisible();
        // Each row is a list with a single text, the shape build_unit expects when it reads
        // value(0).
        for (int row : rows_in_view(*items)) unit.rows.append({items->item(row)->text()});
        add(std::move(unit));
    } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
        unit.kind = Kind::MenuBar;
        for (const QAction* action : bar->actions()) unit.items.append(action->text());
        add(std::move(unit));
    } else if (qobject_cast<StatusBar*>(widget)) {
        unit.kind = Kind::StatusBar;
        record_children(widget, add(std::move(unit)));
    } else {
        // Pictures and surfaces: what they paint becomes a picture label.
        const QImage painting = own_painting(widget);
        // A widget that paints nothing stays Plain but is still added, because its children's
        // geometry is relative to it.
        if (paints_anything(painting)) {
            unit.kind = Kind::Picture;
            unit.picture = QPixmap::fromImage(painting);
        }
        record_children(widget, add(std::move(unit)));
    }
}

// The window has no parent, so the caller owns it and deletes it together with its units.
QWidget* WindowReplica::build() const
{
    auto* window = new QWidget(nullptr, flags_);
    window->resize(size_);
    if (background_) {
        // Created before the units, so it lies at the bottom of the stacking order.
        auto* background = new QLabel(window);
        background->setPixmap(*background_);
        background->setGeometry(QRect(QPoint(0, 0), size_));
    }
    // Runs parallel to units_: the widget at an index was built from the unit at that index, which
    // is what parent and focus_ refer to.
    QList<QWidget*> built;
    built.reserve(units_.size());
    for (const ReplicaUnit& unit : units_) built.append(build_unit(unit, unit.parent < 0 ? window : built[unit.parent]));
    // The window is not shown yet; Qt remembers the focus and applies it when the window becomes
    // active.
    if (focus_ >= 0) built[focus_]->setFocus();
    return window;
}
