// The main window's part of opening a disc or folder and of the task tree.
#include "windows/main/MainForm.h"

#include "core/session/Session.h"
#include "base/Helpers.h"
#include "windows/common/Dialogs.h"
#include "windows/main/Pictures.h"
#include "core/dvd/DiscImage.h"
#include "core/dvd/LoadDvdTitles.h"
#include "windows/dvd/OpenDVDForm.h"
#include "core/tasks/TaskModel.h"
#include "windows/tasks/EditDVDVolumeForm.h"
#include "windows/tasks/TaskTree.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QThread>

#include <algorithm>
#include <exception>

// ---------------------------------------------------------------- task tree

void TMainForm::SetUpTasks()
{
    TaskModel = new TTaskModel(this);
    TTaskTreeControls controls;
    controls.ltvTask = ltvTask;
    controls.cmbAudio = cmbAudio;
    controls.cmbSub = cmbSub;
    controls.cmbAngle = cmbAngle;
    controls.PopupMenu1 = PopupMenu1;
    controls.pmiOpenDVD = pmiOpenDVD;
    controls.pmiOpenDir = pmiOpenDir;
    controls.pmiCheck = pmiCheck;
    controls.pmiCheckTitleChapter = pmiCheckTitleChapter;
    controls.pmiCheckTitle = pmiCheckTitle;
    controls.pmiCheckChapter = pmiCheckChapter;
    controls.pmiUncheck = pmiUncheck;
    controls.pmiTrimTime = pmiTrimTime;
    controls.pmiDVDVolume = pmiDVDVolume;
    TTaskTreePictures pictures;
    pictures.TitleIcon = Pictures::TitleIcon();
    pictures.ChapterIcon = Pictures::ChapterIcon();
    pictures.HeaderTile = Pictures::HeaderTile();
    TaskTree = new TTaskTree(controls, TaskModel, pictures, this);
    // A double click plays the node in the preview (and expands or collapses a title).
    connect(TaskTree, &TTaskTree::itemDoubleClicked, this, [this] {
        if (sbtnPlay)
            sbtnPlay->click();
    });
}

TaskItem *TMainForm::FocusedItem() const
{
    return TaskTree ? TaskTree->FocusedItem() : nullptr;
}

TaskItem *TMainForm::FocusedTitle() const
{
    return TaskTree ? TaskTree->FocusedTitle() : nullptr;
}

QModelIndex TMainForm::FocusedIndex() const
{
    return TaskTree ? TaskTree->FocusedIndex() : QModelIndex();
}

void TMainForm::OpenChosenDisc(const QString &folder, const QString &label)
{
    SetVolumeName(label);
    OpenDvdFolder(folder);
}

void TMainForm::SetVolumeName(const QString &volumeName)
{
    m_session.DVDInfo.VolumeName = volumeName;
    UpdateNaming();
}

void TMainForm::UpdateNaming()
{
    if (TaskModel)
        TaskModel->SetNaming(
            {m_session.NameTemplate, m_session.DVDInfo.VolumeName, m_session.OutputExtension});
}

void TMainForm::pmiDVDVolumeClick()
{
    if (!EditDVDVolumeForm)
        return;
    connect(EditDVDVolumeForm, &TEditDVDVolumeForm::VolumeChanged, this, &TMainForm::SetVolumeName,
            Qt::UniqueConnection);
    EditDVDVolumeForm->ShowForVolume(m_session.DVDInfo.VolumeName);
}

// ---------------------------------------------------------------- opening

void TMainForm::SetUpDvd()
{
    connect(sbtnOpenDVD, &QToolButton::clicked, this, &TMainForm::sbtnOpenDVDClick);
    connect(sbtnOpenDir, &QToolButton::clicked, this, &TMainForm::sbtnOpenDirClick);
    connect(sbtnOpenImage, &QToolButton::clicked, this, &TMainForm::sbtnOpenImageClick);
    // The popup entries perform the buttons' clicks.
    connect(pmiOpenDVD, &QAction::triggered, sbtnOpenDVD, &QToolButton::click);
    connect(pmiOpenDir, &QAction::triggered, sbtnOpenDir, &QToolButton::click);
    connect(pmiOpenImage, &QAction::triggered, sbtnOpenImage, &QToolButton::click);
    connect(pmiTrimTime, &QAction::triggered, this, [this] { sbtnSegmentClick(); });
    connect(pmiDVDVolume, &QAction::triggered, this, &TMainForm::pmiDVDVolumeClick);
    connect(pmiHideDecoys, &QAction::toggled, this, &TMainForm::ApplyHiddenTitles);
    connect(ltvTask->header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column == TTaskModel::colTitle && !m_fittingTitleColumn)
            m_titleColumnWidth = width;
    });
    connect(ltvTask, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(ltvTask->viewport()->mapToGlobal(pos)); });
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
    PreviewStop();
    TaskModel->Clear();
    ShowHintPanel(QStringLiteral("Opening the DVD.   Please wait...."));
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
        error = QStringLiteral("The DVD could not be opened: ") + path;
    }
    // The disc record follows the open, whatever came of it; a folder keeps
    // the volume name it had, an image is named by its label.
    TDVDInformation &info = m_session.DVDInfo;
    info.Standard = report.Info.Standard;
    info.FrameRate = report.Info.FrameRate;
    info.VideoTsPath = report.Info.VideoTsPath;
    if (!report.Info.VolumeName.isEmpty())
        SetVolumeName(report.Info.VolumeName);
    if (!error.isEmpty()) {
        TaskModel->Clear();
        HideHintPanel();
        ShowError(this, error);
        return;
    }
    if (!report.Error.isEmpty()) {
        // No DVD-Video here, or a disc whose title table cannot be read: said, not an empty tree.
        TaskModel->Clear();
        HideHintPanel();
        ShowNotice(this, QStringLiteral("Open"), report.Error);
        return;
    }

    for (const TTitleNode &node : titles)
        TaskModel->AddTitle(node.title, node.chapters);
    HideHintPanel();

    const int longest = CheckLongestTitle(titles);
    if (longest >= 0 && longest < TaskModel->TitleCount())
        TaskModel->SetChecked(TaskModel->index(longest, 0), true);

    if (!TaskModel->IsEmpty()) {
        // Centred vertically, never scrolled sideways.
        const int horizontal = ltvTask->horizontalScrollBar()->value();
        ltvTask->scrollTo(TaskModel->index(0, 0), QAbstractItemView::PositionAtCenter);
        ltvTask->horizontalScrollBar()->setValue(horizontal);
        sbtnSegment->setEnabled(true);
        FitTitleColumn();
    }
    ApplyHiddenTitles();
    if (image)
        m_lastImage = QDir::toNativeSeparators(QDir::cleanPath(folder));
    else
        m_lastDiscFolder = QDir::toNativeSeparators(QDir::cleanPath(folder));
}

void TMainForm::ApplyHiddenTitles()
{
    if (!TaskModel)
        return;
    const bool hide = pmiHideDecoys->isChecked();
    for (int row = 0; row < TaskModel->TitleCount(); ++row) {
        const TaskItem *title = TaskModel->Item(TaskModel->index(row, 0));
        // The checked title stays in view: hiding it would hide what Start converts.
        const bool decoy = title && !title->Checked && (title->DuplicateOf > 0 || !title->Suspect.isEmpty());
        ltvTask->setRowHidden(row, QModelIndex(), hide && decoy);
    }
}

void TMainForm::FitTitleColumn()
{
    // A width the user has set stays; otherwise the titles' names
    // ("Title01 [MPEG2 720x576 PAL 16:9]") are shown whole.
    if (m_titleColumnWidth > 0)
        return;
    m_fittingTitleColumn = true;
    ltvTask->resizeColumnToContents(TTaskModel::colTitle);
    const int fitted = ltvTask->header()->sectionSize(TTaskModel::colTitle);
    ltvTask->header()->resizeSection(TTaskModel::colTitle,
                                     std::max(TTaskModel::ColumnWidth(TTaskModel::colTitle), fitted));
    m_fittingTitleColumn = false;
}

void TMainForm::sbtnOpenDVDClick()
{
    if (!OpenDVDForm)
        return;
    connect(OpenDVDForm, &TOpenDVDForm::OpenFolder, this, &TMainForm::OpenChosenDisc, Qt::UniqueConnection);
    OpenDVDForm->show();
    OpenDVDForm->raise();
    OpenDVDForm->activateWindow();
}

void TMainForm::sbtnOpenDirClick()
{
    PreviewStop();
    QString folder = m_lastDiscFolder;
    if (BrowseForFolder(this, QStringLiteral("Please specify a DVD-ROM"), folder) && QDir(folder).exists())
        OpenDvdFolder(AddTrailingBackslash(folder));
}

void TMainForm::sbtnOpenImageClick()
{
    PreviewStop();
    QString image = m_lastImage.isEmpty() ? m_lastDiscFolder : m_lastImage;
    if (!BrowseForDiscImage(this, QStringLiteral("Please specify a DVD image"), image))
        return;
    if (IsDiscImage(image))
        OpenDvdFolder(image);
    else if (QFileInfo(image).isFile())
        ShowNotice(this, QStringLiteral("Open"),
                   QStringLiteral("\"%1\" is not a DVD image: a DVD image is an .iso file.")
                       .arg(QFileInfo(image).fileName()));
}
