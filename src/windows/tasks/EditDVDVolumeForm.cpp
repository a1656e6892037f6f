/*
 * Builds a modeless dialog with one line edit for the DVD volume name and reports the edited text
 * through VolumeChanged. ShowForVolume fills the edit box, then shows and raises the dialog.
 * showEvent disables the main window and centres the dialog over it, and hideEvent enables the
 * main window again. Together they stand in for a modal dialog without a modal loop. OK and Cancel
 * both only hide the dialog; OK alone emits the text.
 */
#include "windows/tasks/EditDVDVolumeForm.h"


#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEditDVDVolumeForm::TEditDVDVolumeForm(QWidget *mainWindow) : QDialog(mainWindow), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("EditDVDVolumeForm"));
    setWindowTitle(tr("Edit the DVD Volume"));
    setModal(false);
    resize(409, 159);

    labDVDVolume = new QLabel(tr("DVD Volume (prefix of the output files):"), this);
    labDVDVolume->setObjectName(QStringLiteral("labDVDVolume"));
    edtDVDVolume = new QLineEdit(this);
    edtDVDVolume->setObjectName(QStringLiteral("edtDVDVolume"));
    labDVDVolume->setBuddy(edtDVDVolume);
    btnOK = new QPushButton(tr("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(labDVDVolume);
    layout->addWidget(edtDVDVolume);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TEditDVDVolumeForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TEditDVDVolumeForm::btnCancelClick);
}

// The text is replaced on every call, so anything typed before an earlier Cancel is dropped.
void TEditDVDVolumeForm::ShowForVolume(const QString &volumeName)
{
    edtDVDVolume->setText(volumeName);
    show();
    raise();
    activateWindow();
    edtDVDVolume->setFocus();
}

void TEditDVDVolumeForm::btnOKClick()
{
    // Taken exactly as typed; making it fit a file name is left to where it becomes one.
    hide();
    // The dialog is hidden before the signal, so hideEvent has already enabled the main window
    // again when receivers of VolumeChanged run.
    Q_EMIT VolumeChanged(edtDVDVolume->text());
}

void TEditDVDVolumeForm::btnCancelClick()
{
    hide();
}

void TEditDVDVolumeForm::showEvent(QShowEvent *event)
{
    if (m_mainWindow) {
        m_mainWindow->setEnabled(false);
        setEnabled(true); // a window stays usable when its owner is disabled
        // Centres the dialog over the main window by moving its own centre to the main window's
        // centre.
        move(m_mainWindow->geometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TEditDVDVolumeForm::hideEvent(QHideEvent *event)
{
    // A spontaneous hide comes from minimising the main window, not from closing.
    if (m_mainWindow && !event->spontaneous())
        m_mainWindow->setEnabled(true);
    // A spontaneous hide leaves the main window disabled, so the main window only comes back
    // through OK, Cancel or another programmatic hide.
    QDialog::hideEvent(event);
}
