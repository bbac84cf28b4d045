/*
 * Shows message boxes, the file-open dialog and pop-up menus, and installs Qt's Chinese texts.
 * Each of the three has a process-wide slot that its setter fills; a call uses the function found
 * there and turns to the real Qt widget only when the slot is empty. A replacement stays in force
 * until its setter runs again.
 */
#include "dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTranslator>

namespace {

MessageBoxFunction& message_box_function()
{
    static MessageBoxFunction function;
    return function;
}

FileDialogFunction& file_dialog_function()
{
    static FileDialogFunction function;
    return function;
}

PopupMenuFunction& popup_menu_function()
{
    static PopupMenuFunction function;
    return function;
}

int show_real_message_box(const QString& text, int style)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("提示"), text,
                    style == MB_OKCANCEL ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                    QApplication::activeWindow());
    // Messages join in names and numbers as typed: never read as markup.
    box.setTextFormat(Qt::PlainText);
    // With OK alone, Escape also counts as OK; with Cancel beside it, Escape gives IDCANCEL.
    return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
}

} // namespace

bool load_qt_translations()
{
    // Installing does not transfer ownership, so the application is the parent; it must exist
    // before this call.
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

int MessageBox(const QString& text, int style)
{
    if (message_box_function()) return message_box_function()(text, style);
    return show_real_message_box(text, style);
}

void set_message_box_function(MessageBoxFunction function)
{
    message_box_function() = std::move(function);
}

void set_file_dialog_function(FileDialogFunction function)
{
    file_dialog_function() = std::move(function);
}

int CommonDialog::Open()
{
    std::optional<QString> chosen;
    if (file_dialog_function()) {
        chosen = file_dialog_function()();
    } else {
        const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow());
        if (!path.isEmpty()) chosen = path;
    }
    // Cancelling clears the name of an earlier choice. A replacement that returns an empty but
    // present text still counts as chosen.
    file_name_ = chosen.value_or(QString());
    return chosen ? 1 : 0;
}

void set_popup_menu_function(PopupMenuFunction function)
{
    popup_menu_function() = std::move(function);
}

QAction* run_popup_menu(QMenu* menu)
{
    // A replacement has to trigger the action it returns; nothing here does so afterwards.
    if (popup_menu_function()) return popup_menu_function()(menu);
    // QMenu::exec triggers the chosen action itself.
    return menu->exec(QCursor::pos());
}
