#pragma once

// The conversion batch: the checks of the Start button, the loop over the
// checked items (preliminary run, first stage, second stage for each), the
// output file names and the overwrite choice, progress and the batch clock,
// Stop, and the end of the batch with its completion action.
//
// The driver decides; a TBatchView shows and asks. The main window implements
// TBatchView on its controls, `--rip` on the terminal, the tests with a fake.
// Everything runs on the caller's thread without blocking: Start returns at
// once and the batch goes on from the event loop until `batchFinished`.

#include "core/conversion/CommandLines.h"
#include "core/conversion/DirectRoad.h"
#include "core/conversion/JobLog.h"
#include "core/conversion/OutputCheck.h"
#include "core/conversion/Progress.h"
#include "core/conversion/ToolRun.h"
#include "core/tasks/TaskItem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

enum ConversionState { csIdle = 0, csConverting = 1, csCancelled = 2 };

// The Settings dialog's choice for an output file that exists.
enum class TOverwriteMode { Ask, Rename, Overwrite };

enum class TMessageKind { Information, Warning, Plain };

// Where the window puts the focus after a refused start.
enum class TFocusTarget { OutputFolder, Profile };

// One checked node of the task tree with the title it belongs to (the item
// itself when it is a title).
struct TBatchItem
{
    TaskItem Item;
    TaskItem Title;
};

// Everything a batch reads, taken once when it starts.
struct TBatchRequest
{
    QList<TBatchItem> Items;                       // the checked items in tree order
    QString OutputFolder;                          // the text of edtOutputDir
    QString ProfilePath;                           // ProgramDir + "Profiles/" + cmbProfile text + ".apf"
    TGridLookup GridText;                          // the rows of the main window's profile grids
    QString OutputExtension;                       // "." + the profile's Type
    QString VolumeName;                            // the disc's volume name, may be empty
    QString NameTemplate;                          // the output name template; empty: the default names
    QDate NameDate;                                // what {date} names: the day the batch starts
    QString VideoTsPath;                           // the opened disc folder or image
    double FrameRate = 25;                         // the disc's frame rate
    QString WorkDir;                               // the preferences' work folder
    QString ProgramDir;                            // the fallback work folder
    TRoad Road = TRoad::TwoStage;                  // the Settings dialog's "Conversion" choice
    QString ReaderProgram;                         // the direct road's disc reader (the program itself)
    QString FirstStageTool;                        // mencoder
    QString SecondStageTool;                       // ffmpeg
    QString ProbeTool = QStringLiteral("ffprobe"); // reads every output before it counts as converted
    QString ProductName = QStringLiteral("Velmora DVD to MPEG Ripper");
    TOverwriteMode Overwrite = TOverwriteMode::Ask;
    bool OpenFolderWhenDone = false; // chkOpenDir
    bool ExitWhenDone = false;       // chkExit
    bool TurnOffWhenDone = false;    // chkTurnoff of the Settings dialog (the hint panel's starts with it)
    QString CommandWhenDone;         // the shell line of chkRunCommand; empty: none (see CompletionCommand.h)
    int SilenceTimeoutMs =
        120000;                   // a tool whose progress has not moved this long is ended and its item fails
    int ProgressIntervalMs = 200; // the least time between two progress reports of a run
    QString LogFolder;            // where each job's log goes (see JobLog.h); empty: no logs
    // The free bytes of a folder's file system; empty: asked of the system.
    std::function<qint64(const QString &folder)> FreeBytes;
    int FirstEpisode = 1; // what {episode} numbers the disc's first episode
};

// What follows a batch that has gone through its items (not a stopped one).
struct TCompletionChoices
{
    bool OpenFolder = false; // open the output folder, or each folder the batch wrote into
    bool Exit = false;       // close the program
    bool TurnOff = false;    // turn the computer off (the hint panel's box has the last word)
    QString Command;         // the user's shell line (see CompletionCommand.h); empty: none
};

// The completion choices a batch request carries.
TCompletionChoices CompletionChoicesOf(const TBatchRequest &request);

struct TBatchSummary;

// How the window shows a batch and answers its questions. Only ShowMessage and
// AskYesNo must be implemented; the rest defaults to doing nothing.
class TBatchView
{
public:
    virtual ~TBatchView() = default;

    // A message box: information icon and OK for notices (captions "No Title
    // or Chapter checked", "Cancel", "Complete", ...), Plain for the tools'
    // launch failures (empty caption: the product name).
    virtual void ShowMessage(const QString &text, const QString &caption, TMessageKind kind) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const QString &text, const QString &caption) = 0;

    virtual void FocusField(TFocusTarget) {}
    // LockUiForConversion: disable the inputs, show Stop instead of Start, stop
    // the preview, show the hint panel with `hint` and its turn-off check box
    // set to `turnOff`.
    virtual void LockForConversion(const QString &hint, bool turnOff) { (void)hint, (void)turnOff; }
    // true: progress panel (panBottomLeft) shown and panBottomCenter hidden; false: the reverse.
    virtual void ShowProgressPanel(bool) {}
    virtual void ShowHint(const QString &) {}
    virtual void HideHint() {}
    virtual void ShowProgress(const TProgressFigures &) {}
    // labElapsed and labRemaining; empty texts clear them.
    virtual void ShowClock(const QString &elapsed, const QString &remaining)
    {
        (void)elapsed, (void)remaining;
    }
    // The hint panel's turn-off check box now; `initial` is what LockForConversion set.
    virtual bool TurnOffChecked(bool initial) { return initial; }
    // The completion choices as the user has them now (a queue's run reads
    // them when it ends); `initial`: those the run started with.
    virtual TCompletionChoices CompletionChoices(const TCompletionChoices &initial) { return initial; }
    virtual void OpenFolder(const QString &) {}
    // Close the main window (the program ends).
    virtual void CloseProgram() {}
    // RestoreUiAfterConversion: inputs enabled, Start shown, hint panel hidden.
    virtual void RestoreAfterConversion() {}
    // The batch has gone through all its items (each converted, failed or
    // skipped): said before the completion action and the closing message,
    // for a user who is not watching. `closing`: the completion action ends
    // the program (exit, or turning the computer off).
    virtual void BatchEnding(const TBatchSummary &summary, bool closing) { (void)summary, (void)closing; }
    // The command run after the batch could not be started or failed; `text`
    // says how. It comes when the command ends, which may be during a later
    // batch: it must not wait for the user.
    virtual void ShowCommandProblem(const QString &text) { (void)text; }
    // The current item's stage has started: "preliminary", "first", "second"
    // (the two-stage road), "direct", or "check" (the output is read back).
    virtual void StageStarted(const QString &stage) { (void)stage; }
};

// Turns the computer off (logind over D-Bus in the program, a fake in tests).
class TPowerControl
{
public:
    virtual ~TPowerControl() = default;
    // Asks the system to power off; false when it refused (which is ignored).
    virtual bool PowerOff() = 0;
};

enum class TBatchOutcome {
    Completed,    // every item converted (or skipped at the overwrite question)
    Failed,       // the batch ran to its end but some item failed
    Cancelled,    // Stop
    LaunchFailed, // the first stage could not be started
    Aborted,      // the window closed during the batch
};

struct TItemFailure
{
    QString FileName; // the output file name, e.g. 'MYDISC-Title01-Chapter02.mp4'
    QString Reason;   // e.g. 'the first stage exited with code 1'
};

// How one item of a batch (a job) ended.
enum class TJobStatus {
    NotStarted, // the batch ended before it (Stop, or the tool could not be started)
    Converted,  // its output passed the checks and has its name
    Failed,     // a stage failed, or the output did not pass its checks
    Refused,    // found unconvertible before any tool ran (see Reason)
    Skipped,    // the user chose to keep the existing output file
    Cancelled,  // stopped by the user while it ran
};

// The one record of a job's end that every report reads.
struct TJobResult
{
    TJobStatus Status = TJobStatus::NotStarted;
    QString Reason;    // a sentence: why it failed, was refused or stopped; empty when converted
    QString ToolLines; // the failing tool's last lines of output, when a tool failed
    QString Output;    // the file written (or kept after a failed check); else the planned output
    QString Log;       // the job's log file, when it has one
};

// The word for a status in reports and JSON: "converted", "failed", ...
QString JobStatusName(TJobStatus status);

struct TBatchSummary
{
    TBatchOutcome Outcome = TBatchOutcome::Completed;
    int Converted = 0;
    int Skipped = 0;
    QList<TItemFailure> Failures;
    QStringList OutputFiles; // the files written, in order
    QString OutputFolder;    // where they were written, absolute
    QList<TJobResult> Jobs;  // one for each item of the request, in its order
};

class TBatchDriver : public QObject
{
    Q_OBJECT

public:
    TBatchDriver(TBatchView &view, TPowerControl &power, QObject *parent = nullptr);
    ~TBatchDriver() override;

    // imgStartClick. Refuses (message through the view, false) when nothing is
    // checked, the output folder does not exist, the profile file does not
    // exist, or the profile's values cannot be resolved; otherwise locks the
    // view, takes the first stage's output settings from the profile and starts the batch (true).
    bool Start(const TBatchRequest &request);

    // imgStopClick: while converting, cancels and kills both tools; the batch
    // then ends with the cancel message. Does nothing otherwise.
    void Stop();

    // The window is closing: kills the tools, deletes the work files and ends the
    // batch at once, without messages. Does nothing when no batch runs.
    void Abort();

    ConversionState State() const { return m_state; }
    bool IsRunning() const { return m_active; }
    // The work folder in use (the program folder when the preferences' one is missing).
    QString WorkDir() const { return m_workDir; }

    // The output path of an item: output folder + the name the template makes
    // of it (see OutputFileName.h) + extension.
    static QString OutputPathFor(const QString &outputFolder, const QString &nameTemplate,
                                 const QString &volumeName, const TBatchItem &item, const QString &extension,
                                 const QDate &date, int firstEpisode = 1);
    // "Converting: " + the output file's name (outputPath's, else the default
    // name); with the default names a volume name longer than 18 characters
    // shows its first 15 and "...".
    static QString ConvertingHint(const QString &volumeName, const TaskItem &item, const QString &extension,
                                  const QString &nameTemplate = QString(),
                                  const QString &outputPath = QString());
    // The hidden name in the output folder that the second stage writes to;
    // the file takes its own name only once it has passed the checks, so a
    // failure or a Stop never leaves a partial file nor costs an old one.
    static QString PartialPath(const QString &outputFolder, int index, const QString &extension);
    // The room the first stage needs for `seconds` of an item at the profile's
    // video bit rate ("-b" as the profile writes it), generously.
    static qint64 WorkRoomNeeded(double seconds, const QString &videoBitrate);
    // The rename target for an existing `path` whose extension is `extension`:
    // stem + "-" + 'yyyyMMdd-HHmmss' of `now`, with "-2", "-3", ... when that
    // exists too.
    static QString RenamedPath(const QString &path, const QString &extension, const QDateTime &now);

    // The end of a batch that has gone through its items, whether of checked
    // items or a queue's jobs: the view hears of it (BatchEnding), the user's
    // command starts, then the computer is turned off or the program closes;
    // otherwise `report` shows the end report and the output folders open.
    // The view is restored last. `folders`: the distinct output folders, the
    // first being where the command runs; the command is a child of `owner`.
    static void Complete(TBatchView &view, TPowerControl &power, QObject *owner,
                         const TCompletionChoices &choices, const TBatchSummary &summary,
                         const QStringList &folders, const std::function<void()> &report);

    // Test seams: the clock of the rename suffix, the batch clock's interval.
    void SetNow(std::function<QDateTime()> now) { m_now = std::move(now); }
    void SetClockInterval(int milliseconds) { timerTime.setInterval(milliseconds); }

Q_SIGNALS:
    void batchFinished(const TBatchSummary &summary);
    // The item that runs now (0-based position in the request) and its file.
    void itemStarted(int index, const QString &outputPath);
    // The preferences' work folder is missing: this one is used instead, for
    // the rest of the batch and, when the owner keeps it, for later ones.
    void workDirReplaced(const QString &folder);

private:
    enum class TPhase { None, Preliminary, FirstStage, SecondStage, Direct, Checking, Analysing };

    void NextItem();
    // The current item's road, after its picture analysis when it needs one.
    void StartRoad();
    // "title:start:end", the current item's stretch of its title.
    QString PictureKey() const;
    // What is known of the current item's picture (its frame size at least).
    TPictureFacts PictureFacts() const;
    // The filters for the current item's picture under these converter
    // options and the item's choices; sets m_pictureAspect.
    TPictureFilters ChoosePicture(const QString &converterOptions);
    void StartPreliminary();
    // The picture analysis of the current item, in a thread of its own (it
    // waits on its tools); StartRoad again when it is done.
    void StartPictureAnalysis();
    void OnPreliminaryFinished();
    void StartFirstStage();
    void OnFirstStageFinished(const TRunResult &result);
    void StartSecondStage();
    // Starts the current run of a main stage in the work folder with the batch's limits:
    // its progress is shown, `finished` takes its end, and a hint, when given, is shown
    // once the tool has started.
    void StartRun(TToolRun *run, void (TBatchDriver::*finished)(const TRunResult &),
                  const QString &hint = QString());
    void OnSecondStageFinished(const TRunResult &result);
    // The direct road: the disc reader into one ffmpeg run, which ends as the second stage does.
    void StartDirect();
    void OnChecked(const TProbedOutput &probed);
    // Why the current item cannot be converted, found before any tool runs; empty when it can.
    QString RefusalBeforeStart();
    void RemovePartial();
    // Gives the checked partial file its output name, replacing an old file
    // only with `replace` (else the next free renamed one); why it could
    // not, or empty.
    QString PlaceOutput(bool replace);
    // The folder of this run's own work files in the work folder, made when
    // the item needs it; why it cannot be made, or empty.
    QString PrepareRunFolder();
    void RemoveRunFolder();
    void ItemDone();
    void FailItem(const QString &reason, TJobStatus status = TJobStatus::Failed);
    void EnterPhase(TPhase phase);
    TJobResult &Job() { return m_summary.Jobs[m_index]; }
    // Writes the current job's result into its log and closes it.
    void CloseJobLog();
    void EndBatch();
    // The closing message of a batch that has gone through its items.
    void ReportEnd();
    void CancelBatch();
    void EndAfterLaunchFailure();
    void Finish(TBatchOutcome outcome);
    void DeleteIntermediate();
    void DeleteChapterFile();
    void timerTimeTimer();
    void OnProgress(const TProgressFigures &figures);
    void DropRun();
    TStageContext Context() const;

    TBatchView &m_view;
    TPowerControl &m_power;
    TBatchRequest m_request;
    ConversionState m_state = csIdle;
    bool m_active = false;
    TPhase m_phase = TPhase::None;
    QPointer<TToolRun> m_run;
    QPointer<TOutputProbe> m_probe;
    TItemSpan m_span;
    bool m_spanOk = false;
    TProfileEffects m_effects;
    QString m_partialPath;
    QString m_chapterFile; // the chapter marks of a whole title on the direct road
    QString m_encoderOptions;
    TMencOutputSettings m_mencSettings; // the first stage's picture size, aspect and rates
    QString m_workDir;
    QString m_runDir;          // this run's own folder in the work folder (see RunFiles.h)
    bool m_mayReplace = false; // the item's output may replace an old file of its name
    QString m_outputFolder;
    int m_index = -1;
    QString m_outputPath;
    QString m_wantedPath; // the item's output path before any renaming
    QString m_toolLines;  // the failed tool's last lines, for the job's result
    TJobLog m_log;        // the current job's log
    double m_itemSeconds = 0;
    long long m_itemFrames = 0;
    double m_totalSeconds = 0;
    double m_doneSeconds = 0;
    int m_totalPercent = 0;
    TBatchClock m_batchClock;
    QTimer timerTime; // the batch clock, one tick a second
    TBatchSummary m_summary;
    std::function<QDateTime()> m_now;
    // The picture analysis running, what it ends when set, and what was
    // found for each stretch of a title analysed in this batch ("title:start:end").
    QPointer<QThread> m_analysis;
    std::shared_ptr<std::atomic_bool> m_analysisCancel;
    QHash<QString, TPictureFacts> m_pictures;
    QString m_pictureAspect;   // the cropped picture's display aspect; empty: not cropped
    TPictureFilters m_picture; // the two-stage road's picture filters for the current item
};
