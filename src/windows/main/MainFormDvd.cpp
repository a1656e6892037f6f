// The main window's part of opening a disc or folder and naming its outputs.
#include "windows/main/MainForm.h"

#include "base/Helpers.h"
#include "core/conversion/BatchDriver.h"
#include "core/conversion/PictureAnalysis.h"
#include "core/dvd/DiscImage.h"
#include "core/dvd/LoadDvdTitles.h"
#include "core/session/Session.h"
#include "windows/common/Dialogs.h"
#include "windows/dvd/OpenDVDForm.h"
#include "windows/tasks/EditDVDVolumeForm.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <exception>

void TMainForm::OpenChosenDisc(const QString &folder, const QString &label)
{
    SetVolumeName(label);
    OpenDvdFolder(folder);
}

void TMainForm::SetVolumeName(const QString &volumeName)
{
    m_volumeFromImage = false;
    m_session.DVDInfo.VolumeName = volumeName;
    UpdateNaming();
}

void TMainForm::UpdateNaming()
{
    m_tasks->Model()->SetNaming({m_session.NameTemplate, m_session.DVDInfo.VolumeName,
                                 m_session.OutputExtension, m_session.FirstEpisode});
}

void TMainForm::pmiDVDVolumeClick()
{
    if (!m_editVolume)
        return;
    connect(m_editVolume, &TEditDVDVolumeForm::VolumeChanged, this, &TMainForm::SetVolumeName,
            Qt::UniqueConnection);
    m_editVolume->ShowForVolume(m_session.DVDInfo.VolumeName);
}

// ---------------------------------------------------------------- opening

void TMainForm::SetUpDvd()
{
    connect(sbtnOpenDVD, &QToolButton::clicked, this, &TMainForm::sbtnOpenDVDClick);
    connect(sbtnOpenDir, &QToolButton::clicked, this, &TMainForm::sbtnOpenDirClick);
    connect(sbtnOpenImage, &QToolButton::clicked, this, &TMainForm::sbtnOpenImageClick);
    // The popup's open entries perform the buttons' clicks.
    connect(m_tasks, &TTaskPanel::openDvdRequested, sbtnOpenDVD, &QToolButton::click);
    connect(m_tasks, &TTaskPanel::openDirRequested, sbtnOpenDir, &QToolButton::click);
    connect(m_tasks, &TTaskPanel::openImageRequested, sbtnOpenImage, &QToolButton::click);
    connect(m_tasks, &TTaskPanel::trimRequested, this, &TMainForm::sbtnSegmentClick);
    connect(m_tasks, &TTaskPanel::volumeRequested, this, &TMainForm::pmiDVDVolumeClick);
}

void TMainForm::OpenDvdFolder(const QString &folder)
{
    // Opening lets other handlers run (hint panel, progress); a second open
    // then would pull the IFO list from under the first.
    if (m_opening)
        return;
    m_opening = true;
    struct TOpeningGuard
    {
        bool &flag;
        ~TOpeningGuard() { flag = false; }
    } guard{m_opening};

    const bool image = IsDiscImage(folder);
    const QString path = image ? folder : AddTrailingBackslash(folder);
    panbg->hide();
    m_preview->Stop();
    m_tasks->Clear();
    m_hint->Open(tr("Opening the DVD.   Please wait...."));
    // A plain wait: the window does not process messages meanwhile.
    QThread::msleep(600);

    QList<TTitleNode> titles;
    QString error;
    TDiscReport report;
    try {
        titles = LoadDvdTitles(path, ProcessPendingMessages, {}, nullptr, &report, m_session.DiscReaderProgram);
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        error = tr("The DVD could not be opened: %1").arg(path);
    }
    // The disc record follows the open, whatever came of it; a folder keeps
    // the volume name the user gave or chose, an image is named by its label
    // (none when it has none), and an image's label is no name for the next folder.
    TDVDInformation &info = m_session.DVDInfo;
    info.Standard = report.Info.Standard;
    info.FrameRate = report.Info.FrameRate;
    info.VideoTsPath = report.Info.VideoTsPath;
    if (image) {
        SetVolumeName(report.Info.VolumeName);
        m_volumeFromImage = true;
    } else if (m_volumeFromImage) {
        SetVolumeName(QString());
    }
    if (!error.isEmpty()) {
        m_tasks->Clear();
        m_hint->Close();
        ShowError(this, error);
        return;
    }
    if (!report.Error.isEmpty()) {
        // No DVD-Video here, or a disc whose title table cannot be read: said, not an empty tree.
        m_tasks->Clear();
        m_hint->Close();
        ShowNotice(this, tr("Open"), report.Error);
        return;
    }

    const bool any = m_tasks->ShowTitles(titles);
    {
        const TBatchRequest tools = DefaultBatchRequest(m_session);
        m_tasks->SetPictureDisc(info.VideoTsPath, {tools.ReaderProgram, tools.SecondStageTool});
    }
    m_hint->Close();
    if (any)
        sbtnSegment->setEnabled(true);
    if (image)
        m_lastImage = QDir::toNativeSeparators(QDir::cleanPath(folder));
    else
        m_lastDiscFolder = QDir::toNativeSeparators(QDir::cleanPath(folder));
}

void TMainForm::sbtnOpenDVDClick()
{
    if (!m_openDvd)
        return;
    connect(m_openDvd, &TOpenDVDForm::OpenFolder, this, &TMainForm::OpenChosenDisc, Qt::UniqueConnection);
    m_openDvd->show();
    m_openDvd->raise();
    m_openDvd->activateWindow();
}

void TMainForm::sbtnOpenDirClick()
{
    m_preview->Stop();
    QString folder = m_lastDiscFolder;
    if (BrowseForFolder(this, tr("Please specify a DVD-ROM"), folder) && QDir(folder).exists())
        OpenDvdFolder(AddTrailingBackslash(folder));
}

void TMainForm::sbtnOpenImageClick()
{
    m_preview->Stop();
    QString image = m_lastImage.isEmpty() ? m_lastDiscFolder : m_lastImage;
    if (!BrowseForDiscImage(this, tr("Please specify a DVD image"), image))
        return;
    if (IsDiscImage(image))
        OpenDvdFolder(image);
    else if (QFileInfo(image).isFile())
        ShowNotice(
            this, tr("Open"),
            tr("\"%1\" is not a DVD image: a DVD image is an .iso file.").arg(QFileInfo(image).fileName()));
}
