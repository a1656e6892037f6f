#include "windows/common/Dialogs.h"

#include "base/RunFiles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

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
    // A box the user is answering (the end of a batch, say) would cover this
    // one, centred on the same window: it shows once that box has closed.
    if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        const QPointer<QWidget> later(owner);
        QObject::connect(
            modal, &QDialog::finished, QCoreApplication::instance(),
            [later, caption, text, icon] { ShowMessageWithoutWaiting(later, caption, text, icon); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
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
    // A folder whose name is not UTF-8 is carried as a link with a text name.
    if (folderHandler()) {
        if (!folderHandler()(owner, caption, folder))
            return false;
        folder = TextPathForChosen(folder);
        return true;
    }
    const QUrl chosen = QFileDialog::getExistingDirectoryUrl(owner, caption, QUrl::fromLocalFile(folder));
    if (chosen.isEmpty())
        return false;
    folder = QDir::toNativeSeparators(TextPathForChosen(chosen));
    return true;
}

bool BrowseForDiscImage(QWidget *owner, const QString &caption, QString &file)
{
    // A file that is gone still names the folder to start in.
    if (!file.isEmpty() && !QFileInfo::exists(file))
        file = QFileInfo(file).absolutePath();
    if (!file.isEmpty() && !QFileInfo::exists(file))
        file.clear();
    if (fileHandler()) {
        if (!fileHandler()(owner, caption, file))
            return false;
        file = TextPathForChosen(file);
        return true;
    }
    const QUrl chosen =
        QFileDialog::getOpenFileUrl(owner, caption, QUrl::fromLocalFile(file),
                                    QCoreApplication::translate("Dialogs", "DVD images (*.iso *.ISO *.Iso)"));
    if (chosen.isEmpty())
        return false;
    file = QDir::toNativeSeparators(TextPathForChosen(chosen));
    return true;
}

void ProcessPendingMessages()
{
    QCoreApplication::processEvents();
}

namespace {

// Says that url could not be opened, and why, with the path or address to copy.
void SayNotOpened(QWidget *owner, const QUrl &url, const QString &reason)
{
    QString text;
    if (!url.isLocalFile())
        text = QCoreApplication::translate("Dialogs", "The web page could not be opened: %1.\n"
                                                      "Its address, to copy into a browser:\n%2")
                   .arg(reason, url.toString());
    else if (QFileInfo(url.toLocalFile()).isDir())
        text = QCoreApplication::translate("Dialogs", "The folder could not be opened: %1.\n"
                                                      "Its path, to copy:\n%2")
                   .arg(reason, QDir::toNativeSeparators(url.toLocalFile()));
    else
        text = QCoreApplication::translate("Dialogs", "The file could not be opened: %1.\n"
                                                      "Its path, to copy:\n%2")
                   .arg(reason, QDir::toNativeSeparators(url.toLocalFile()));
    ShowMessage(owner, QCoreApplication::applicationName(), text, QMessageBox::Information, QMessageBox::Ok);
}

QString NothingOpensIt(const QUrl &url)
{
    if (!url.isLocalFile())
        return QCoreApplication::translate("Dialogs", "no web browser was found");
    if (QFileInfo(url.toLocalFile()).isDir())
        return QCoreApplication::translate("Dialogs", "no file manager was found");
    return QCoreApplication::translate("Dialogs", "no program to show it was found");
}

// xdg-open, run so that its failure is seen: Qt's own opener starts it
// detached and counts a start as success. It may run as long as the program
// it opens (a browser, on some desktops), so nothing waits for it; it belongs
// to the application, and killing it at exit leaves what it started running.
// A failure goes to `failed` when given (while its owner lives), else to a
// message box.
void OpenWithXdgOpen(QWidget *owner, const QString &opener, const QUrl &url, const TOpenFailure &failed)
{
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    const QPointer<QWidget> box(owner);
    const auto fail = [box, url, failed](const QString &reason) {
        if (!failed)
            SayNotOpened(box, url, reason);
        else if (box)
            failed(reason);
    };
    QObject::connect(
        process, &QProcess::finished, process, [process, url, fail](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            if (status == QProcess::NormalExit && code == 0)
                return;
            // xdg-open's exit codes: 3 no tool for it, 4 the tool failed, 2 no such file.
            QString reason;
            if (status != QProcess::NormalExit)
                reason = QCoreApplication::translate("Dialogs", "xdg-open stopped before it was done");
            else if (code == 3)
                reason = NothingOpensIt(url);
            else if (code == 2)
                reason = QCoreApplication::translate("Dialogs", "it does not exist");
            else
                reason = QCoreApplication::translate("Dialogs", "xdg-open failed (exit code %1)").arg(code);
            fail(reason);
        });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, url, fail](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         fail(NothingOpensIt(url));
                     });
    process->start();
}

} // namespace

bool OpenWithDesktop(QWidget *owner, const QUrl &url)
{
    return OpenWithDesktop(owner, url, TOpenFailure());
}

bool OpenWithDesktop(QWidget *owner, const QUrl &url, const TOpenFailure &failed)
{
    if (!urlOpener()) {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (!opener.isEmpty()) {
            OpenWithXdgOpen(owner, opener, url, failed);
            return true;
        }
    }
    const bool opened = urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
    if (opened)
        return true;
    if (failed)
        failed(NothingOpensIt(url));
    else
        SayNotOpened(owner, url, NothingOpensIt(url));
    return false;
}

QMessageBox::StandardButton ShowMessageWithLog(QWidget *owner, const QString &caption, const QString &text,
                                               QMessageBox::Icon icon)
{
    if (messageHandler())
        return messageHandler()(
            TMessageRequest{owner, caption, text, icon, QMessageBox::Ok | QMessageBox::Open});
    QMessageBox box(icon, caption, text, QMessageBox::Ok, BoxParent(owner));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton *log = box.addButton(QObject::tr("Show Log"), QMessageBox::ActionRole);
    TCentreOnParent centre;
    box.installEventFilter(&centre);
    box.exec();
    return box.clickedButton() == log ? QMessageBox::Open : QMessageBox::Ok;
}
