#pragma once

#include <QMessageBox>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// Every message box and folder chooser of the program goes through here, so a
// test can read what would be shown and give the user's answer.

struct TMessageRequest
{
    QWidget *owner = nullptr;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

using TMessageHandler = std::function<QMessageBox::StandardButton(const TMessageRequest &)>;
using TFolderHandler = std::function<bool(QWidget *owner, const QString &caption, QString &folder)>;
using TFileHandler = std::function<bool(QWidget *owner, const QString &caption, QString &file)>;
using TUrlOpener = std::function<bool(const QUrl &url)>;

// Shows a message box (or hands it to the installed handler) and returns the button pressed.
QMessageBox::StandardButton ShowMessage(QWidget *owner, const QString &caption, const QString &text,
                                        QMessageBox::Icon icon = QMessageBox::Information,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// A message box with OK that does not wait to be answered: it is shown (or
// handed to the installed handler) and the caller goes on; it is no modal
// window, so the rest of the program stays usable while it is up.
void ShowMessageWithoutWaiting(QWidget *owner, const QString &caption, const QString &text,
                               QMessageBox::Icon icon = QMessageBox::Information);

// A report with OK and "Show Log"; Open when "Show Log" was pressed (a
// handler gets the buttons Ok and Open).
QMessageBox::StandardButton ShowMessageWithLog(QWidget *owner, const QString &caption, const QString &text,
                                               QMessageBox::Icon icon = QMessageBox::Warning);

// Notice with the information icon and OK.
void ShowNotice(QWidget *owner, const QString &caption, const QString &text);
// Question with the question icon and Yes/No; true for Yes.
bool AskYesNo(QWidget *owner, const QString &caption, const QString &text);
// The application's standard error display: a critical box with the error's text.
void ShowError(QWidget *owner, const QString &text);

// The folder chooser: caption as its title; the folder passed in, when it
// exists, is preselected. True when the user confirmed a folder, which is then
// returned in folder; on cancel folder keeps what was passed in (empty when
// that folder did not exist).
bool BrowseForFolder(QWidget *owner, const QString &caption, QString &folder);

// The file chooser for a disc image (.iso): caption as its title, starting at
// the file passed in (or in its folder, when the file is gone). True when the
// user confirmed a file, which is then returned in file.
bool BrowseForDiscImage(QWidget *owner, const QString &caption, QString &file);

// The desktop's "open" for a folder, a file or a web address. When nothing
// opens it (no opener installed, or the opener refused), a message box owned
// by owner says so and gives the path or address to copy. True when opened
// or handed to xdg-open (whose failure is said when it ends).
bool OpenWithDesktop(QWidget *owner, const QUrl &url);
// The same, with a failure told to `failed` (the reason, a phrase) instead of
// a message box; `failed` is not called once owner is gone.
using TOpenFailure = std::function<void(const QString &reason)>;
bool OpenWithDesktop(QWidget *owner, const QUrl &url, const TOpenFailure &failed);

// Test seams: install a handler (an empty function restores the real dialogs
// and the desktop's opener).
void SetMessageHandler(TMessageHandler handler);
void SetFolderHandler(TFolderHandler handler);
void SetFileHandler(TFileHandler handler);
void SetUrlOpener(TUrlOpener opener);

// "Process pending window messages".
void ProcessPendingMessages();
