#include "controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "list_view.h"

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
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(12);
    QApplication::setFont(font);
}

EditBox::EditBox(QWidget* parent, QRect place, const QString& content) : QLineEdit(content, parent)
{
    setGeometry(place);
    connect(this, &QLineEdit::textChanged, this, &EditBox::content_changed);
}

PictureBox::PictureBox(QWidget* parent, QRect place, const QByteArray& picture, Fit fit)
    : QWidget(parent), picture_(picture), fit_(fit)
{
    setGeometry(place);
}

void PictureBox::set_picture(const QByteArray& picture)
{
    picture_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    const QImage image = decoded_picture(picture_);
    if (image.isNull()) return;
    QPainter painter(this);
    if (fit_ == Fit::Stretched) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image);
    } else {
        painter.drawImage(QPoint(0, 0), image);
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit left_button_down();
}

TransparentLabel::TransparentLabel(QWidget* parent, QRect place, const QString& caption, QColor color, bool wraps)
    : QLabel(caption, parent)
{
    setGeometry(place);
    // Captions come from the database and the keyboard: never read as markup.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(wraps);
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

void TransparentLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit left_button_down();
    else QLabel::mousePressEvent(event);
}

GraphicButton::GraphicButton(QWidget* parent, QRect place, const QByteArray& normal, const QByteArray& highlighted)
    : QAbstractButton(parent), normal_(normal), highlighted_(highlighted)
{
    setGeometry(place);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

bool GraphicButton::highlighted() const
{
    return underMouse() || isDown();
}

void GraphicButton::paintEvent(QPaintEvent*)
{
    const QImage image = decoded_picture(highlighted() && !highlighted_.isEmpty() ? highlighted_ : normal_);
    if (image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture a few pixels larger than the button is shrunk into it whole.
    painter.drawImage(rect(), image);
}

void GraphicButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void GraphicButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

Button::Button(QWidget* parent, QRect place, const QString& caption) : QPushButton(caption, parent)
{
    setGeometry(place);
}

RadioBox::RadioBox(QWidget* parent, QRect place, const QString& caption) : QRadioButton(caption, parent)
{
    setGeometry(place);
}

ComboBox::ComboBox(QWidget* parent, QRect place, const QStringList& items) : QComboBox(parent)
{
    setGeometry(place);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    addItems(items);
    setCurrentIndex(-1);
    connect(this, &QComboBox::currentIndexChanged, this, &ComboBox::selection_changed);
}

void ComboBox::set_content(const QString& content)
{
    const int index = findText(content, Qt::MatchExactly | Qt::MatchCaseSensitive);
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
    connect(this, &QListWidget::currentRowChanged, this, &ListBox::selection_changed);
}

void ListBox::AddItem(const QString& text, int data)
{
    auto* item = new QListWidgetItem(text, this);
    item->setData(Qt::UserRole, data);
}

void ListBox::InsertItem(int index, const QString& text)
{
    insertItem(index, text);
}

QString ListBox::GetItemText(int index) const
{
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

TabControl::TabControl(QWidget* parent, QRect place) : QTabWidget(parent)
{
    setGeometry(place);
}

QWidget* TabControl::add_page(const QString& title)
{
    auto* page = new QWidget;
    addTab(page, title);
    return page;
}

StatusBar::StatusBar(QWidget* parent, QRect place) : QWidget(parent)
{
    setGeometry(place);
    setAutoFillBackground(true);
}

QLabel* StatusBar::add_pane(int width, const QString& text)
{
    int left = 0;
    for (const QLabel* pane : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) left += pane->width();
    auto* pane = new QLabel(text, this);
    pane->setTextFormat(Qt::PlainText);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setGeometry(left, 0, width, height());
    return pane;
}

Canvas::Canvas(QWidget* parent, QRect place) : QWidget(parent)
{
    setGeometry(place);
    hide();
}

int Canvas::GetPictureWidth(const Picture& picture) const
{
    return picture_size(picture.bytes).width();
}

int Canvas::GetPictureHeight(const Picture& picture) const
{
    return picture_size(picture.bytes).height();
}
