#pragma once
// Windows: creation and destruction steps, the registry of open windows, menus and the drag.

#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QString>
#include <QWidget>

class Window : public QWidget {
    Q_OBJECT
public:
    enum class Frame { Drawn, System };
    // A window of `size` (menu bar included) at `position`; Drawn windows have no system frame.
    Window(QPoint position, QSize size, const QString& title, Frame frame = Frame::Drawn);
    ~Window() override;

    // Creates the window, shows it application-modal and runs its creation step; does not
    // wait for it to close.
    template <class T>
    static T* Load() {
        T* window = new T();
        window->setWindowModality(Qt::ApplicationModal);
        window->start();
        return window;
    }
    // The program's main window: not modal, and closing it ends the event loop.
    template <class T>
    static T* LoadMain() {
        T* window = new T();
        window->ends_program_ = true;
        window->start();
        return window;
    }
    // The open window of that class (the latest one opened), or null.
    template <class T>
    static T* find() {
        for (auto it = open_windows().crbegin(); it != open_windows().crend(); ++it)
            if (auto* window = dynamic_cast<T*>(*it)) return window;
        return nullptr;
    }

    // Runs the destroyed step and destroys the window.
    void Close();
    // 0xA1 with 2 (a press on the caption) moves the window with the pointer until the left
    // button is released. Gives 1 when the message was understood.
    int SendMessage(int message, int wparam, int lparam);
    // Pops the menu up at the pointer; the chosen command runs after the caller has returned.
    void PopupMenu(QMenu* menu);

    // The parent of the window's units: the area below the menu bar.
    QWidget* client() const { return client_; }
    // Adds a menu whose commands run after the click has been handled.
    QMenu* add_menu(const QString& title);
    QMenuBar* menu_bar() const { return menu_bar_; }
    // Adds an item to a menu; `handler` runs posted to the event loop.
    template <class Handler>
    QAction* add_menu_item(QMenu* menu, const QString& text, Handler handler) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this, handler, Qt::QueuedConnection);
        return action;
    }

    // True while the window follows the pointer itself (where the system cannot move it).
    bool following_pointer() const { return following_pointer_; }

    static const QList<Window*>& open_windows();

signals:
    // A left-button press on the window's own surface.
    void mouse_event_6();

protected:
    virtual void created() {}
    virtual void destroyed_step() {}
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void finish();
    void follow_pointer();

    QWidget* client_;
    QMenuBar* menu_bar_ = nullptr;
    QSize size_;
    bool ends_program_ = false;
    bool finished_ = false;
    bool following_pointer_ = false;
    QPoint drag_pointer_;
    QPoint drag_window_;
};
