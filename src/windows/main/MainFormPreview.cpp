// The main window's part of the preview and the time editor.
#include "windows/main/MainForm.h"

#include "core/session/Session.h"

#include "windows/preview/EditTimeForm.h"
#include "windows/preview/MpvDvdNavigator.h"
#include "windows/preview/PreviewPlayer.h"

void TMainForm::SetUpPreview()
{
    TMpvDvdNavigator::Options options;
    options.DiscReader = [this] { return m_session.DiscReaderProgram; };
    m_previewNavigator = new TMpvDvdNavigator(VideoWindow, options, this);

    TPreviewWidgets widgets;
    widgets.owner = this;
    widgets.panPreview = panPreview;
    widgets.VideoWindow = VideoWindow;
    widgets.TrackBar = TrackBar;
    widgets.labStart = labStart;
    widgets.labEnd = labEnd;
    widgets.labPreviewPlayTime = labPreviewPlayTime;
    widgets.sbtnPlay = sbtnPlay;
    widgets.sbtnPause = sbtnPause;
    widgets.sbtnStop = sbtnStop;
    widgets.tmrPreview = tmrPreview;
    widgets.tmrPreviewDragDelay = tmrPreviewDragDelay;
    widgets.cmbSub = cmbSub;

    TPreviewHooks hooks;
    hooks.FocusedItem = [this]() -> const TaskItem * { return FocusedItem(); };
    hooks.FocusedTitle = [this]() -> const TaskItem * { return FocusedTitle(); };
    hooks.ShowHint = [this](const QString &text) { ShowHintPanel(text); };
    hooks.HideHint = [this] { HideHintPanel(); };
    hooks.VideoTsPath = [this] { return m_session.DVDInfo.VideoTsPath; };
    hooks.PreferencesFile = [this] { return m_session.PreferencesPath(); };
    hooks.ProductName = [this] { return m_session.ProductName; };

    m_previewPlayer = new TPreviewPlayer(widgets, *m_previewNavigator, hooks, this);
    // A double click in the task tree clicks sbtnPlay (wired with the tree).

    connect(sbtnSegment, &QToolButton::clicked, this, &TMainForm::sbtnSegmentClick);
}

void TMainForm::PreviewStop()
{
    if (m_previewPlayer)
        m_previewPlayer->StopAction();
}

void TMainForm::sbtnSegmentClick()
{
    if (!EditTimeForm)
        return;
    // The tree shows the trimmed ends once the editor has stored them.
    connect(EditTimeForm, &TEditTimeForm::ItemChanged, ltvTask->viewport(), qOverload<>(&QWidget::update),
            Qt::UniqueConnection);
    EditTimeForm->Open(FocusedItem(), FocusedTitle(), this);
}
