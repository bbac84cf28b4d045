#include "list_view.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QHeaderView>
#include <QImageReader>
#include <QMouseEvent>
#include <QMutex>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <QToolTip>
#include <QWaitCondition>
#include <QtConcurrent/QtConcurrentMap>
#include <QtMath>

#include <optional>

namespace {

// Hashing every byte of a picture at every lookup cost more than comparing the one found; the
// hash takes the length and three stretches of the bytes (pictures from one camera share their
// headers, not their ends), and equal keys still compare every byte.
size_t hash_of_picture(const QByteArray& picture, QSize size, bool stretched)
{
    const qsizetype stretch = 256;
    const QByteArrayView bytes(picture);
    const auto part = [&](qsizetype from) { return bytes.sliced(from, std::min(stretch, bytes.size() - from)); };
    const qsizetype middle = std::max<qsizetype>(0, bytes.size() / 2 - stretch / 2);
    const qsizetype end = std::max<qsizetype>(0, bytes.size() - stretch);
    return qHashMulti(0, bytes.size(), part(0), part(middle), part(end), size.width(), size.height(), stretched);
}

struct PictureKey {
    PictureKey(QByteArray picture, QSize shown_size, bool stretch = false)
        : bytes(std::move(picture)), size(shown_size), stretched(stretch), hash(hash_of_picture(bytes, size, stretched))
    {
    }
    QByteArray bytes;
    QSize size; // invalid: the picture's own size
    bool stretched; // filling the size instead of keeping the picture's aspect
    // Made once: a full cache hashes the key it drops again.
    size_t hash;
    bool operator==(const PictureKey& other) const
    {
        // Bytes shared with the key found are equal without comparing them all.
        const bool same_bytes =
            (bytes.constData() == other.bytes.constData() && bytes.size() == other.bytes.size())
            || bytes == other.bytes;
        return same_bytes && size == other.size && stretched == other.stretched;
    }
};

size_t qHash(const PictureKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.hash);
}

// Decoded pictures, so that a rebuilt list never decodes the same bytes again.
QCache<PictureKey, QImage>& picture_cache()
{
    static QCache<PictureKey, QImage> cache(96 * 1024 * 1024);
    return cache;
}

// A picture whose header declares more pixels is never decoded: a small file can declare a
// huge image, and its scaled read decodes every row on the window thread, past Qt's allocation
// limit, which guards only unscaled reads.
constexpr qint64 kMaxDecodedPixels = 64'000'000;

QImage decode(const QByteArray& bytes, QSize bounds)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize own = reader.size();
    if (own.isValid() && qint64(own.width()) * own.height() > kMaxDecodedPixels) return {};
    if (bounds.isValid() && own.isValid() && own != bounds)
        reader.setScaledSize(own.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (!image.isNull() && bounds.isValid() && !own.isValid()) // formats without a size up front
        image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Kept in the format the window surface has, so that no paint converts it again (for a
// window-sized picture Qt would start threads for that at every paint).
QImage in_surface_format(QImage image)
{
    if (!image.isNull())
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

void keep_picture(const PictureKey& key, const QImage& image)
{
    picture_cache().insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
}

QImage cached_picture(const QByteArray& bytes, QSize bounds, bool stretched = false)
{
    if (bytes.isEmpty()) return {};
    PictureKey key{bytes, bounds, stretched};
    if (const QImage* found = picture_cache().object(key)) return *found;
    const QImage image = in_surface_format(
        stretched ? cached_picture(bytes, QSize()).scaled(bounds, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  : decode(bytes, bounds));
    keep_picture(key, image);
    return image;
}

// Decodes those of the pictures that are not cached yet side by side, on every core, and caches
// them: a board shows a few dozen at once, each decoded on its own at the first paint.
void cache_pictures(const QList<QByteArray>& pictures, QSize bounds)
{
    QList<QByteArray> missing;
    for (const QByteArray& bytes : pictures)
        if (!bytes.isEmpty() && !picture_cache().contains(PictureKey{bytes, bounds}) && !missing.contains(bytes))
            missing.append(bytes);
    if (missing.size() < 2) return; // one alone is decoded where it is drawn
    const QList<QImage> images = QtConcurrent::blockingMapped(
        missing, [bounds](const QByteArray& bytes) { return in_surface_format(decode(bytes, bounds)); });
    for (qsizetype i = 0; i < missing.size(); ++i) keep_picture(PictureKey{missing[i], bounds}, images[i]);
}

// A picture view's cell: room for the picture and two lines of caption under it.
QSize grid_for(QSize picture_size)
{
    if (picture_size.isEmpty()) return {};
    return QSize(std::max(picture_size.width() + 16, 110), picture_size.height() + 44);
}

// Tool tips read markup; an item's caption is shown as typed, blanks included.
QString plain_tool_tip(const QString& caption)
{
    return Qt::convertFromPlainText(caption, Qt::WhiteSpacePre);
}

// Qt makes the first item current when a list gains focus from the keyboard or the window's
// activation; here an item is current only once the user has chosen one.
template <class View>
class ListWithoutFirstCurrent : public View {
public:
    using View::View;
    using View::executeDelayedItemsLayout;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        const bool had_current = this->currentIndex().isValid();
        View::focusInEvent(event);
        if (!had_current && this->currentIndex().isValid())
            this->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
};

// One pass of word-wrapped lines at `width`, each under the one before, as the style lays out an
// item's caption; the text's width and height.
QSizeF lay_out_lines(QTextLayout& layout, int width, int max_height = -1, int* last_visible = nullptr)
{
    if (last_visible) *last_visible = -1;
    qreal height = 0;
    qreal width_used = 0;
    layout.beginLayout();
    for (int i = 0;; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        width_used = std::max(width_used, line.naturalTextWidth());
        // A next line as high as this one would not fit: this is the last one shown.
        if (max_height > 0 && last_visible && height + line.height() > max_height) {
            *last_visible = layout.createLine().isValid() ? i : -1;
            break;
        }
    }
    layout.endLayout();
    return QSizeF(width_used, height);
}

// An item's caption as the style places and draws it under the picture: where it goes, and its
// lines laid out once, the last one shown cut with an ellipsis where the text goes on.
struct Caption {
    QRect place; // relative to the item's top left
    QPointF origin; // where the lines are drawn, relative to the item's top left
    QTextLayout lines;
};

// What a caption's layout depends on besides its text: the same for every item of a list until
// its font, size or direction changes.
struct CaptionSetting {
    QSize item_size;
    QFont font;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    Qt::Alignment alignment;
    Qt::TextElideMode elide = Qt::ElideNone;
    bool operator==(const CaptionSetting&) const = default;
};

// Where the style draws `lines`, laid out at `laid_width`, within `text_rect`, as wide as the
// widest of them or as `laid_width`: it breaks them alike there and moves each by the alignment's
// share of the narrower width. None where it would cut them or leave one out.
std::optional<QPointF> uncut_origin(const QTextLayout& lines, const QRect& text_rect, int laid_width,
                                    Qt::Alignment alignment)
{
    const Qt::Alignment visual = lines.textOption().alignment();
    if (visual & Qt::AlignJustify) return std::nullopt;
    const QRect layout_rect = QStyle::alignedRect(Qt::LayoutDirectionAuto, alignment,
                                                  lines.boundingRect().size().toSize(), text_rect);
    if (layout_rect.top() < text_rect.top()) return std::nullopt; // lines above the place
    const bool from_start = alignment.testFlag(Qt::AlignVCenter);
    const int count = lines.lineCount();
    qreal height = 0;
    for (int i = 0; i < count; ++i) {
        const QTextLine line = lines.lineAt(i);
        height += line.height();
        const bool more = i + 1 < count;
        if (from_start && more && height + line.height() > text_rect.height()) return std::nullopt;
        if (line.naturalTextWidth() > text_rect.width()) return std::nullopt;
        if (more && int(height + lines.lineAt(i + 1).height() / 2) + layout_rect.top()
                        > text_rect.height() + text_rect.top())
            return std::nullopt;
        if (more && height + layout_rect.top() >= text_rect.bottom()) return std::nullopt;
    }
    const int narrower_by = laid_width - text_rect.width();
    qreal moved = 0;
    if (visual & Qt::AlignRight) moved = -narrower_by;
    else if (visual & Qt::AlignHCenter) moved = -narrower_by / 2.0;
    return QPointF(text_rect.x() + moved, layout_rect.top());
}

std::unique_ptr<Caption> lay_out_caption(const QStyleOptionViewItem& item, const QStyle& style, QSize picture_size)
{
    auto caption = std::make_unique<Caption>();
    const QWidget* widget = item.widget;
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, &item, widget) + 1;
    const int draw_margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int width = item.rect.width();
    QTextOption option;
    option.setWrapMode(item.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                      : QTextOption::ManualWrap);
    option.setTextDirection(item.direction);
    option.setAlignment(QStyle::visualAlignment(item.direction, item.displayAlignment));
    QTextLayout& lines = caption->lines;
    lines.setCacheEnabled(true); // kept laid out and shaped for every paint
    lines.setText(item.text);
    lines.setFont(item.font);
    lines.setTextOption(option);

    // Its size: the lines word-wrapped within the item's width, in the text's own direction. Where
    // the drawing wraps and runs the same way, the lines measured are the lines drawn: shaping the
    // text once is most of laying it out.
    const bool measured_as_drawn = option.wrapMode() == QTextOption::WordWrap && draw_margin == margin
                                   && item.text.isRightToLeft() == (item.direction == Qt::RightToLeft);
    QSize size;
    if (item.features & QStyleOptionViewItem::HasDisplay) {
        std::optional<QTextLayout> measured;
        if (!measured_as_drawn) {
            measured.emplace(item.text, item.font);
            QTextOption wrapped;
            wrapped.setWrapMode(QTextOption::WordWrap);
            measured->setTextOption(wrapped);
        }
        const QSizeF used = lay_out_lines(measured ? *measured : lines, width - 2 * margin);
        size = QSize(qCeil(used.width()) + 2 * margin, qCeil(used.height()));
    }
    const bool has_text = size.width() > 0 && size.height() > 0;
    if (size.height() == 0) size.setHeight(item.fontMetrics.height()); // a line's height even for no text
    // Under the picture's room (its margins below and on both sides), as wide as its text.
    const bool has_picture = !picture_size.isEmpty();
    const int picture_margin = has_picture || has_text ? margin : 0;
    const int below_picture = has_picture ? picture_size.height() + picture_margin : 0;
    const QRect display(0, below_picture, width, item.rect.height() - below_picture);
    caption->place = item.showDecorationSelected
                         ? display
                         : QStyle::alignedRect(item.direction, item.displayAlignment, size.boundedTo(display.size()),
                                               display);
    if (item.text.isEmpty()) return caption;

    // The lines, within the place less its margins.
    const QRect text_rect = caption->place.adjusted(draw_margin, 0, -draw_margin, 0);
    if (measured_as_drawn) {
        if (const auto origin = uncut_origin(lines, text_rect, width - 2 * margin, item.displayAlignment)) {
            caption->origin = *origin;
            return caption;
        }
    }
    // Laid out within the place, the last line shown cut where the rest does not fit.
    // Vertically centred text that does not fit shows its start, not a middle part.
    const bool from_start = item.displayAlignment.testFlag(Qt::AlignVCenter);
    int last_visible = -1;
    lay_out_lines(caption->lines, text_rect.width(), from_start ? text_rect.height() : -1, &last_visible);
    const QRect layout_rect = QStyle::alignedRect(Qt::LayoutDirectionAuto, item.displayAlignment,
                                                  caption->lines.boundingRect().size().toSize(), text_rect);
    caption->origin = QPointF(text_rect.x(), layout_rect.top());
    QString shown;
    qreal height = 0;
    const int line_count = caption->lines.lineCount();
    for (int i = 0; i < line_count; ++i) {
        const QTextLine line = caption->lines.lineAt(i);
        height += line.height();
        if (height + layout_rect.top() <= text_rect.top()) { // above the place
            caption->origin.ry() += line.height();
            continue;
        }
        QString text = item.text.mid(line.textStart(), line.textLength());
        const bool too_wide = line.naturalTextWidth() > text_rect.width();
        bool cut = last_visible == i;
        // Cut where less than half of the next line would show.
        if (!too_wide && i + 1 < line_count
            && int(height + caption->lines.lineAt(i + 1).height() / 2) + layout_rect.top()
                   > text_rect.height() + text_rect.top())
            cut = true;
        if (too_wide || cut) {
            if (cut) {
                if (text.endsWith(QChar::LineSeparator)) text.chop(1);
                text += QChar(0x2026);
            }
            shown += QFontMetrics(item.font).elidedText(text, item.textElideMode, text_rect.width());
            if (i < line_count - 1 && !shown.endsWith(QChar::LineSeparator)) shown += QChar::LineSeparator;
        } else {
            shown += text;
        }
        if (height + layout_rect.top() >= text_rect.bottom() || (last_visible >= 0 && last_visible == i)) break;
    }
    if (shown != item.text) { // cut: the lines shown are laid out anew
        caption->lines.setText(shown);
        lay_out_lines(caption->lines, text_rect.width());
    }
    return caption;
}

// Draws each item as the style draws a picture over its caption, from the item's decoded
// picture and its caption laid out once: the style would turn the picture into an icon and
// lay out and shape the caption several times over at every paint.
class PictureDelegate : public QStyledItemDelegate {
public:
    PictureDelegate(const ListView* list, QObject* parent) : QStyledItemDelegate(parent), list_(list) {}

    // The caption as its tool tip, made when asked for rather than for every item added: a
    // long list would convert every caption to markup while it fills.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QRect place = view->visualRect(index);
        QToolTip::showText(event->globalPos(), plain_tool_tip(index.data(Qt::DisplayRole).toString()), view,
                           QRect(view->mapToGlobal(place.topLeft()), place.size()));
        return true;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QWidget* widget = item.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const QImage picture = list_->item_picture(index.row());
        // Other styles draw items in their own way.
        if (style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
            item.icon = icon_of(picture);
            style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
            return;
        }
        const Caption& caption = caption_of(item, *style);
        const QRect caption_place = caption.place.translated(item.rect.topLeft());
        painter->save();
        painter->setClipRect(item.rect);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);
        if (!picture.isNull()) draw_picture(painter, item, *style, picture);
        if (!item.text.isEmpty()) {
            QPalette::ColorGroup group = item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
            if (group == QPalette::Normal && !(item.state & QStyle::State_Active)) group = QPalette::Inactive;
            painter->setPen(item.palette.color(
                group, item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
            caption.lines.draw(painter, caption.origin + item.rect.topLeft());
        }
        if (item.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(item);
            focus.rect = caption_place;
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            const QPalette::ColorGroup group =
                item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
            focus.backgroundColor = item.palette.color(
                group, item.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = list_->image_group().size;
    }

private:
    static QIcon icon_of(const QImage& picture)
    {
        return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
    }

    // As an icon of that picture draws it: centred in its room, and tinted for a selected or
    // disabled item.
    static void draw_picture(QPainter* painter, const QStyleOptionViewItem& item, const QStyle& style,
                             const QImage& picture)
    {
        const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, &item, item.widget) + 1;
        const QSize room = item.decorationSize;
        const QRect decoration(item.rect.left(), item.rect.top(), item.rect.width(), room.height() + margin);
        const QRect place = QStyle::alignedRect(item.direction, item.decorationAlignment, room, decoration);
        QIcon::Mode mode = QIcon::Normal;
        if (!(item.state & QStyle::State_Enabled)) mode = QIcon::Disabled;
        else if (item.state & QStyle::State_Selected) mode = QIcon::Selected;
        const bool fits = picture.width() <= place.width() && picture.height() <= place.height();
        if (mode != QIcon::Normal || !fits || painter->device()->devicePixelRatio() != 1) {
            icon_of(picture).paint(painter, place, item.decorationAlignment, mode,
                                   item.state & QStyle::State_Open ? QIcon::On : QIcon::Off);
            return;
        }
        painter->drawImage(QStyle::alignedRect(painter->layoutDirection(), item.decorationAlignment, picture.size(),
                                               place),
                           picture);
    }

    const Caption& caption_of(const QStyleOptionViewItem& item, const QStyle& style) const
    {
        const CaptionSetting setting{item.rect.size(), item.font, item.direction, item.displayAlignment,
                                     item.textElideMode};
        if (!(setting == caption_setting_)) {
            captions_.clear();
            caption_setting_ = setting;
        }
        if (const Caption* kept = captions_.object(item.text)) return *kept;
        auto made = lay_out_caption(item, style, item.decorationSize);
        const Caption* caption = made.get();
        captions_.insert(item.text, made.release());
        return *caption;
    }

    const ListView* list_;
    // The captions laid out for the items painted lately, by text, for the setting they were made for.
    mutable QCache<QString, Caption> captions_{512};
    mutable CaptionSetting caption_setting_;
};

} // namespace

namespace {

// Decoding ahead leaves a core to the window thread, which goes on reading and painting meanwhile.
QThreadPool& ahead_pool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

} // namespace

// The pictures a list has asked to decode ahead, taken in turn by a few pool threads. The window
// thread starts only the first of them: each one starts another while pictures wait, so that
// waking threads costs the window thread one wake-up, not one per picture.
struct PicturesDecodedAhead {
    struct Job {
        QByteArray picture;
        QSize size;
        QImage image;
    };
    QMutex mutex;
    QWaitCondition changed;
    QList<Job> jobs;
    qsizetype taken = 0;
    qsizetype finished = 0;
    int workers = 0;

    // With the mutex held.
    static void start_worker(const std::shared_ptr<PicturesDecodedAhead>& ahead)
    {
        ++ahead->workers;
        ahead_pool().start([ahead] { decode_in_turn(ahead); });
    }

    static void decode_in_turn(const std::shared_ptr<PicturesDecodedAhead>& ahead)
    {
        QMutexLocker lock(&ahead->mutex);
        while (ahead->taken < ahead->jobs.size()) {
            const qsizetype taken = ahead->taken++;
            if (ahead->taken < ahead->jobs.size() && ahead->workers < ahead_pool().maxThreadCount())
                start_worker(ahead);
            const QByteArray picture = ahead->jobs[taken].picture;
            const QSize size = ahead->jobs[taken].size;
            lock.unlock();
            QImage image = in_surface_format(decode(picture, size));
            lock.relock();
            ahead->jobs[taken].image = std::move(image);
            if (++ahead->finished == ahead->jobs.size()) ahead->changed.wakeAll();
        }
        --ahead->workers;
        ahead->changed.wakeAll();
    }
};

// A list's rows: the cell texts as set (a picture view's caption is its one cell), handed to the
// view in one go for the rows appended since it last looked. Items of their own would copy every
// cell into an item and announce each one, which cost most of filling a long list.
class ListView::TextRows : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(titles_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        const QStringList& cells = rows_[index.row()];
        return index.column() < cells.size() ? QVariant(cells[index.column()]) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= titles_.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        return titles_[section];
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    void add_column(const QString& title)
    {
        beginInsertColumns({}, int(titles_.size()), int(titles_.size()));
        titles_.append(title);
        endInsertColumns();
    }
    int append_row(QStringList cells = {})
    {
        rows_.append(std::move(cells));
        return int(rows_.size()) - 1;
    }
    // Shown at once, with the rows appended before it.
    void insert_row(int row, QStringList cells)
    {
        show_added_rows();
        beginInsertRows({}, row, row);
        rows_.insert(row, std::move(cells));
        ++shown_;
        endInsertRows();
    }
    // false for a row or column that does not exist.
    bool set_text(int row, int column, const QString& text)
    {
        if (row < 0 || row >= rows_.size() || column < 0 || column >= titles_.size()) return false;
        QStringList& cells = rows_[row];
        if (cells.size() <= column) cells.resize(column + 1);
        cells[column] = text;
        if (row < shown_) emit dataChanged(index(row, column), index(row, column));
        return true;
    }
    QString text(int row, int column) const
    {
        // A row holds no text past the columns there are: set_text writes only those.
        if (row < 0 || row >= rows_.size() || column < 0) return {};
        const QStringList& cells = rows_[row];
        return column < cells.size() ? cells[column] : QString();
    }
    int rows() const { return int(rows_.size()); }
    bool all_shown() const { return shown_ == rows_.size(); }
    void show_added_rows()
    {
        if (all_shown()) return;
        beginInsertRows({}, shown_, int(rows_.size()) - 1);
        shown_ = int(rows_.size());
        endInsertRows();
    }
    void clear()
    {
        beginResetModel();
        rows_.clear();
        shown_ = 0;
        endResetModel();
    }

private:
    QStringList titles_;
    QList<QStringList> rows_;
    int shown_ = 0; // the rows the view has been told of
};

ImageGroup CreateImageGroup(int width, int height)
{
    return ImageGroup{QSize(width, height), {}};
}

void AddImageToGroup(ImageGroup& group, QByteArray picture)
{
    group.pictures.append(std::move(picture));
}

QImage decoded_picture(const QByteArray& bytes)
{
    return cached_picture(bytes, QSize());
}

QImage scaled_picture(const QByteArray& bytes, QSize size)
{
    return cached_picture(bytes, size);
}

QImage stretched_picture(const QByteArray& bytes, QSize size)
{
    return cached_picture(bytes, size, true);
}

ListView::ListView(QWidget* parent, QRect place, int view_setting)
    : QWidget(parent), report_(view_setting == kReportView), ahead_(std::make_shared<PicturesDecodedAhead>())
{
    setGeometry(place);
    QAbstractItemView* shown;
    rows_ = new TextRows(this);
    if (report_) {
        report_view_ = new ListWithoutFirstCurrent<QTreeView>(this);
        report_view_->setModel(rows_);
        report_view_->setRootIsDecorated(false);
        report_view_->setUniformRowHeights(true);
        shown = report_view_;
    } else {
        rows_->add_column(QString());
        pictures_ = new ListWithoutFirstCurrent<QListView>(this);
        pictures_->setModel(rows_);
        pictures_->setViewMode(QListView::IconMode);
        pictures_->setMovement(QListView::Static);
        pictures_->setResizeMode(QListView::Adjust);
        pictures_->setUniformItemSizes(true);
        pictures_->setWordWrap(true);
        pictures_->setSpacing(6);
        pictures_->setItemDelegate(new PictureDelegate(this, pictures_));
        shown = pictures_;
    }
    // A list placed partly left of its parent shows its items in the part that shows.
    shown->setGeometry(rect().adjusted(std::max(0, -place.left()), 0, 0, 0));
    shown->viewport()->installEventFilter(this);
    // Only an item the user selects counts: Qt makes an item current without selecting it when
    // the list merely gains focus.
    connect(shown->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndex current = view()->currentIndex();
        if (current.isValid() && view()->selectionModel()->isSelected(current)) emit item_selected();
    });
}

ListView::~ListView()
{
    // The decoding threads must not outlive what the program's end takes away.
    QMutexLocker lock(&ahead_->mutex);
    while (ahead_->workers > 0) ahead_->changed.wait(&ahead_->mutex);
}

namespace {

// Laid out now, scroll bars and all: left to Qt, the layout and the scroll bar (which Qt shows
// or hides in a queued call) would come after the first paint and have the list and what lies
// around it painted again.
void lay_out_now(QAbstractItemView* view)
{
    view->doItemsLayout();
    QCoreApplication::sendPostedEvents(view, QEvent::MetaCall);
}

} // namespace

void ListView::add_pending_rows() const
{
    if (rows_->all_shown()) return;
    rows_->show_added_rows();
    if (report_) {
        lay_out_now(report_view_);
        return;
    }
    lay_out_now(pictures_);
    // The scroll bar shown or hidden leaves the items another width: laid out again in it now,
    // not by the first paint, so that where they stand is known before it.
    static_cast<ListWithoutFirstCurrent<QListView>*>(pictures_)->executeDelayedItemsLayout();
}

QAbstractItemView* ListView::view() const
{
    add_pending_rows();
    return report_ ? static_cast<QAbstractItemView*>(report_view_) : pictures_;
}

void ListView::add_column(const QString& title, int width)
{
    if (!report_) return;
    const int column = rows_->columnCount();
    rows_->add_column(title);
    report_view_->setColumnWidth(column, width);
}

int ListView::InsertItem(int position, const QString& caption, int image_index)
{
    if (report_) return -1;
    const int count = GetItemCount();
    const int row = std::clamp(position, 0, count);
    if (row == count) append_row({caption});
    else rows_->insert_row(row, {caption});
    image_indexes_.insert(row, image_index);
    return row;
}

int ListView::InsertItem()
{
    if (!report_) return -1;
    return append_row({});
}

int ListView::append_row(QStringList cells)
{
    // The view gets it with the others appended meanwhile, before anything looks at the view or
    // paints it.
    if (rows_->all_shown()) QMetaObject::invokeMethod(this, [this] { add_pending_rows(); }, Qt::QueuedConnection);
    return rows_->append_row(std::move(cells));
}

void ListView::SetItemText(int row, int column, const QString& text)
{
    rows_->set_text(row, column, text);
}

QString ListView::GetItemText(int row, int column) const
{
    return rows_->text(row, column);
}

int ListView::GetItemCount() const
{
    return rows_->rows();
}

void ListView::Clear()
{
    rows_->clear();
    image_indexes_.clear();
}

int ListView::current_index() const
{
    const QModelIndex current = view()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ListView::set_current_index(int row)
{
    view()->setCurrentIndex(rows_->index(row, 0));
}

void ListView::set_image_group(const ImageGroup& group)
{
    const bool resized = group.size != group_.size;
    group_ = group;
    if (report_) return;
    if (resized) {
        pictures_->setIconSize(group_.size);
        pictures_->setGridSize(grid_for(group_.size));
    }
    pictures_->viewport()->update();
}

int ListView::items_shown_first(QSize picture_size, int items) const
{
    const QSize grid = grid_for(picture_size);
    if (report_ || grid.isEmpty()) return 0;
    // Every row that shows at least in part, each as wide as the view; a scroll bar takes its
    // width from them where the rows of items reach past the view.
    const QSize area = pictures_->maximumViewportSize();
    const int rows = (area.height() + grid.height() - 1) / grid.height();
    int columns = std::max(1, area.width() / grid.width());
    if ((items + columns - 1) / columns * grid.height() + pictures_->spacing() > area.height()) {
        const int bar = pictures_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                        pictures_->verticalScrollBar());
        columns = std::max(1, (area.width() - bar) / grid.width());
    }
    return std::min(items, columns * rows);
}

void ListView::decode_ahead(const QByteArray& picture, QSize size)
{
    if (report_ || picture.isEmpty() || picture_cache().contains(PictureKey{picture, size})) return;
    QMutexLocker lock(&ahead_->mutex);
    for (const PicturesDecodedAhead::Job& pending : std::as_const(ahead_->jobs))
        if (pending.size == size && pending.picture == picture) return;
    ahead_->jobs.append({picture, size, {}});
    if (ahead_->workers == 0) PicturesDecodedAhead::start_worker(ahead_);
}

void ListView::keep_decoded_ahead() const
{
    QMutexLocker lock(&ahead_->mutex);
    if (ahead_->jobs.isEmpty()) return;
    while (ahead_->finished < ahead_->jobs.size()) ahead_->changed.wait(&ahead_->mutex);
    for (const PicturesDecodedAhead::Job& job : std::as_const(ahead_->jobs))
        keep_picture(PictureKey{job.picture, job.size}, job.image);
    ahead_->jobs.clear();
    ahead_->taken = 0;
    ahead_->finished = 0;
}

int ListView::item_image_index(int row) const
{
    if (report_) return -1;
    return image_indexes_.value(row, -1);
}

QImage ListView::item_picture(int row) const
{
    keep_decoded_ahead();
    const int index = item_image_index(row);
    if (index < 0 || index >= group_.pictures.size()) return {};
    return scaled_picture(group_.pictures[index], group_.size);
}

QRect ListView::item_rect(int row) const
{
    add_pending_rows();
    QRect rect;
    if (report_) {
        // The whole row, over the columns in view.
        const QHeaderView* header = report_view_->header();
        const int first = header->logicalIndexAt(-header->offset());
        const int last = header->logicalIndexAt(header->length() - header->offset() - 1);
        if (first >= 0 && last >= 0)
            rect = report_view_->visualRect(rows_->index(row, first))
                   | report_view_->visualRect(rows_->index(row, last));
    } else {
        rect = pictures_->visualRect(rows_->index(row, 0));
    }
    if (rect.isEmpty()) return {};
    return QRect(view()->viewport()->mapTo(this, rect.topLeft()), rect.size());
}

void ListView::cache_pictures_in(QRect area) const
{
    // Every item the paint draws lies under one of these points: they stand no farther apart
    // than the cells the items fill. An item missed is decoded where it is drawn.
    keep_decoded_ahead();
    const QSize grid = pictures_->gridSize();
    if (grid.isEmpty() || group_.pictures.isEmpty()) return;
    const int step_x = grid.width();
    const int step_y = grid.height();
    QList<int> rows;
    for (int y = area.top();; y = std::min(y + step_y, area.bottom())) {
        for (int x = area.left();; x = std::min(x + step_x, area.right())) {
            const int row = pictures_->indexAt(QPoint(x, y)).row();
            if (row >= 0 && !rows.contains(row)) rows.append(row);
            if (x == area.right()) break;
        }
        if (y == area.bottom()) break;
    }
    QList<QByteArray> pictures;
    for (const int row : rows) {
        const int index = item_image_index(row);
        if (index >= 0 && index < group_.pictures.size()) pictures.append(group_.pictures[index]);
    }
    cache_pictures(pictures, group_.size);
}

bool ListView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // Rows appended meanwhile are laid out by the paint itself: no scroll bar shown during it.
        if (report_) {
            add_pending_rows();
        } else {
            rows_->show_added_rows();
            cache_pictures_in(static_cast<QPaintEvent*>(event)->rect());
        }
    }
    // The view as it is: rows appended meanwhile are shown on a press, not amid its other events.
    const QAbstractItemView* shown = report_ ? static_cast<QAbstractItemView*>(report_view_) : pictures_;
    if (watched == shown->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton) {
            // The clicked item becomes current; a click beside every item leaves none current.
            const QModelIndex index = view()->indexAt(press->position().toPoint());
            view()->setCurrentIndex(index);
            emit right_clicked();
            return true;
        }
        if (press->button() == Qt::LeftButton) emit list_event_4();
    }
    return QWidget::eventFilter(watched, event);
}
