#pragma once
// List views (picture views and the report view) and the image groups they show.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QListView>
#include <QTreeView>
#include <QStackedWidget>

#include <memory>

// Picture bytes shown at one size; a position per added picture, even for unreadable bytes.
struct ImageGroup {
    QSize size;
    QList<QByteArray> pictures;
};
ImageGroup CreateImageGroup(int width, int height);
void AddImageToGroup(ImageGroup& group, QByteArray picture);

// The picture at its own size, decoded once per distinct bytes; null for bytes that are no
// picture and for a picture that declares more than 64 million pixels (it is never decoded).
QImage decoded_picture(const QByteArray& bytes);
// The picture decoded once per distinct bytes and size, scaled to that size (keeping its aspect,
// centred); null where decoded_picture is null.
QImage scaled_picture(const QByteArray& bytes, QSize size);
// The picture stretched to fill that size, scaled smoothly once per distinct bytes and size: a
// window's panels are drawn at every paint.
QImage stretched_picture(const QByteArray& bytes, QSize size);

struct PicturesDecodedAhead;

class ListView : public QWidget {
    Q_OBJECT
public:
    // View settings 0 and 1: picture views; 3: the report view with titled columns.
    enum { kPictureView0 = 0, kPictureView1 = 1, kReportView = 3 };
    ListView(QWidget* parent, QRect place, int view_setting);
    ~ListView() override;

    // Report view only: a titled column of that width.
    void add_column(const QString& title, int width);

    // Picture views: the item with its caption and the picture at `image_index`; a position
    // at or past the item count appends. Gives the item's row.
    int InsertItem(int position, const QString& caption, int image_index);
    // Report view: appends an empty row and gives its index.
    int InsertItem();
    void SetItemText(int row, int column, const QString& text);
    // The cell's text; column 0 is the caption. Empty for a row or column that does not exist.
    QString GetItemText(int row, int column = 0) const;
    int GetItemCount() const;
    void Clear();
    // The current row, or -1 when there is none.
    int current_index() const;
    void set_current_index(int row);
    // The list keeps its own copy of the group.
    void set_image_group(const ImageGroup& group);
    // Picture views: how many of that many items with pictures of that size show at once from the
    // top, a row shown in part included.
    int items_shown_first(QSize picture_size, int items) const;
    // Picture views: starts decoding, on another core, a picture that an item shown first shows
    // at that size, so that it is ready by the first paint; the list may be filling meanwhile.
    void decode_ahead(const QByteArray& picture, QSize size);
    const ImageGroup& image_group() const { return group_; }
    // What the item at `row` shows: the group's picture at its image index, scaled; null when none.
    QImage item_picture(int row) const;
    int item_image_index(int row) const;
    // Where the item at `row` is drawn, in this widget's coordinates (empty when not laid out).
    QRect item_rect(int row) const;
    QAbstractItemView* view() const;

signals:
    void item_selected();
    void right_clicked();
    // Any left press on the list.
    void list_event_4();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TextRows;
    // Shows the rows appended since in one go.
    void add_pending_rows() const;
    // Appends a row, shown with the others appended meanwhile; gives its index.
    int append_row(QStringList cells);
    // Picture views: decodes the pictures of the items that a paint of `area` draws, side by side.
    void cache_pictures_in(QRect area) const;
    // Takes what decode_ahead decoded into the picture cache, waiting for it.
    void keep_decoded_ahead() const;

    bool report_;
    ImageGroup group_;
    // The cell texts by row, as set (a picture view's caption is its one cell); rows appended are
    // shown in one go, when the view is next looked at or painted (added one by one, each would
    // be announced and laid out on its own, most of filling a long list).
    TextRows* rows_ = nullptr;
    QListView* pictures_ = nullptr;
    QTreeView* report_view_ = nullptr;
    // Picture views: each item's image index.
    QList<int> image_indexes_;
    // Pictures being decoded ahead, shared with the threads decoding them.
    std::shared_ptr<PicturesDecodedAhead> ahead_;
};
