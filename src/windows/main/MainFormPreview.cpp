// The main window's part of the preview and the time editor.
#include "windows/main/MainForm.h"

#include "core/preview/PreviewPicture.h"
#include "core/session/Session.h"
#include "windows/preview/EditTimeForm.h"

#include <QVBoxLayout>

void TMainForm::SetUpPreview()
{
    TMpvDvdNavigator::Options options;
    options.DiscReader = [this] { return m_session.DiscReaderProgram; };

    TPreviewHooks hooks;
    hooks.FocusedItem = [this]() -> const TaskItem * { return m_tasks->FocusedItem(); };
    hooks.FocusedTitle = [this]() -> const TaskItem * { return m_tasks->FocusedTitle(); };
    hooks.SubtitlePosition = [this] { return m_tasks->SubtitlePosition(); };
    hooks.ShowHint = [this](const QString &text) { m_hint->Open(text); };
    hooks.HideHint = [this] { m_hint->Close(); };
    hooks.VideoTsPath = [this] { return m_session.DVDInfo.VideoTsPath; };
    hooks.PreferencesFile = [this] { return m_session.PreferencesPath(); };
    hooks.ProductName = [this] { return m_session.ProductName; };
    // The preview shows the picture as the conversion will make it; an item
    // played before its title is analysed shows it once the analysis comes.
    hooks.PictureFilter = [this](bool starting) {
        if (starting)
            m_previewed = m_tasks->FocusedIndex();
        const TTaskModel *model = m_tasks->Model();
        const TaskItem *item = model->Item(m_previewed);
        const TaskItem *title = model->TitleOf(m_previewed);
        if (!item || !title)
            return QString();
        m_tasks->AskPictureAnalysis(m_previewed);
        return PreviewPictureFilter(*item, *title);
    };

    m_preview = new TPreviewPanel(panProfile, options, hooks);
    m_preview->setMinimumSize(m_preview->size());
    m_rightColumn->insertWidget(0, m_preview, 1);
    // A double click in the task tree plays the node.
    connect(m_tasks, &TTaskPanel::playRequested, m_preview, &TPreviewPanel::Play);
    connect(m_tasks, &TTaskPanel::pictureAnalysed, m_preview->Player(),
            &TPreviewPlayer::RefreshPictureFilter);
    connect(m_tasks->Model(), &QAbstractItemModel::dataChanged, m_preview->Player(),
            &TPreviewPlayer::RefreshPictureFilter);
    connect(sbtnSegment, &QToolButton::clicked, this, &TMainForm::sbtnSegmentClick);
}

void TMainForm::sbtnSegmentClick()
{
    if (!m_editTime)
        return;
    m_editTime->Open(m_tasks->FocusedItem(), m_tasks->FocusedTitle(), this);
}
