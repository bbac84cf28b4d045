#include "list_view.h"

#include <QAbstractTableModel>
#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QHeaderView>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QThread>
#include <QThreadPool>
#include <QTextDocument>
#include <QToolTip>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

namespace {

struct PictureKey {
    QByteArray bytes;
    QSize size; // invalid: the picture's own size
    bool stretched = false; // filling the size instead of keeping the picture's aspect
    bool operator==(const PictureKey&) const = default;
};

// Hashing every byte of a picture at every lookup cost more than comparing the one found; the
// hash takes the length and three stretches of the bytes (pictures from one camera share their
// headers, not their ends), and equal keys still compare every byte.
size_t qHash(const PictureKey& key, size_t seed = 0)
{
    const qsizetype stretch = 256;
    const QByteArrayView bytes(key.bytes);
    const auto part = [&](qsizetype from) { return bytes.sliced(from, std::min(stretch, bytes.size() - from)); };
    const qsizetype middle = std::max<qsizetype>(0, bytes.size() / 2 - stretch / 2);
    const qsizetype end = std::max<qsizetype>(0, bytes.size() - stretch);
    return qHashMulti(seed, bytes.size(), part(0), part(middle), part(end), key.size.width(), key.size.height(),
                      key.stretched);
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

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        const bool had_current = this->currentIndex().isValid();
        View::focusInEvent(event);
        if (!had_current && this->currentIndex().isValid())
            this->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
};

// Gives each item its picture only when it is painted, so that only the items on screen are decoded.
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

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem copy(option);
        QStyledItemDelegate::initStyleOption(&copy, index);
        copy.features |= QStyleOptionViewItem::HasDecoration;
        copy.decorationSize = list_->image_group().size;
        return QStyledItemDelegate::sizeHint(copy, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = list_->image_group().size;
        const QImage image = list_->item_picture(index.row());
        option->icon = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    }

private:
    const ListView* list_;
};

} // namespace

// The report view's rows: the cell texts as set, handed to the view in one go for the rows added
// since it last looked. A tree of items would copy every cell into an item of its own and announce
// each one, which cost most of filling a long list.
class ListView::ReportModel : public QAbstractTableModel {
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
    int append_row()
    {
        rows_.append(QStringList());
        return int(rows_.size()) - 1;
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
    : QWidget(parent), report_(view_setting == kReportView)
{
    setGeometry(place);
    QAbstractItemView* shown;
    if (report_) {
        report_view_ = new ListWithoutFirstCurrent<QTreeView>(this);
        report_model_ = new ReportModel(report_view_);
        report_view_->setModel(report_model_);
        report_view_->setRootIsDecorated(false);
        report_view_->setUniformRowHeights(true);
        shown = report_view_;
    } else {
        pictures_ = new ListWithoutFirstCurrent<QListWidget>(this);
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
    for (Decoding& pending : decoding_) pending.image.waitForFinished();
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
    if (report_) {
        if (report_model_->all_shown()) return;
        report_model_->show_added_rows();
        lay_out_now(report_view_);
    } else if (!pending_captions_.isEmpty()) {
        pictures_->addItems(std::exchange(pending_captions_, {}));
        lay_out_now(pictures_);
    }
}

QAbstractItemView* ListView::view() const
{
    add_pending_rows();
    return report_ ? static_cast<QAbstractItemView*>(report_view_) : pictures_;
}

void ListView::add_column(const QString& title, int width)
{
    if (!report_) return;
    const int column = report_model_->columnCount();
    report_model_->add_column(title);
    report_view_->setColumnWidth(column, width);
}

int ListView::InsertItem(int position, const QString& caption, int image_index)
{
    if (report_) return -1;
    const int count = GetItemCount();
    const int row = std::clamp(position, 0, count);
    if (row == count) {
        // Appended; the view gets it with the others added meanwhile, before anything looks at
        // the view or paints it.
        if (pending_captions_.isEmpty())
            QMetaObject::invokeMethod(this, [this] { add_pending_rows(); }, Qt::QueuedConnection);
        pending_captions_.append(caption);
    } else {
        add_pending_rows();
        pictures_->insertItem(row, caption);
    }
    image_indexes_.insert(row, image_index);
    return row;
}

int ListView::InsertItem()
{
    if (!report_) return -1;
    // Appended as the last row; the tree gets it before anything looks at the tree or paints it.
    if (report_model_->all_shown())
        QMetaObject::invokeMethod(this, [this] { add_pending_rows(); }, Qt::QueuedConnection);
    return report_model_->append_row();
}

void ListView::SetItemText(int row, int column, const QString& text)
{
    if (report_) {
        report_model_->set_text(row, column, text);
    } else if (column == 0) {
        add_pending_rows();
        if (QListWidgetItem* item = pictures_->item(row)) item->setText(text);
    }
}

QString ListView::GetItemText(int row, int column) const
{
    if (report_) return report_model_->text(row, column);
    if (column != 0) return {};
    const int in_view = pictures_->count();
    if (row >= in_view) return pending_captions_.value(row - in_view);
    const QListWidgetItem* item = pictures_->item(row);
    return item ? item->text() : QString();
}

int ListView::GetItemCount() const
{
    return report_ ? report_model_->rows() : pictures_->count() + int(pending_captions_.size());
}

void ListView::Clear()
{
    if (report_) {
        report_model_->clear();
    } else {
        pending_captions_.clear();
        image_indexes_.clear();
        pictures_->clear();
    }
}

int ListView::current_index() const
{
    add_pending_rows();
    if (report_) return report_view_->currentIndex().isValid() ? report_view_->currentIndex().row() : -1;
    return pictures_->currentRow();
}

void ListView::set_current_index(int row)
{
    add_pending_rows();
    if (report_) report_view_->setCurrentIndex(report_model_->index(row, 0));
    else pictures_->setCurrentRow(row);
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

void ListView::decode_ahead(const QByteArray& picture, QSize size)
{
    if (report_ || picture.isEmpty() || picture_cache().contains(PictureKey{picture, size})) return;
    for (const Decoding& pending : std::as_const(decoding_))
        if (pending.size == size && pending.picture == picture) return;
    decoding_.append(
        {picture, size,
         QtConcurrent::run(&ahead_pool(), [picture, size] { return in_surface_format(decode(picture, size)); })});
}

void ListView::keep_decoded_ahead() const
{
    for (Decoding& pending : decoding_) keep_picture(PictureKey{pending.picture, pending.size}, pending.image.result());
    decoding_.clear();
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
            rect = report_view_->visualRect(report_model_->index(row, first))
                   | report_view_->visualRect(report_model_->index(row, last));
    } else if (QListWidgetItem* item = pictures_->item(row)) {
        rect = pictures_->visualItemRect(item);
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
        add_pending_rows();
        if (!report_) cache_pictures_in(static_cast<QPaintEvent*>(event)->rect());
    }
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonPress) {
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
