#include "window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QWindow>

#include "dialogs.h"

namespace {

QList<Window*>& registry()
{
    static QList<Window*> windows;
    return windows;
}

// Where the last mouse button went down, for a drag that the window runs itself.
class PressTracker : public QObject {
public:
    static PressTracker& instance()
    {
        static PressTracker* tracker = [] {
            auto* created = new PressTracker;
            qApp->installEventFilter(created);
            return created;
        }();
        return *tracker;
    }
    QPoint last_press() const { return last_press_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            last_press_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        return false;
    }

private:
    QPoint last_press_;
};

constexpr int kNonClientLeftButtonDown = 0xA1;
constexpr int kHitCaption = 2;

} // namespace

Window::Window(QPoint position, QSize size, const QString& title, Frame frame)
    : QWidget(nullptr), client_(new QWidget(this)), size_(size)
{
    PressTracker::instance();
    setWindowTitle(title);
    if (frame == Frame::Drawn) setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(size);
    move(position);
    client_->setGeometry(0, 0, size.width(), size.height());
    registry().append(this);
}

Window::~Window()
{
    registry().removeOne(this);
}

const QList<Window*>& Window::open_windows()
{
    return registry();
}

void Window::start()
{
    show();
    activateWindow();
    created();
}

void Window::finish()
{
    if (finished_) return;
    finished_ = true;
    destroyed_step();
    registry().removeOne(this);
    hide();
    deleteLater();
    if (ends_program_) QCoreApplication::exit(0);
}

void Window::Close()
{
    finish();
}

void Window::closeEvent(QCloseEvent* event)
{
    finish();
    event->accept();
}

QMenu* Window::add_menu(const QString& title)
{
    if (!menu_bar_) menu_bar_ = new QMenuBar(this);
    QMenu* menu = menu_bar_->addMenu(title);
    const int height = menu_bar_->sizeHint().height();
    menu_bar_->setGeometry(0, 0, size_.width(), height);
    client_->setGeometry(0, height, size_.width(), size_.height() - height);
    return menu;
}

void Window::PopupMenu(QMenu* menu)
{
    run_popup_menu(menu);
}

int Window::SendMessage(int message, int wparam, int)
{
    if (message != kNonClientLeftButtonDown || wparam != kHitCaption) return 0;
    if (QWindow* handle = windowHandle(); handle && handle->startSystemMove()) return 1;
    follow_pointer();
    return 1;
}

void Window::follow_pointer()
{
    if (following_pointer_) return;
    following_pointer_ = true;
    drag_pointer_ = PressTracker::instance().last_press();
    drag_window_ = pos();
    qApp->installEventFilter(this);
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (following_pointer_) {
        if (event->type() == QEvent::MouseMove) {
            auto* moved = static_cast<QMouseEvent*>(event);
            if (moved->buttons() & Qt::LeftButton) {
                move(drag_window_ + moved->globalPosition().toPoint() - drag_pointer_);
            } else {
                following_pointer_ = false;
                qApp->removeEventFilter(this);
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            following_pointer_ = false;
            qApp->removeEventFilter(this);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Window::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit mouse_event_6();
    QWidget::mousePressEvent(event);
}
