/*
 * Implements the program's controls on top of Qt widgets, placed at fixed pixel positions, and
 * spares repeated drawing work. Buttons, group boxes, tab frames and edit panels paint through
 * KeptLooks, which lets the style draw a look once into an image and then copies that image.
 * Picture boxes keep their decoded picture in the same spirit. Labels do their own text layout on
 * a grid of half character cells: the text is split into paragraphs, characters and lines, each
 * character is shaped once per font, and painting walks the kept layout in the order it was made.
 */
#include "controls.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRawFont>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>

#include "list_view.h"

// Raises from the last to the first, so the first named ends on top: for A, B it raises B and then
// A above it. Only children of one parent are ordered against each other, and siblings not named
// end up below the named ones.
void stack_top_first(std::initializer_list<QWidget*> widgets)
{
    for (auto it = std::rbegin(widgets); it != std::rend(widgets); ++it) (*it)->raise();
}

QFont title_font()
{
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

void apply_program_font()
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    // The second family serves where the first is not installed.
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    // Set in pixels and not points, so the text keeps its proportion to controls that are placed
    // in pixels.
    font.setPixelSize(12);
    QApplication::setFont(font);
}

namespace {

// The application's style, except that an edit box's panel is left to the box, which draws it
// from its kept look before the text goes on.
class KeptPanelStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // The cast gives null for another kind of widget and for no widget at all, and the panel
        // is then drawn as usual.
        if (element == PE_PanelLineEdit && qobject_cast<const EditBox*>(widget) != nullptr) return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// One instance serves all edit boxes, as setStyle does not take ownership. The QPointer turns null
// when the application deletes the style, so a later call makes a new one and does not return a
// dead object.
KeptPanelStyle& kept_panel_style()
{
    static QPointer<KeptPanelStyle> style;
    if (style.isNull()) {
        style = new KeptPanelStyle;
        style->setParent(qApp); // goes with the application
    }
    return *style;
}

} // namespace

EditBox::EditBox(QWidget* parent, QRect place, const QString& content) : QLineEdit(content, parent)
{
    setStyle(&kept_panel_style());
    setGeometry(place);
    // Connected after the base class has taken the content, so the initial text is not reported as
    // a change.
    connect(this, &QLineEdit::textChanged, this, &EditBox::content_changed);
}

void EditBox::paintEvent(QPaintEvent* event)
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    // The text is left out of the look, since the image holds the panel alone and typing should
    // not remake it. Line width and features share one number: width 1 with features 2 gives 1 |
    // 512 = 513.
    looks_.paint(*this, event->region(),
                 KeptLooks::look_of(*this, panel, QString(), panel.lineWidth | int(panel.features) << 8),
                 [&](QPainter& painter) {
                     // Goes to the style beneath: the box's own style skips this very element, so
                     // asking it would draw nothing.
                     kept_panel_style().baseStyle()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
                 });
    // Draws the text, and asks the box's style for the panel again; that call is the one left out,
    // or it would cover the panel just copied.
    QLineEdit::paintEvent(event);
}

PictureBox::PictureBox(QWidget* parent, QRect place, const QByteArray& picture, Fit fit)
    : QWidget(parent), picture_(picture), fit_(fit)
{
    setGeometry(place);
}

namespace {

// Copied one rectangle of the region at a time: through a clip of several rectangles Qt blends
// each pixel by its slow general road, through a clip of one it copies the lines.
void draw_image_in(QWidget& widget, const QRegion& region, const QImage& image)
{
    QPainter painter(&widget);
    if (region.rectCount() <= 1) {
        // Painting is already limited to the event's region, so a single rectangle needs no clip
        // of its own.
        painter.drawImage(QPoint(0, 0), image);
        return;
    }
    for (const QRect& rect : region) {
        // Each call replaces the clip before it, so the copies do not narrow one another.
        painter.setClipRect(rect);
        painter.drawImage(QPoint(0, 0), image);
    }
}

} // namespace

// Decoding waits for the next paint, so several pictures set before one paint cost only the last
// one's decoding.
void PictureBox::set_picture(const QByteArray& picture)
{
    picture_ = picture;
    forget_shown_picture();
    update();
}

void PictureBox::forget_shown_picture()
{
    // An empty shown_for_ equals no size, so the next paint decodes again even though the box has
    // not changed its size.
    shown_for_.reset();
    // Until the next paint has seen the new picture, what lies beneath is painted as well.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    // Needed for an unstretched picture too: whether it covers the whole box depends on the box's
    // size.
    forget_shown_picture();
    QWidget::resizeEvent(event);
}

const QImage& PictureBox::shown_picture()
{
    if (shown_for_ != size()) {
        shown_ = fit_ == Fit::Stretched ? stretched_picture(picture_, size()) : decoded_picture(picture_);
        // Noted even when the result is a null image, so bytes that give no picture are not tried
        // again at every paint.
        shown_for_ = size();
        // A picture without transparency that fills the box hides all beneath it, which then
        // need not be painted.
        setAttribute(Qt::WA_OpaquePaintEvent,
                     !shown_.isNull() && !shown_.hasAlphaChannel() && shown_.size() == size());
    }
    return shown_;
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    const QImage& image = shown_picture();
    // Drawn from the top left corner without scaling: an unstretched picture larger than the box
    // is cut off, and a smaller one leaves the rest to what lies beneath.
    if (!image.isNull()) draw_image_in(*this, event->region(), image);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit left_button_down();
}

namespace {

// The face the labels draw with: its CJK glyphs fill a character cell; its ASCII glyphs, all of
// one advance, are narrowed to the half cell.
QFont cell_font(const QFont& font)
{
    QFont face(font);
    face.setFamilies({QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    return face;
}

int character_height(const QFont& font)
{
    // A font sized in points reports -1 pixels; QFontInfo then gives the size of the font really
    // used.
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

// Where the baseline lies in a line one character high: so that an ideograph's ink stands in the
// middle of the line.
int baseline_in_cell(const QFontMetricsF& metrics, int height)
{
    // The rectangle is measured from the baseline with y downwards. For height 12, top -9 and
    // bottom 1 the baseline is (12 + 9 - 1) / 2 = 10, so the ink runs from 1 to 11 with one pixel
    // free on either side.
    const QRectF ideograph = metrics.tightBoundingRect(QStringLiteral("国"));
    return qRound((height - ideograph.top() - ideograph.bottom()) / 2);
}

bool is_half_width(const QString& character)
{
    // Whatever takes more than one UTF-16 unit, such as a rare ideograph or a letter with a
    // combining mark, counts as full width, as does a single unit from 0x80 on.
    return character.size() == 1 && character.at(0).unicode() < 0x80;
}

QStringList paragraphs_of(const QString& text)
{
    QString joined = text;
    // The pair must go before the lone return, or each pair would count as two breaks. An empty
    // line between two pairs stays as an empty paragraph.
    joined.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    joined.replace(u'\r', u'\n');
    return joined.split(u'\n');
}

QStringList characters_of(const QString& paragraph)
{
    QStringList characters;
    // Split by graphemes, so a surrogate pair or a letter with its marks stays together in one
    // cell.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, paragraph);
    int start = 0;
    // The finder answers -1 after the last boundary, which ends the loop; an empty paragraph gives
    // no characters.
    while (finder.toNextBoundary() > 0) {
        characters.append(paragraph.mid(start, finder.position() - start));
        start = finder.position();
    }
    return characters;
}

// A line may break after a blank and before or after any character that is not ASCII.
bool may_break_before(const QStringList& characters, int index)
{
    // A break before the first character would make an empty line.
    if (index <= 0) return false;
    return !is_half_width(characters[index]) || !is_half_width(characters[index - 1])
           || characters[index - 1] == QStringLiteral(" ");
}

// The lines of one paragraph, as ranges of its characters, in half cells.
QList<std::pair<int, int>> break_paragraph(const QStringList& characters, int width_in_halves, bool wraps)
{
    // Takes characters until the next one no longer fits, then goes back to the last allowed
    // break. With room for 4 half cells, "ab cd" overflows at "d"; the last break lies before "c",
    // so the lines are "ab " and "cd".
    QList<std::pair<int, int>> lines;
    int start = 0;
    while (true) {
        int halves = 0;
        int end = start;
        int last_break = -1;
        while (end < int(characters.size())) {
            const int cell = is_half_width(characters[end]) ? 1 : 2;
            // Blanks never push a line over: they may hang past the edge.
            if (wraps && end > start && halves + cell > width_in_halves && characters[end] != QStringLiteral(" ")) {
                // A word with no break inside is cut where it overflows: "abcdef" in 4 half cells
                // gives "abcd" and "ef".
                if (last_break > start) end = last_break;
                break;
            }
            halves += cell;
            ++end;
            if (end < int(characters.size()) && may_break_before(characters, end)) last_break = end;
        }
        // An empty paragraph adds an empty range here, which keeps its line's height in the label.
        lines.append({start, end});
        if (end >= int(characters.size())) break;
        start = end;
        // The blanks at a break end the line before it.
        while (start < int(characters.size()) && characters[start] == QStringLiteral(" ")) ++start;
        if (start >= int(characters.size())) break;
    }
    return lines;
}

} // namespace

TransparentLabel::TransparentLabel(QWidget* parent, QRect place, const QString& caption, QColor color, bool wraps)
    : QLabel(parent)
{
    // Captions come from the database and the keyboard: never read as markup.
    setTextFormat(Qt::PlainText);
    setText(caption);
    setGeometry(place);
    setWordWrap(wraps);
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

QList<LabelLine> TransparentLabel::text_lines() const
{
    return laid_out().lines;
}

const TransparentLabel::LaidOut& TransparentLabel::laid_out() const
{
    const LayoutKey key{text(), font(), size(), wordWrap()};
    // The key holds all that the layout depends on, so a new text, font, size or wrapping is
    // noticed here and no setter has to drop the layout. The colour is not part of it, as only
    // painting uses it.
    if (!laid_out_ || !(laid_out_->key == key)) laid_out_ = lay_out();
    return *laid_out_;
}

const TransparentLabel::Measures& TransparentLabel::measures() const
{
    // Kept apart from the layout because they depend on the font alone: a new caption reuses the
    // characters shaped before, while a new font starts with an empty table.
    if (!measures_ || measures_->font != font()) {
        const QFont face = cell_font(font());
        const int height = character_height(face);
        measures_ = Measures{font(), face, height, baseline_in_cell(QFontMetricsF(face), height), {}};
    }
    return *measures_;
}

TransparentLabel::LaidOut TransparentLabel::lay_out() const
{
    const Measures& measured = measures();
    const int height = measured.height;
    const int baseline = measured.baseline;
    const QStringList paragraphs = paragraphs_of(text());
    // Counted in half cells of height / 2 pixels, rounded down: a width of 80 at height 12 gives
    // 160 / 12 = 13, which is six ideographs and one ASCII character.
    const int width_in_halves = width() * 2 / height;

    LaidOut laid_out{{text(), font(), size(), wordWrap()}, {}, {}};
    QList<LabelLine>& lines = laid_out.lines;
    for (const QString& paragraph : paragraphs) {
        const QStringList characters = characters_of(paragraph);
        for (const auto& [start, end] : break_paragraph(characters, width_in_halves, wordWrap())) {
            LabelLine line;
            int halves = 0;
            for (int i = start; i < end; ++i) {
                const QString& character = characters[i];
                const int cell_halves = is_half_width(character) ? 1 : 2;
                // Both edges come from the running count and not from adding rounded widths, so an
                // odd height loses no pixel: at height 13 the half cells start at 0, 6 and 13.
                const int left = halves * height / 2;
                const int right = (halves + cell_halves) * height / 2;
                halves += cell_halves;
                LabelGlyph glyph{character, QRect(left, 0, right - left, height), QRect()};
                const auto& [ink, advance, runs] = shaped(character);
                // A blank has no ink; its rectangle stays null, which painting takes as nothing to
                // draw.
                if (ink.width() > 0 && ink.height() > 0) {
                    // Glyphs are narrowed but never widened, and then centred. In a cell of 6, an
                    // advance of 7 is scaled by 6/7, while an advance of 4 starts 1 pixel in.
                    // paintEvent works out the same place again, so both must change together.
                    const qreal scale = advance > glyph.cell.width() ? glyph.cell.width() / advance : 1.0;
                    const qreal x = left + (glyph.cell.width() - advance * scale) / 2;
                    glyph.ink = QRectF(x + ink.left() * scale, baseline + ink.top(), ink.width() * scale, ink.height())
                                    .toAlignedRect();
                }
                line.text += character;
                line.glyphs.append(glyph);
                // One entry for each glyph, blanks included, in line order; painting steps through
                // it with a plain counter.
                laid_out.advances.append(advance);
            }
            lines.append(line);
        }
    }
    // One line that does not wrap stands in the middle of the label's height; others from the top.
    const int top = (!wordWrap() && lines.size() == 1) ? (this->height() - height) / 2 : 0;
    // The cells were laid out at y 0, because the top row is known only once the lines are
    // counted.
    for (int i = 0; i < int(lines.size()); ++i) {
        const int y = top + i * height;
        lines[i].box = QRect(0, y, width(), height);
        for (LabelGlyph& glyph : lines[i].glyphs) {
            glyph.cell.translate(0, y);
            if (!glyph.ink.isNull()) glyph.ink.translate(0, y);
        }
    }
    return laid_out;
}

// Gives a reference into a table that a later call may enlarge, so it must be used before another
// character is asked for.
const TransparentLabel::Shaped& TransparentLabel::shaped(const QString& character) const
{
    const Measures& measured = measures();
    auto known = measured.characters.constFind(character);
    if (known != measured.characters.cend()) return *known;
    // Shaped once as drawing the text would shape it; its ink and advance are read off the
    // same glyphs instead of shaping it again for each.
    QTextLayout layout(character, measured.face);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    Shaped shape;
    shape.runs = layout.glyphRuns();
    for (QGlyphRun& run : shape.runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = font.advancesForGlyphIndexes(indexes);
        for (qsizetype i = 0; i < positions.size(); ++i) {
            // The layout counts y from the top of the line. Taking off the ascent puts the
            // baseline at 0, which is where the font's glyph rectangles are measured from.
            positions[i].ry() -= line.ascent();
            shape.ink |= font.boundingRect(indexes[i]).translated(positions[i]);
            // Reading by value(i) counts a missing entry as no advance.
            shape.advance += advances.value(i).x();
        }
        // Stored relative to the baseline, so painting only has to add the glyph's origin.
        run.setPositions(positions);
    }
    // As the font metrics measure ink: it reaches down to the baseline and right to the origin.
    if (shape.ink.isValid()) {
        shape.ink.setRight(std::max(shape.ink.right(), 0.0));
        shape.ink.setBottom(std::max(shape.ink.bottom(), 0.0));
    }
    return *measures_->characters.insert(character, shape);
}

void TransparentLabel::paintEvent(QPaintEvent*)
{
    const LaidOut& shown = laid_out();
    const Measures& measured = measures();
    QPainter painter(this);
    painter.setFont(measured.face);
    painter.setPen(palette().color(QPalette::WindowText));
    // Glyphs go out together, one run per font and narrowing: each drawing call costs more than
    // the glyph it draws. A narrowed run is placed in the narrowed space.
    struct Placed {
        QRawFont font;
        QGlyphRun::GlyphRunFlags flags;
        qreal scale;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };
    QList<Placed> placed_runs;
    qsizetype next = 0;
    for (const LabelLine& line : shown.lines) {
        for (const LabelGlyph& glyph : line.glyphs) {
            // The counter must move before the skip below, or the advances would fall out of step
            // with the glyphs after the first blank.
            const qreal advance = shown.advances[next++];
            if (glyph.ink.isNull() || !glyph.cell.intersects(rect())) continue;
            const qreal scale = advance > glyph.cell.width() ? glyph.cell.width() / advance : 1.0;
            const QPointF origin(glyph.cell.left() + (glyph.cell.width() - advance * scale) / 2,
                                 glyph.cell.top() + measured.baseline);
            // The painter will be scaled in x only, so the origin is divided beforehand: at scale
            // 0.5 an x of 30 is kept as 60 and is drawn at 30 again. The y needs no change.
            const QPointF placed_origin(origin.x() / scale, origin.y());
            for (const QGlyphRun& run : shaped(glyph.text).runs) {
                const QRawFont font = run.rawFont();
                auto placed = std::find_if(placed_runs.begin(), placed_runs.end(), [&](const Placed& kept) {
                    // Comparing the scales exactly is enough, since equal advances and cells come
                    // from the same division.
                    return kept.font == font && kept.flags == run.flags() && kept.scale == scale;
                });
                if (placed == placed_runs.end())
                    placed = placed_runs.insert(placed_runs.end(), Placed{font, run.flags(), scale, {}, {}});
                placed->indexes += run.glyphIndexes();
                for (const QPointF& position : run.positions()) placed->positions.append(position + placed_origin);
            }
        }
    }
    for (const Placed& placed : std::as_const(placed_runs)) {
        QGlyphRun run;
        run.setRawFont(placed.font);
        run.setFlags(placed.flags);
        run.setGlyphIndexes(placed.indexes);
        run.setPositions(placed.positions);
        if (placed.scale == 1.0) {
            painter.drawGlyphRun(QPointF(0, 0), run);
            continue;
        }
        // Restored after each narrowed run, or its scale would multiply into the next one.
        painter.save();
        painter.scale(placed.scale, 1.0);
        painter.drawGlyphRun(QPointF(0, 0), run);
        painter.restore();
    }
}

void TransparentLabel::mousePressEvent(QMouseEvent* event)
{
    // A left press ends here as the signal; other buttons take the usual way of a QLabel.
    if (event->button() == Qt::LeftButton) emit left_button_down();
    else QLabel::mousePressEvent(event);
}

GraphicButton::GraphicButton(QWidget* parent, QRect place, const QByteArray& normal, const QByteArray& highlighted)
    : QAbstractButton(parent), normal_(normal), highlighted_(highlighted)
{
    setGeometry(place);
    setCursor(Qt::PointingHandCursor);
    // A click leaves the focus where it was, for instance in the box being typed into.
    setFocusPolicy(Qt::NoFocus);
}

bool GraphicButton::highlighted() const
{
    return underMouse() || isDown();
}

void GraphicButton::paintEvent(QPaintEvent*)
{
    // A picture a few pixels larger than the button is shrunk into it whole.
    const QImage image = stretched_picture(highlighted() && !highlighted_.isEmpty() ? highlighted_ : normal_, size());
    if (image.isNull()) return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image);
}

void GraphicButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // The highlight is worked out only while painting, so the pointer's coming and going must each
    // ask for a paint.
    update();
}

void GraphicButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

// Gathers what the kept image depends on. Whatever else a control's drawing uses must be passed in
// as text, features or part, or an outdated image would be shown after it changes.
KeptLooks::Look KeptLooks::look_of(const QWidget& widget, const QStyleOption& option, const QString& text,
                                   int features, QRect part)
{
    return Look{widget.size(), option.state, features, part, text, widget.font(), option.palette.cacheKey(),
                widget.devicePixelRatioF(), widget.style()};
}

void KeptLooks::paint(QWidget& widget, const QRegion& region, const Look& look,
                      const std::function<void(QPainter&)>& draw)
{
    // A pressed button and a focused one take a few looks by turns; more are not kept.
    constexpr qsizetype kept_at_most = 4;
    auto found = std::find_if(kept_.begin(), kept_.end(), [&look](const auto& kept) { return kept.first == look; });
    if (found == kept_.end()) {
        // Made in device pixels: a button of 80 by 24 at ratio 1.5 gets an image of 120 by 36. The
        // ratio set on the image lets the drawing still count in the widget's own units.
        QImage image((QSizeF(look.size) * look.pixel_ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(look.pixel_ratio);
        // Where the style draws nothing, the image stays clear and what lies beneath the control
        // shows through.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // A painter opened on an image does not start with the widget's pen, background, font and
        // direction, as one opened on the widget does, so they are set by hand.
        painter.setPen(QPen(widget.palette().brush(widget.foregroundRole()), 1));
        painter.setBackground(widget.palette().brush(widget.backgroundRole()));
        painter.setFont(widget.font());
        painter.setLayoutDirection(widget.layoutDirection());
        draw(painter);
        // The painter has to let go of the image before it is put into the list and drawn from.
        painter.end();
        // New looks go to the front, so the last is the one made longest ago. A look that is found
        // again does not move up.
        if (kept_.size() == kept_at_most) kept_.removeLast();
        kept_.prepend({look, image});
        found = kept_.begin();
    }
    draw_image_in(widget, region, found->second);
}

Button::Button(QWidget* parent, QRect place, const QString& caption) : QPushButton(caption, parent)
{
    setGeometry(place);
}

void Button::paintEvent(QPaintEvent* event)
{
    QStyleOptionButton option;
    // The one option serves both as the key of the look and for the drawing, so the two cannot
    // disagree.
    initStyleOption(&option);
    looks_.paint(*this, event->region(), KeptLooks::look_of(*this, option, option.text, int(option.features)),
                 [&](QPainter& painter) { style()->drawControl(QStyle::CE_PushButton, &option, &painter, this); });
}

RadioBox::RadioBox(QWidget* parent, QRect place, const QString& caption) : QRadioButton(caption, parent)
{
    setGeometry(place);
}

ComboBox::ComboBox(QWidget* parent, QRect place, const QStringList& items) : QComboBox(parent)
{
    setGeometry(place);
    setEditable(true);
    // Typed text stays in the edit line; pressing Enter does not add it to the items.
    setInsertPolicy(QComboBox::NoInsert);
    addItems(items);
    // Adding items to an empty box makes the first one current, which is undone here so that the
    // box starts empty. The signal is connected afterwards, so neither step is reported.
    setCurrentIndex(-1);
    connect(this, &QComboBox::currentIndexChanged, this, &ComboBox::selection_changed);
}

void ComboBox::set_content(const QString& content)
{
    const int index = findText(content, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A text that is among the items also becomes the current item. Any other text leaves the
    // current index as it was and changes only the edit line.
    if (index >= 0) setCurrentIndex(index);
    setEditText(content);
}

void ComboBox::AddItem(const QString& text, int data)
{
    addItem(text, data);
}

ListBox::ListBox(QWidget* parent, QRect place, const QStringList& items) : QListWidget(parent)
{
    setGeometry(place);
    addItems(items);
    // Reports a change of the current row made by the program as well as one made by the user.
    connect(this, &QListWidget::currentRowChanged, this, &ListBox::selection_changed);
}

void ListBox::AddItem(const QString& text, int data)
{
    // Given the list as parent, the item appends itself and belongs to the list.
    auto* item = new QListWidgetItem(text, this);
    item->setData(Qt::UserRole, data);
}

void ListBox::InsertItem(int index, const QString& text)
{
    insertItem(index, text);
}

QString ListBox::GetItemText(int index) const
{
    // An index outside the list, such as -1 for no current row, finds no item and reads as empty
    // text.
    const QListWidgetItem* found = item(index);
    return found ? found->text() : QString();
}

GroupBox::GroupBox(QWidget* parent, QRect place, const QString& caption) : QGroupBox(caption, parent)
{
    setGeometry(place);
}

void GroupBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit left_button_down();
    else QGroupBox::mousePressEvent(event);
}

void GroupBox::paintEvent(QPaintEvent* event)
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    looks_.paint(*this, event->region(), KeptLooks::look_of(*this, option, option.text, int(option.features)),
                 [&](QPainter& painter) { style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this); });
}

TabControl::TabControl(QWidget* parent, QRect place) : QWidget(parent), bar_(new QTabBar(this))
{
    setGeometry(place);
    // The frame is painted by this control, so the bar must not draw a base line of its own.
    bar_->setDrawBase(false);
    bar_->move(0, 0);
    connect(bar_, &QTabBar::currentChanged, this, &TabControl::show_page);
}

QWidget* TabControl::add_page(const QString& title)
{
    auto* page = new QWidget(this);
    // The page covers the whole control, the strip behind the tabs included: its children are
    // placed from the control's top left corner, and the bar has to be raised above each new page.
    page->setGeometry(rect());
    // Must come before addTab, because the first tab becomes current at once and runs show_page,
    // which needs to find its page.
    pages_.append(page);
    bar_->addTab(title);
    bar_->resize(bar_->sizeHint().boundedTo(size()));
    bar_->raise();
    // A later tab does not change the current one and so sends no signal; this call hides the new
    // page.
    show_page(bar_->currentIndex());
    return page;
}

void TabControl::show_page(int index)
{
    for (int i = 0; i < int(pages_.size()); ++i) pages_[i]->setVisible(i == index);
}

void TabControl::paintEvent(QPaintEvent* event)
{
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    // Starts a little above the bar's lower edge so that the current tab joins the frame. For a
    // control 184 high, a bar of 24 and an overlap of 2, it starts at 22 and is 162 high, ending
    // at 184.
    frame.rect = QRect(0, bar_->height() - overlap, width(), height() - bar_->height() + overlap);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = bar_->size();
    frame.tabBarRect = bar_->geometry();
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // The frame follows from the size, the tabs and the line width.
    looks_.paint(
        *this, event->region(), KeptLooks::look_of(*this, frame, QString(), frame.lineWidth, frame.tabBarRect),
        [&](QPainter& painter) { style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this); });
}

StatusBar::StatusBar(QWidget* parent, QRect place) : QWidget(parent)
{
    // Only the height of the given place lasts. It must be set before follow_parent, which takes
    // the width and the position from the parent.
    resize(place.size());
    setAutoFillBackground(true);
    follow_parent();
    // The parent's layout does not manage the bar, so its resizing is watched to keep the bar at
    // the lower edge.
    parent->installEventFilter(this);
}

QLabel* StatusBar::add_pane(int width, const QString& text)
{
    int left = 0;
    // The new pane starts where the present ones end: after panes of 100 and 60 it stands at x
    // 160.
    for (const QLabel* pane : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) left += pane->width();
    auto* pane = new QLabel(text, this);
    pane->setTextFormat(Qt::PlainText);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setGeometry(left, 0, width, height());
    return pane;
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize) follow_parent();
    // The resize is only observed; the parent still receives it.
    return QWidget::eventFilter(watched, event);
}

void StatusBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelStatusBar, option);
    // A line along its top edge sets the bar off from the window above it, panes or none.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width() - 1, 0);
}

void StatusBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Puts the bar above its siblings each time it is shown, whatever order they were stacked in
    // before.
    raise();
}

void StatusBar::follow_parent()
{
    const QWidget* parent = parentWidget();
    setGeometry(0, parent->height() - height(), parent->width(), height());
}

Canvas::Canvas(QWidget* parent, QRect place) : QWidget(parent)
{
    setGeometry(place);
    // Hidden explicitly, so it does not appear along with its parent and must be shown by a call
    // of its own.
    hide();
}

int Canvas::GetPictureWidth(const Picture& picture) const
{
    // Measured from the picture's bytes at each call; the canvas keeps no size of its own.
    return picture_size(picture.bytes).width();
}

int Canvas::GetPictureHeight(const Picture& picture) const
{
    return picture_size(picture.bytes).height();
}
