#pragma once
// The standard controls as Qt widgets, each placed at its exact pixel place in its parent.

#include <QAbstractButton>
#include <QComboBox>
#include <QGlyphRun>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <optional>

#include "files.h"

// Raises the widgets so that the first one given lies top-most (layout tables list top-most first).
void stack_top_first(std::initializer_list<QWidget*> widgets);
// The bold 12-pixel title font of the drawn headers.
QFont title_font();
// The program's default font: a CJK sans face at 12 pixels, which the fixed layouts were made for.
void apply_program_font();

// A unit's look as its style draws it, kept for the few states it takes: a press repaints the
// unit and what lies beneath it, and the style draws slowly; a kept look is only copied.
class KeptLooks {
public:
    struct Look {
        QSize size;
        QStyle::State state;
        int features = 0;
        QRect part; // a part the look depends on, such as the tabs above a frame
        QString text;
        QFont font;
        qint64 palette = 0;
        qreal pixel_ratio = 0;
        const QStyle* style = nullptr;
        bool operator==(const Look&) const = default;
    };
    static Look look_of(const QWidget& widget, const QStyleOption& option, const QString& text, int features = 0,
                        QRect part = {});
    // Draws the look that `draw` paints on a painter set up as one on `widget` is, once per look,
    // and copies it into `region` of the widget.
    void paint(QWidget& widget, const QRegion& region, const Look& look, const std::function<void(QPainter&)>& draw);

private:
    QList<std::pair<Look, QImage>> kept_; // the latest first
};

class EditBox : public QLineEdit {
    Q_OBJECT
public:
    EditBox(QWidget* parent, QRect place, const QString& content = {});
    QString content() const { return text(); }
    // The same text again changes nothing and is not laid out again.
    void set_content(const QString& content)
    {
        if (content != text()) setText(content);
    }
signals:
    void content_changed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The panel beneath the text: a counter repaints at every press.
    KeptLooks looks_;
};

class PictureBox : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Unscaled, Stretched };
    PictureBox(QWidget* parent, QRect place, const QByteArray& picture = {}, Fit fit = Fit::Stretched);
    const QByteArray& picture() const { return picture_; }
    void set_picture(const QByteArray& picture);
    Fit fit() const { return fit_; }
signals:
    void left_button_down();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QImage& shown_picture();
    void forget_shown_picture();

    QByteArray picture_;
    Fit fit_;
    // The picture as drawn at the size it was made for, kept until the picture or the size changes:
    // a window-sized panel lies beneath units that repaint at every press.
    QImage shown_;
    std::optional<QSize> shown_for_;
};

// A character of a label's text as drawn: its cell and its glyph's ink, in label coordinates.
struct LabelGlyph {
    QString text;
    QRect cell;
    QRect ink; // empty for a blank
};
// A line of a label's text as drawn.
struct LabelLine {
    QString text;
    QRect box;
    QList<LabelGlyph> glyphs;
};

// A label without background that lays its text out in character cells, as the fixed layouts
// expect: lines one character height apart, each CJK character or full-width mark one character
// height wide, each ASCII character (the blank too) half of that. A wrapping label breaks its
// lines at its width; a label of one line that does not wrap shows it centred in its height.
// The text is shown exactly as given, never as markup.
class TransparentLabel : public QLabel {
    Q_OBJECT
public:
    TransparentLabel(QWidget* parent, QRect place, const QString& caption = {}, QColor color = Qt::black,
                     bool wraps = false);
    QString caption() const { return text(); }
    void set_caption(const QString& caption) { setText(caption); }
    QList<LabelLine> text_lines() const;
signals:
    void left_button_down();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct LayoutKey {
        QString text;
        QFont font;
        QSize size;
        bool wraps;
        bool operator==(const LayoutKey&) const = default;
    };
    struct LaidOut {
        LayoutKey key;
        QList<LabelLine> lines;
        QList<qreal> advances; // of each glyph, in line order
    };
    // One character as shaped for drawing: its ink and advance read off its glyphs.
    struct Shaped {
        QRectF ink; // on the baseline at 0
        qreal advance = 0;
        // Its glyphs, placed on the baseline at 0.
        QList<QGlyphRun> runs;
    };
    // The drawing face of one font, its baseline in a cell and each character's ink and advance,
    // measured when first shown: a label whose text changes at every press (an amount) measures
    // only the characters it has not shown before.
    struct Measures {
        QFont font;
        QFont face;
        int height = 0;
        int baseline = 0;
        // Each character as shaped once.
        QHash<QString, Shaped> characters;
    };
    const LaidOut& laid_out() const;
    LaidOut lay_out() const;
    const Measures& measures() const;
    const Shaped& shaped(const QString& character) const;

    // Laid out again only when the text, the font, the size or the wrapping has changed.
    mutable std::optional<LaidOut> laid_out_;
    mutable std::optional<Measures> measures_;
};

// An image button: its normal picture, and its highlighted one while the pointer is over it.
class GraphicButton : public QAbstractButton {
    Q_OBJECT
public:
    GraphicButton(QWidget* parent, QRect place, const QByteArray& normal, const QByteArray& highlighted);
    bool highlighted() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QByteArray normal_;
    QByteArray highlighted_;
};

class Button : public QPushButton {
    Q_OBJECT
public:
    Button(QWidget* parent, QRect place, const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeptLooks looks_;
};

class RadioBox : public QRadioButton {
    Q_OBJECT
public:
    RadioBox(QWidget* parent, QRect place, const QString& caption);
    bool selected() const { return isChecked(); }
    void set_selected(bool selected) { setChecked(selected); }
};

// An editable combo box: the user may pick an item or type (or empty) the text.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    ComboBox(QWidget* parent, QRect place, const QStringList& items = {});
    QString content() const { return currentText(); }
    void set_content(const QString& content);
    int current_index() const { return currentIndex(); }
    void set_current_index(int index) { setCurrentIndex(index); }
    void AddItem(const QString& text, int data);
signals:
    void selection_changed();
};

class ListBox : public QListWidget {
    Q_OBJECT
public:
    ListBox(QWidget* parent, QRect place, const QStringList& items = {});
    // Appends `text` as the last item, carrying `data`.
    void AddItem(const QString& text, int data);
    void InsertItem(int index, const QString& text);
    int GetItemCount() const { return count(); }
    // The item's text; empty for an index with no item.
    QString GetItemText(int index) const;
    int current_index() const { return currentRow(); }
    void set_current_index(int index) { setCurrentRow(index); }
signals:
    void selection_changed();
};

// Its frame and title are drawn once per look and kept: a press on any unit inside repaints
// the box beneath it.
class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    GroupBox(QWidget* parent, QRect place, const QString& caption);
signals:
    void left_button_down();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    KeptLooks looks_;
};

// Tabs along the top; each page covers the whole control, so that its units are placed
// relative to the control's own top-left corner.
class TabControl : public QWidget {
    Q_OBJECT
public:
    TabControl(QWidget* parent, QRect place);
    // A new page with that title; the page is the parent of its units.
    QWidget* add_page(const QString& title);
    int count() const { return int(pages_.size()); }
    int currentIndex() const { return bar_->currentIndex(); }
    void setCurrentIndex(int index) { bar_->setCurrentIndex(index); }
    QString tabText(int index) const { return bar_->tabText(index); }
    QTabBar* tabBar() const { return bar_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void show_page(int index);

    KeptLooks looks_;
    QTabBar* bar_;
    QList<QWidget*> pages_;
};

// A status bar lies along the bottom edge of its parent, at its full width and over whatever
// lies there, whatever place it was given; only the height of that place counts.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    StatusBar(QWidget* parent, QRect place);
    QLabel* add_pane(int width, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void follow_parent();
};

// A hidden drawing surface, used only to measure pictures.
class Canvas : public QWidget {
    Q_OBJECT
public:
    Canvas(QWidget* parent, QRect place);
    int GetPictureWidth(const Picture& picture) const;
    int GetPictureHeight(const Picture& picture) const;
};
