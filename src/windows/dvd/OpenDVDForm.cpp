/*
 * Lists the optical drives that a drive source reports and emits OpenFolder with the chosen disc's
 * VIDEO_TS folder and label. Each non-spontaneous show refills the list, disables the main window
 * and centres the dialog on it; each non-spontaneous hide enables the main window again. Open (on
 * success) and Cancel both end by hiding, so the main window always comes back; Refresh only
 * refills. m_driveList keeps the entries in the combo's order, so the combo's current index picks
 * the entry.
 */
#include "windows/dvd/OpenDVDForm.h"

#include "windows/common/Dialogs.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// Marked for translation under the TOpenDVDForm context but kept untranslated here;
// tr(kNoDvdCaption) translates it each time a notice is shown.
const char *const kNoDvdCaption = QT_TRANSLATE_NOOP("TOpenDVDForm", "No DVD Detected.");
}

TOpenDVDForm::TOpenDVDForm(QWidget *mainWindow, std::shared_ptr<TDriveSource> drives)
    : QDialog(mainWindow), m_mainWindow(mainWindow), m_drives(std::move(drives))
{
    setObjectName(QStringLiteral("OpenDVDForm"));
    setWindowTitle(tr("Open a DVD"));
    // Not modal: showEvent disables the main window by hand instead, and hideEvent enables it
    // again.
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    labDrive = new QLabel(tr("DVD Disc:"), this);
    labDrive->setObjectName(QStringLiteral("labDrive"));
    cmbDrive = new QComboBox(this);
    cmbDrive->setObjectName(QStringLiteral("cmbDrive"));
    cmbDrive->setMinimumWidth(296);
    labDrive->setBuddy(cmbDrive);

    btnOpen = new QPushButton(tr("&Open"), this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnCancel = new QPushButton(tr("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnRefresh = new QPushButton(tr("&Refresh"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnOpen->setDefault(true);

    // The drive box takes the width the dialog is given.
    auto *drive = new QHBoxLayout;
    drive->addWidget(labDrive);
    drive->addWidget(cmbDrive, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnRefresh);
    buttons->addStretch(1);
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 20, 16, 16);
    layout->addLayout(drive);
    layout->addStretch(1);
    layout->addSpacing(16);
    layout->addLayout(buttons);
    // The width is fixed at 392; the height is what the layout asks for.
    resize(392, sizeHint().height());

    connect(btnOpen, &QPushButton::clicked, this, &TOpenDVDForm::btnOpenClick);
    connect(btnCancel, &QPushButton::clicked, this, &TOpenDVDForm::btnCancelClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TOpenDVDForm::btnRefreshClick);
}

void TOpenDVDForm::SetDriveSource(std::shared_ptr<TDriveSource> drives)
{
    m_drives = std::move(drives);
}

void TOpenDVDForm::FillDriveList()
{
    cmbDrive->clear();
    // Without a drive source the list is built from no drives at all.
    m_driveList = BuildDriveList(m_drives ? m_drives->OpticalDrives() : QList<TOpticalDrive>());
    for (const TDriveEntry &entry : m_driveList.Entries)
        cmbDrive->addItem(entry.Text);
    // The combo's indices follow Entries' order, which btnOpenClick relies on when it maps the
    // current index back to an entry.
    cmbDrive->setCurrentIndex(m_driveList.Selected);
}

void TOpenDVDForm::btnOpenClick()
{
    const int position = cmbDrive->currentIndex();
    // An empty combo reports index -1, so an empty list lands here and shows the notice.
    if (position < 0 || position >= m_driveList.Entries.size()) {
        ShowNotice(this, tr(kNoDvdCaption),
                   tr("No drive holds a disc. Please insert a DVD disc and press Refresh."));
        return;
    }
    const TDriveEntry entry = m_driveList.Entries.at(position);
    const QString folder = DiscVideoTsFolder(entry.MountPoint);
    // A drive may hold a disc with no VIDEO_TS folder, such as a data disc.
    if (!QDir(folder).exists()) {
        ShowNotice(this, tr(kNoDvdCaption), tr("%1 is not found. Please insert a DVD disc.").arg(folder));
        return;
    }
    // Hidden before the signal, so hideEvent enables the main window before it opens the folder.
    hide();
    // The label as listed between the brackets, taken from the entry itself so
    // a mount point holding "[" does not cut it short.
    Q_EMIT OpenFolder(folder, entry.Label);
}

void TOpenDVDForm::btnCancelClick()
{
    hide();
}

void TOpenDVDForm::btnRefreshClick()
{
    FillDriveList();
}

void TOpenDVDForm::showEvent(QShowEvent *event)
{
    // A spontaneous show, such as a restore from minimised, neither refills the list nor moves the
    // dialog.
    if (!event->spontaneous()) {
        FillDriveList();
        if (m_mainWindow) {
            m_mainWindow->setEnabled(false);
            setEnabled(true); // a window stays usable when its owner is disabled
            move(m_mainWindow->geometry().center() - rect().center());
        }
    }
    QDialog::showEvent(event);
}

void TOpenDVDForm::hideEvent(QHideEvent *event)
{
    // A spontaneous hide comes from minimising the main window, not from closing.
    if (m_mainWindow && !event->spontaneous())
        m_mainWindow->setEnabled(true);
    QDialog::hideEvent(event);
}
