#pragma once
// A window's units as a user sees them, recorded once from the real window and rebuilt from
// plain Qt widgets: labels, edit boxes, buttons, combo boxes, group boxes, tab widgets, menu and
// status bars, lists holding only the rows in their visible area, and pictures as labels with a
// pixmap. Shown and painted, it is the shortest road to what the real window shows.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

struct ReplicaUnit {
    enum class Kind { Plain, Picture, Label, Edit, Button, Combo, Group, Tabs, Tree, IconList, ItemList, MenuBar, StatusBar };
    Kind kind = Kind::Plain;
    int parent = -1; // index of the parent unit; -1: the window
    QRect geometry;
    QString text;                // label, edit box, button, combo box and group box texts
    std::optional<QFont> font;   // where the unit's font is not the program's
    std::optional<QColor> color; // a label's text colour, where it is not the default
    bool word_wrap = false;
    Qt::Alignment alignment;
    int frame_style = 0;
    QStringList items;          // combo items, tab names, menu titles, tree column titles
    QList<int> column_widths;   // tree columns
    QList<QStringList> rows;    // lists: the rows in the visible area, their texts by column
    QList<QPixmap> row_pictures; // icon lists: the picture of each of those rows
    bool scroll_bar = false;    // lists: the vertical scroll bar shows
    QSize icon_size;
    QSize grid_size;
    int spacing = 0;
    int current = -1;    // tabs: the page shown
    bool editable = false; // combo boxes
    QPixmap picture;     // picture units: their own painting
};

class WindowReplica {
public:
    // Reads the units of a shown and painted window, top to bottom of its stacking order.
    static WindowReplica record(QWidget* window);
    // A new top-level window with the same units, not yet shown.
    QWidget* build() const;
    const QList<ReplicaUnit>& units() const { return units_; }
    QSize size() const { return size_; }

private:
    void record_children(QWidget* widget, int parent);
    void record_unit(QWidget* widget, int parent);
    QWidget* focus_widget_ = nullptr; // while recording
    int add(ReplicaUnit unit);

    QSize size_;
    Qt::WindowFlags flags_;
    std::optional<QPixmap> background_; // what the window paints itself, under its units
    QList<ReplicaUnit> units_;
    int focus_ = -1; // the unit with the keyboard focus
};
