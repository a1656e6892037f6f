#include "windows/common/Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QScreen>

namespace {
TMessageHandler &messageHandler()
{
    static TMessageHandler handler;
    return handler;
}
TFolderHandler &folderHandler()
{
    static TFolderHandler handler;
    return handler;
}
TFileHandler &fileHandler()
{
    static TFileHandler handler;
    return handler;
}
TUrlOpener &urlOpener()
{
    static TUrlOpener opener;
    return opener;
}

// The window a box is centred on: its owner's window when that is shown,
// else the nearest shown window it belongs to (a dialog that is hidden at
// the time, such as the time editor before it opens, belongs to the main
// window), else the active window, else the program's main window. Qt
// centres a box on its parent; a box parented to a hidden window lands at
// the screen's top-left.
QWidget *BoxParent(QWidget *owner)
{
    for (QWidget *w = owner ? owner->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w->isVisible())
            return w;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && qobject_cast<QMainWindow *>(top))
            return top;
    return owner;
}

// Qt centres a box on its parent before the box settles its own size, which
// it does as it shows; centred again once it has, it sits in the middle.
class TCentreOnParent : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = static_cast<QWidget *>(watched);
        if ((event->type() == QEvent::Show || event->type() == QEvent::Resize) && box->parentWidget() &&
            box->parentWidget()->isVisible()) {
            QRect frame = box->frameGeometry();
            frame.moveCenter(box->parentWidget()->window()->frameGeometry().center());
            if (const QScreen *screen = box->parentWidget()->screen()) {
                const QRect area = screen->availableGeometry();
                frame.moveLeft(
                    qBound(area.left(), frame.left(), qMax(area.left(), area.right() - frame.width())));
                frame.moveTop(
                    qBound(area.top(), frame.top(), qMax(area.top(), area.bottom() - frame.height())));
            }
            box->move(frame.topLeft());
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void SetMessageHandler(TMessageHandler handler)
{
    messageHandler() = std::move(handler);
}
void SetFolderHandler(TFolderHandler handler)
{
    folderHandler() = std::move(handler);
}
void SetFileHandler(TFileHandler handler)
{
    fileHandler() = std::move(handler);
}
void SetUrlOpener(TUrlOpener opener)
{
    urlOpener() = std::move(opener);
}

QMessageBox::StandardButton ShowMessage(QWidget *owner, const QString &caption, const QString &text,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    if (messageHandler())
        return messageHandler()(TMessageRequest{owner, caption, text, icon, buttons});
    QMessageBox box(icon, caption, text, buttons, BoxParent(owner));
    // A path or an address in a message can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    TCentreOnParent centre;
    box.installEventFilter(&centre);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void ShowMessageWithoutWaiting(QWidget *owner, const QString &caption, const QString &text,
                               QMessageBox::Icon icon)
{
    if (messageHandler()) {
        messageHandler()(TMessageRequest{owner, caption, text, icon, QMessageBox::Ok});
        return;
    }
    auto *box = new QMessageBox(icon, caption, text, QMessageBox::Ok, BoxParent(owner));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->installEventFilter(new TCentreOnParent(box));
    box->show();
}

void ShowNotice(QWidget *owner, const QString &caption, const QString &text)
{
    ShowMessage(owner, caption, text, QMessageBox::Information, QMessageBox::Ok);
}

bool AskYesNo(QWidget *owner, const QString &caption, const QString &text)
{
    return ShowMessage(owner, caption, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void ShowError(QWidget *owner, const QString &text)
{
    ShowMessage(owner, QCoreApplication::applicationName(), text, QMessageBox::Critical, QMessageBox::Ok);
}

bool BrowseForFolder(QWidget *owner, const QString &caption, QString &folder)
{
    if (!QFileInfo(folder).isDir())
        folder.clear();
    if (folderHandler())
        return folderHandler()(owner, caption, folder);
    const QString chosen = QFileDialog::getExistingDirectory(owner, caption, folder);
    if (chosen.isEmpty())
        return false;
    folder = QDir::toNativeSeparators(chosen);
    return true;
}

bool BrowseForDiscImage(QWidget *owner, const QString &caption, QString &file)
{
    // A file that is gone still names the folder to start in.
    if (!file.isEmpty() && !QFileInfo::exists(file))
        file = QFileInfo(file).absolutePath();
    if (!file.isEmpty() && !QFileInfo::exists(file))
        file.clear();
    if (fileHandler())
        return fileHandler()(owner, caption, file);
    const QString chosen =
        QFileDialog::getOpenFileName(owner, caption, file, QStringLiteral("DVD images (*.iso *.ISO *.Iso)"));
    if (chosen.isEmpty())
        return false;
    file = QDir::toNativeSeparators(chosen);
    return true;
}

void ProcessPendingMessages()
{
    QCoreApplication::processEvents();
}

bool OpenWithDesktop(QWidget *owner, const QUrl &url)
{
    const bool opened = urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
    if (opened)
        return true;
    QString text;
    if (!url.isLocalFile())
        text = QStringLiteral("The web page could not be opened: no web browser was found.\n"
                              "Its address, to copy into a browser:\n%1")
                   .arg(url.toString());
    else if (QFileInfo(url.toLocalFile()).isDir())
        text = QStringLiteral("The folder could not be opened: no file manager was found.\n"
                              "Its path, to copy:\n%1")
                   .arg(QDir::toNativeSeparators(url.toLocalFile()));
    else
        text = QStringLiteral("The file could not be opened: no program to show it was found.\n"
                              "Its path, to copy:\n%1")
                   .arg(QDir::toNativeSeparators(url.toLocalFile()));
    ShowMessage(owner, QCoreApplication::applicationName(), text, QMessageBox::Information, QMessageBox::Ok);
    return false;
}
