#pragma once

// velmora-ripper --rip FOLDER --output DIR [--profile NAME] [--items LIST]
//                [--overwrite ask|overwrite|rename] [--work DIR] [--road two-stage|direct]
//                [--audio N] [--subtitle N] [--angle N] [--name TEMPLATE] [--json]
//                [--split N] [--first-episode N]
//
// The conversion batch without a window: the same driver as the Start button,
// with a view that writes to the terminal. Progress goes to standard error as
// one line per report; questions are answered with y/n on standard input.
// Ctrl-C and SIGTERM stop the tools and remove the intermediate file.
//
// Exit status: 0 when every item converted, 1 when an item failed or the run
// was cancelled, 2 for bad arguments (with a clear message).

#include "core/conversion/BatchDriver.h"
#include "core/dvd/LoadDvdTitles.h"
#include "core/profiles/Profile.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

constexpr int RipExitOk = 0;
constexpr int RipExitFailed = 1;
constexpr int RipExitUsage = 2;

QString RipUsage();

// What the command line asks for. Empty texts and false flags: not given.
struct TRipArguments
{
    QString Folder;    // the disc folder (or its VIDEO_TS folder), or a disc image
    QString OutputDir; // --output
    QString Profile;   // --profile: a profile's name as the window lists it
    QString Items;     // --items: '3' is title 3, '3.2' its chapter 2, comma-separated
    QString WorkDir;   // --work: the folder for the intermediate file
    bool HasOverwrite = false;
    TOverwriteMode Overwrite = TOverwriteMode::Ask;
    bool HasRoad = false;
    TRoad Road = TRoad::TwoStage;
    int Audio = 0;     // --audio: the title's audio track, from 1 (0: the first)
    int Subtitle = -1; // --subtitle: the title's subtitle, from 1; 0 none (-1: not given, none)
    int Angle = 0;     // --angle: the camera angle, from 1 (0: the first)
    bool Json = false; // --json: progress and results as JSON lines on standard output
    bool HasName = false;
    QString NameTemplate; // --name: the output name template (see OutputFileName.h)
    int Split = 0;        // --split: title items become parts of this many chapters; 0: not given
    int FirstEpisode = 0; // --first-episode: what {episode} numbers the first episode; 0: the Settings number
    // --audio all or a list (1,3), --subtitle all or a list: several tracks
    // in one output. A list holds the numbers as given (from 1); "all" sets
    // the flag and leaves the list empty.
    QList<int> AudioList;
    bool AllAudio = false;
    QList<int> SubtitleList;
    bool AllSubtitles = false;
    bool HasDeinterlace = false;
    TPictureChoice PictureChoice = TPictureChoice::Auto; // --deinterlace auto|on|off|pulldown
    bool HasCrop = false;
    TCropChoice CropChoice; // --crop auto|none|T:B:L:R
};

// `arguments` are those after the program name, the first being "--rip".
// False with `error` set when they cannot be understood.
bool ParseRipArguments(const QStringList &arguments, TRipArguments &parsed, QString &error);

// The items a LIST names, in its order (an item named twice counts once),
// each with its title. An empty LIST names the titles the open checks (the
// main feature, or the episodes of a series disc). False with `error` set
// for a piece that is not 'N' or 'N.M' or names no title or chapter of the
// disc.
bool SelectRipItems(const QList<TTitleNode> &titles, const QString &list, QList<TBatchItem> &items,
                    QString &error);

// With `chaptersPerPart` of 1 or more, every title item becomes the parts of
// its title of that many chapters (see TitleParts.h), in place, numbered as
// episodes one after the other; chapter items stay. False with `error` set
// for a trimmed title or one without chapters.
bool SplitRipItems(const QList<TTitleNode> &titles, int chaptersPerPart, QList<TBatchItem> &items,
                   QString &error);

// Sets the audio track, subtitle and angle that the command line chose on
// every item. False with `error` set when an item's title has no such track,
// subtitle or angle.
bool ChooseRipStreams(const TRipArguments &arguments, QList<TBatchItem> &items, QString &error);

// The overwrite choice stored in the preferences file (Main: Overwrite wins,
// then Ask; neither is rename).
TOverwriteMode PreferredOverwriteMode(const QString &preferencesPath);

// The conversion road of the preferences (Main/Conversion: "two-stage" or
// "direct"; two stages when missing or unknown).
TRoad PreferredRoad(const QString &preferencesPath);

// The output name template of the preferences (Main/"Name Template"; empty,
// the default names, when missing).
QString PreferredNameTemplate(const QString &preferencesPath);

// The number of a disc's first episode in the preferences (Main/"First
// Episode"; 1 when missing).
int PreferredFirstEpisode(const QString &preferencesPath);

// The profile remembered in the preferences (Main/Profile, a position in the
// sorted list of profiles in `profilesDir`, or in ListProfileFiles of
// `profileFolders`); empty when it names none.
QString PreferredProfileName(const QString &preferencesPath, const QString &profilesDir);
QString PreferredProfileName(const QString &preferencesPath, const QStringList &profileFolders);

// The work folder of the preferences (Main/"Work Dir", the program folder when missing).
QString PreferredWorkDir(const QString &preferencesPath, const QString &programDir);

// The terminal's view of a batch: messages and progress lines on `err`,
// questions answered from `answers` (a line starting with y or n; the end of
// the input or an interrupted read is No).
class TTerminalBatchView : public TBatchView
{
public:
    using TLineReader = std::function<bool(QString &line)>; // false at the end of the input

    TTerminalBatchView(QTextStream &err, TLineReader answers);

    // The item now running: its position (0-based), the count and its file.
    void SetItem(int index, int count, const QString &outputPath);

    void ShowMessage(const QString &text, const QString &caption, TMessageKind kind) override;
    bool AskYesNo(const QString &text, const QString &caption) override;
    void ShowProgress(const TProgressFigures &figures) override;
    void ShowClock(const QString &elapsed, const QString &remaining) override;
    void StageStarted(const QString &stage) override;

    // The progress line as it would be printed now.
    QString ProgressLine() const;

    // From now on progress, messages and the end go to `out` as one JSON
    // object per line (for scripts and other front ends), and no progress
    // lines go to `err`.
    void SetJson(QTextStream *out);
    // The last line of a JSON run: the outcome and each item's output, status
    // and reason, as the batch's results say.
    void JsonEnd(const TBatchSummary &summary);
    // The frames figure of the progress panel ("131 / 300").
    void ShowFrames(const QString &frames) { m_frames = frames; }

private:
    void Emit(const QJsonObject &object);
    void PrintProgress(bool force);

    QTextStream &m_err;
    TLineReader m_answers;
    QString m_itemName;
    int m_index = -1;
    int m_count = 0;
    int m_current = 0;
    int m_total = 0;
    QString m_elapsed = QStringLiteral("00:00:00");
    QString m_remaining;
    QString m_lastLine;
    QElapsedTimer m_sinceLine;
    QTextStream *m_json = nullptr;
    QString m_stage; // the stage that runs now ("first", "second", "direct", ...)
    QString m_frames;
};

// Runs `request` through `driver` to its end in a local event loop. SIGINT
// and SIGTERM stop the batch while it runs. `started` is false when the
// driver refused the request (its message has gone to the view).
TBatchSummary RunBatchToEnd(TBatchDriver &driver, const TBatchRequest &request, bool &started);

// The same for the jobs of a queue; `refusal` says why it did not start.
class TQueueRunner;
TBatchSummary RunQueueToEnd(TQueueRunner &runner, const TBatchRequest &base, bool &started, QString &refusal);

// Each failed or refused job of `summary`: its reason, the tool's last lines
// and its log's path.
void PrintJobFailures(const TBatchSummary &summary, QTextStream &err);

// The exit status of a finished batch.
int RipExitStatus(const TBatchSummary &summary);

// The whole command. Needs a QCoreApplication, and a session filled by the
// program's start-up (program folder and tool paths). `answers` answers "ask".
struct TSession;
// The batch request of parsed --rip arguments: the disc opened, its items
// chosen, the profile and the choices of the preferences filled in. -1 when
// it is ready; otherwise the exit status, its message written to `err`.
int PrepareRipRequest(TSession &session, const TRipArguments &parsed, QTextStream &err, TBatchRequest &request,
                      QString &profileName);
int RunRipCommand(TSession &session, const QStringList &arguments, QTextStream &out, QTextStream &err,
                  TTerminalBatchView::TLineReader answers = {});
