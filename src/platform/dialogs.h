#pragma once
// Message boxes, the file-open dialog and pop-up menus, each through one replaceable function
// so that tests can answer them.

#include <QString>
#include <functional>
#include <optional>

class QAction;
class QMenu;

// Qt's own texts (the file dialog, the message boxes' buttons) in Chinese, from the translations
// that come with Qt. False when they are not installed: those texts then stay English.
bool load_qt_translations();

enum MessageBoxStyle { MB_OK = 0, MB_OKCANCEL = 1 };
enum MessageBoxAnswer { IDOK = 1, IDCANCEL = 2 };

// Shows `text` with the buttons of `style`; gives the button pressed (IDOK, IDCANCEL).
int MessageBox(const QString& text, int style = MB_OK);
using MessageBoxFunction = std::function<int(const QString& text, int style)>;
void set_message_box_function(MessageBoxFunction function); // empty: the real box

// The file-open dialog: the chosen path, or nullopt when cancelled.
using FileDialogFunction = std::function<std::optional<QString>()>;
void set_file_dialog_function(FileDialogFunction function); // empty: the real dialog

class CommonDialog {
public:
    // 1 = a file was chosen; file_name() is then its full path, else the empty text.
    int Open();
    const QString& file_name() const { return file_name_; }

private:
    QString file_name_;
};

// Pops up `menu` at the pointer; the chosen action is triggered, as a real menu does, and given
// back (null when none).
using PopupMenuFunction = std::function<QAction*(QMenu* menu)>;
void set_popup_menu_function(PopupMenuFunction function); // empty: the real menu
QAction* run_popup_menu(QMenu* menu);
