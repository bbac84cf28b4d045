/*
 * Keeps the top-level windows in one shared list and takes each through a fixed life: the
 * constructor registers it, start() shows it and runs its creation step, finish() runs its
 * destroyed step and leaves the deletion to the event loop. Close() and a close event both lead to
 * finish(), which acts once. A drag is offered to the system first; if that is refused, the window
 * filters the application's events and moves itself, measured from the press PressTracker
 * recorded.
 */
#include "window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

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
            // Installed on the application, so a press on any widget is recorded; qApp must exist
            // before the first call.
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
        // False lets the press go on to its widget.
        return false;
    }

private:
    QPoint last_press_;
};

xcb_atom_t x11_atom(xcb_connection_t* connection, const char* name)
{
    // Waits for the server's answer. The reply is the caller's to free, and a failed request gives
    // a null one, hence XCB_ATOM_NONE below.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// On X11 Qt names a window whose title is empty after the program; the window manager is given
// the empty title itself. Elsewhere the empty title goes through as it is.
void give_empty_title_to_window_manager(QWidget& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers too, without a connection.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    // winId() creates the native window if there is none yet, so this works before show().
    const auto id = xcb_window_t(window.winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, x11_atom(connection, "_NET_WM_NAME"),
                        x11_atom(connection, "UTF8_STRING"), 8, 0, nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
}

constexpr int kNonClientLeftButtonDown = 0xA1;
constexpr int kHitCaption = 2;

} // namespace

Window::Window(QPoint position, QSize size, const QString& title, Frame frame)
    : QWidget(nullptr), client_(new QWidget(this)), size_(size)
{
    // follow_pointer() asks for a press that has already happened, so the tracker has to listen
    // before this window can be clicked.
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
    // Does nothing after finish(), which has already removed the window; it matters for one
    // deleted directly.
    registry().removeOne(this);
}

const QList<Window*>& Window::open_windows()
{
    return registry();
}

void Window::start()
{
    // Before it is shown, so that the window manager never sees another title.
    if (windowTitle().isEmpty()) give_empty_title_to_window_manager(*this);
    show();
    activateWindow();
    // Called from here because a virtual call in the constructor would not reach the derived
    // class's override.
    created();
}

void Window::finish()
{
    if (finished_) return;
    // Set before destroyed_step(), so a Close() made from that step returns at once.
    finished_ = true;
    destroyed_step();
    registry().removeOne(this);
    hide();
    // The call may come from one of the window's own handlers, so the object must outlive it.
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
    // The client area gives up the bar's height: a 22-pixel bar in a 535-pixel window leaves 513.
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
                // Measured from the drag's start, so no error adds up: a window at (50, 50)
                // pressed at (100, 60) stands at (80, 70) once the pointer reaches (130, 80).
                move(drag_window_ + moved->globalPosition().toPoint() - drag_pointer_);
            } else {
                // A move without the left button means the release was not seen here, so the drag
                // ends now.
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
