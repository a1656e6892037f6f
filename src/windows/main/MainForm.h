#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QToolButton>

#include <array>
#include <memory>

#include "windows/main/HintPanel.h"
#include "windows/main/PictureButton.h"
#include "windows/main/ProgressPanel.h"
#include "windows/preview/PreviewPanel.h"
#include "windows/profiles/ProfilePanel.h"
#include "windows/tasks/QueuePanel.h"
#include "windows/tasks/TaskPanel.h"

class TAboutForm;
class TEditDVDVolumeForm;
class TEditTimeForm;
class TOpenDVDForm;
class TPowerInhibitor;
class TSettingForm;
struct TSession;
class TDesktopNotifier;
class TLauncherEntry;
struct TBatchSummary;
struct TJobLogEntry;

// The main window: a client area of at least 868 x 554 with the task panel, the
// toolbar and the profile rows (or, during a conversion, the progress panel)
// on the left and the preview, the profile grids and the Start/Stop pictures
// on the right. The window places its panels and connects them; no panel
// touches another's controls. What it does with them is in MainFormDvd.cpp,
// MainFormProfiles.cpp, MainFormConversion.cpp and MainFormPreview.cpp.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // `session` holds the values the run shares; it outlives the window.
    explicit TMainForm(TSession &session, const QStringList &arguments = {}, QWidget *parent = nullptr);
    ~TMainForm() override;

    // Windows created after the main window (start-up order).
    void AttachDialogs(TOpenDVDForm *openDvd, TSettingForm *settings, TEditDVDVolumeForm *editVolume,
                       TEditTimeForm *editTime, TAboutForm *about);

    // Arranges the bottom rows for the current width of panMain.
    void FormResize();
    // The room the window takes on a screen, in logical pixels: its smallest
    // client area and a window manager's frame around it.
    static QSize FrameSizeNeeded();

    // ---- the panels the window is made of; each owns its controls
    TTaskPanel *Tasks() const { return m_tasks; }
    TProfilePanel *Profiles() const { return m_profiles; }
    TProgressPanel *Progress() const { return m_progress; }
    TPreviewPanel *Preview() const { return m_preview; }
    THintPanel *Hint() const { return m_hint; }
    TQueuePanel *Queue() const { return m_queue; }

    // ---- handlers of the chrome
    void SpeedButton1Click(); // Help
    void SpeedButton2Click(); // About
    void SpeedButton3Click(); // web site

    // ---- discs
    // Clears the task tree and fills it from a DVD folder (the VIDEO_TS folder
    // or its parent). An error ends the open with an empty tree and is shown.
    void OpenDvdFolder(const QString &folder);
    void sbtnOpenDVDClick();
    void sbtnOpenDirClick();
    void sbtnOpenImageClick();
    void sbtnOptionsClick();
    void sbtnSegmentClick();
    void pmiDVDVolumeClick();
    // The values the run shares (program folder, disc record, output extension, ...).
    TSession &Session() const { return m_session; }
    QString ProductName() const;
    // A disc chosen in the Open DVD dialog: its label names the outputs.
    void OpenChosenDisc(const QString &folder, const QString &label);
    // The volume name that starts every default output name.
    void SetVolumeName(const QString &volumeName);
    // Tells the task tree's Output File column the session's name template,
    // volume name and output extension.
    void UpdateNaming();

    // ---- conversion
    void imgStartClick();
    void imgStopClick();
    // The batch driver behind Start and Stop.
    class TBatchDriver *BatchDriver() const { return m_batchDriver; }
    // "Add to Queue": a job for each checked item with the choices made now.
    void AddToQueue();
    // Start with jobs waiting in the queue: runs them; false when none waits.
    bool StartQueue();
    // The runner of the queue's jobs.
    class TQueueRunner *QueueRunner() const { return m_queueRunner; }
    // Test seam: what turns the computer off at the end of a batch; null
    // restores logind's PowerOff.
    void SetPowerControl(class TPowerControl *power) { m_powerOverride = power; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildLayout();
    void BuildToolbar();
    void BuildStartStop();
    void BuildShortcuts();
    void FormCreate(const QStringList &arguments);
    void FormShow();
    void FormClose();

    // Start-up steps, each in the file of its subject.
    void SetUpDvd();
    void SetUpProfiles();
    void ProcessCommandLine(const QStringList &arguments);
    void SetUpConversion();
    void SetUpPreview();
    void RestoreChoices(); // on first show
    void SaveChoices();    // on close
    void OpenDroppedPath(const QString &path);
    void StopConversionForClose(); // closing during a batch
    // One command-line input or dropped item: an existing file opens its
    // folder, an existing folder opens itself, anything else is skipped.
    void OpenInput(const QString &input);

    // The window's own controls (names as the program's controls are known;
    // tests find them by these names).
    QWidget *panClient = nullptr;
    QLabel *panTop = nullptr;
    QLabel *panLeft = nullptr;
    QLabel *panBottom = nullptr;
    QWidget *panMain = nullptr;
    QWidget *panProfile = nullptr;
    QLabel *panbg = nullptr;          // start picture over the tree until a folder is opened
    QLabel *labProgramName = nullptr; // product label on the start picture

    QWidget *panToolbar = nullptr;
    QToolButton *sbtnOpenDVD = nullptr;
    QToolButton *sbtnOpenDir = nullptr;
    QToolButton *sbtnOpenImage = nullptr;
    QToolButton *sbtnSegment = nullptr;
    QToolButton *sbtnOptions = nullptr;

    // The choice rows (the task panel's boxes, the profile panel's rows); the
    // progress panel takes their place during a conversion.
    QWidget *panBottomCenter = nullptr;

    QLabel *panStartStop = nullptr; // the picture around the Start/Stop buttons
    TPictureButton *imgStart = nullptr;
    TPictureButton *imgStop = nullptr;
    QToolButton *SpeedButton1 = nullptr; // Help
    QToolButton *SpeedButton2 = nullptr; // About
    QToolButton *SpeedButton3 = nullptr; // Visit our website

    TSession &m_session;
    bool m_shown = false;
    class QShortcut *m_stopShortcut = nullptr; // Escape: Stop, while a conversion runs
    TPowerInhibitor *m_inhibitor = nullptr;

    TTaskPanel *m_tasks = nullptr;       // child object
    TProfilePanel *m_profiles = nullptr; // child object
    TProgressPanel *m_progress = nullptr;
    TPreviewPanel *m_preview = nullptr;
    THintPanel *m_hint = nullptr;
    class QVBoxLayout *m_rightColumn = nullptr; // the preview, the grids, Start and Stop

    // Dialogs created after the main window.
    TOpenDVDForm *m_openDvd = nullptr;
    TSettingForm *m_settings = nullptr;
    TEditDVDVolumeForm *m_editVolume = nullptr;
    TEditTimeForm *m_editTime = nullptr;
    TAboutForm *m_about = nullptr;

    // discs
    bool m_opening = false;   // an open is running (it lets other handlers run)
    QString m_lastDiscFolder; // where the folder chooser of Open Dir starts
    QString m_lastImage;      // where the file chooser of Open Image starts
    bool m_volumeFromImage = false; // the volume name is the label of the image opened last

    // conversion
    friend class TMainFormBatchView;
    void LockUiForConversion(const QString &hint, bool turnOff);
    void RestoreUiAfterConversion();
    class TMainFormBatchView *m_batchView = nullptr; // child object: the driver's view of this window
    class TBatchDriver *m_batchDriver = nullptr;     // child object
    class TPowerControl *m_powerOverride = nullptr;
    // The end of a batch told to a user who is not watching, and the batch's
    // progress on the taskbar entry.
    TDesktopNotifier *m_notifier = nullptr; // child object
    std::unique_ptr<TLauncherEntry> m_launcherEntry;
    // Whether the user looks at the program: this window or one of its own is the active window.
    bool IsWatched() const;
    // A desktop notification of the counts; its "Open folder" opens the output
    // folder, unless the program is closing.
    void NotifyBatchEnd(const TBatchSummary &summary, bool closing);
    QPersistentModelIndex m_previewed; // the node the preview plays
    // The batch that Start runs now: the checked items with today's choices.
    struct TBatchRequest CheckedItemsRequest() const;
    // What the Settings dialog says is to follow a batch, as it stands now.
    struct TCompletionChoices CompletionChoicesNow() const;
    // the queue (MainFormQueue.cpp)
    void SetUpQueue();
    // Jobs that a run which died left unfinished: taken up and said, once the window shows.
    void OfferInterruptedJobs();
    // A job's log in the program's own view; given several (the failed jobs of
    // a batch), the view opens on the first and lists the others.
    void ShowJobLog(const QString &logPath);
    void ShowJobLogs(const QList<TJobLogEntry> &logs);
    TQueuePanel *m_queue = nullptr;              // child widget, below the tree
    class QSplitter *m_treeSplit = nullptr;      // the tree above the queue
    class TQueueRunner *m_queueRunner = nullptr; // child object
    bool m_queueChecked = false;
    int m_closeCount = 0; // closes seen, so a Start can tell that one came while it locked the window
};
