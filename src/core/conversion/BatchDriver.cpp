/*
 * Runs a batch of disc items through conversion, one item at a time, driven by queued calls and
 * tool signals rather than by a loop. Start checks the request, copies it and queues NextItem.
 * NextItem refuses, skips or prepares each item and hands it to StartRoad, which may first analyse
 * the picture on a thread. It then takes either the direct road (disc reader piped into the
 * converter) or the two-stage road (preliminary run, first stage writing an intermediate file,
 * second stage). Both roads end in OnSecondStageFinished, which probes the partial output;
 * OnChecked gives it its final name. m_active, m_state, m_index, m_phase and the m_run, m_probe
 * and m_analysis pointers are shared by every handler, and every ending goes through Finish.
 */
#include "core/conversion/BatchDriver.h"

#include "base/Helpers.h"
#include "base/RunFiles.h"
#include "core/conversion/CompletionCommand.h"
#include "core/conversion/DirectStreams.h"
#include "core/conversion/PictureAnalysis.h"
#include "core/dvd/Encryption.h"
#include "core/dvd/LoadDvdTitles.h"
#include "core/profiles/ProfileFormat.h"
#include "core/tasks/OutputFileName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>

#include <cstdio>
#include <cstring>

namespace {

// Why the item at `index` of a two-stage batch takes the direct road; empty
// when it keeps to the batch's road.
QString DirectRoadReasonAt(const TBatchRequest &request, int index)
{
    // A batch already on the direct road needs no reason, and an index outside the items gives
    // none.
    if (request.Road == TRoad::Direct || index < 0 || index >= request.Items.size())
        return QString();
    // When the profile cannot give converter options there is nothing to judge by, so the item
    // keeps to the two-stage road.
    const TBuildResult options = BuildConverterOptions(request.ProfilePath, request.GridText);
    if (!options.Ok())
        return QString();
    const TBatchItem &b = request.Items.at(index);
    return DirectRoadReason(b.Item, b.Title, SplitArguments(options.Text));
}

// Writes the chapter marks of `title` (none for an empty record) into a
// file of the run's own folder named in `path`; `path` is left empty when
// there are no marks. False when the file cannot be written.
bool WriteChapterMarks(const QString &runDir, const TaskItem &title, QString &path)
{
    // Cleared first so that the caller's chapter-file member never keeps an earlier item's name
    // when this title has no marks.
    path.clear();
    const QString marks = ChapterMetadata(title);
    if (marks.isEmpty())
        return true;
    // A fixed name inside the given folder; the file is written as UTF-8, and Truncate drops
    // anything an earlier item left there.
    path = AddTrailingBackslash(runDir) + QStringLiteral("chapters.txt");
    QFile file(path);
    // False when the file cannot be opened or the write fails. `path` stays set so that the caller
    // can name the file in its failure message.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(marks.toUtf8()) >= 0;
}

// True for every item of a direct batch, and for a two-stage item that DirectRoadReasonAt finds a
// reason for. RefusalBeforeStart, StartRoad and OnChecked all decide by it.
bool TakesDirectRoad(const TBatchRequest &request, int index)
{
    return request.Road == TRoad::Direct || !DirectRoadReasonAt(request, index).isEmpty();
}

// QT_TRANSLATE_NOOP only marks the text for translation under the TBatchDriver context; Start
// translates it with tr() when it shows it.
const char *const PreparingHint = QT_TRANSLATE_NOOP("TBatchDriver", "Preparing to convert. Please wait...");

// What a failed tool's own words say of the cause, in a user's words; empty
// when they name none of the causes a user can mend.
QString CauseInToolOutput(const QString &lines, const QString &folder)
{
    // The first match wins: a tool that printed both "No space left on device" and "Permission
    // denied" is reported as a full disk. A quota that is used up is reported as a full disk too.
    if (lines.contains(QLatin1String("No space left on device")) ||
        lines.contains(QLatin1String("Disk quota exceeded")))
        return QStringLiteral("the disk holding %1 is full").arg(folder);
    if (lines.contains(QLatin1String("Read-only file system")))
        return QStringLiteral("%1 lies on a read-only file system").arg(folder);
    if (lines.contains(QLatin1String("Permission denied")))
        return QStringLiteral("permission to write in %1 was denied").arg(folder);
    return QString();
}

// "the second stage exited with code 1", with the cause when the tool named one.
QString StageFailure(const QString &stage, const TRunResult &result, const QString &folder)
{
    const QString cause = CauseInToolOutput(result.LastLines, folder);
    // With Detail "exited with code 1" and "Read-only file system" in the lines, the stage "the
    // second stage " and the folder /out give "the second stage exited with code 1: /out lies on a
    // read-only file system".
    return stage + result.Detail + (cause.isEmpty() ? QString() : QStringLiteral(": ") + cause);
}

// What the two-stage road cannot do for the picture as the direct road would,
// as a line for the hint; empty when nothing.
QString TwoStagePictureHint(const TPictureFacts &facts, TPictureChoice choice)
{
    // The hint is given only for a film mostly stored with soft pulldown whose picture choice is
    // neither Auto nor RemovePulldown. StartFirstStage passes LeaveAsIs for Auto when the profile
    // leaves the scan, so the hint shows then as well.
    if (MostlySoftPulldown(facts) && choice != TPictureChoice::Auto &&
        choice != TPictureChoice::RemovePulldown)
        return QStringLiteral("\nThe first stage writes each film frame once (23.976 fps): it cannot keep "
                              "the repeated fields of a film stored with soft pulldown.");
    return QString();
}

// A missing path, a folder or a zero-byte file gives false. A stage that exited well but wrote
// nothing is caught this way.
bool IsNonEmptyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

} // namespace

// m_now is the clock RenamedPath stamps names with; it defaults to the current local time.
TBatchDriver::TBatchDriver(TBatchView &view, TPowerControl &power, QObject *parent)
    : QObject(parent), m_view(view), m_power(power), m_now([] { return QDateTime::currentDateTime(); })
{
    // Every second timerTimeTimer recomputes the elapsed and remaining time from the last total
    // percent.
    timerTime.setInterval(1000);
    connect(&timerTime, &QTimer::timeout, this, &TBatchDriver::timerTimeTimer);
}

TBatchDriver::~TBatchDriver()
{
    // The analysis thread is told to cancel, cut off from this object and waited for, so its
    // finished handler can never run on a driver being destroyed.
    if (m_analysis) {
        *m_analysisCancel = true;
        m_analysis->disconnect(this);
        m_analysis->wait();
    }
    // The run and the probe are disconnected before they are deleted, so that no finished signal
    // calls back into this object.
    if (m_run) {
        m_run->disconnect(this);
        delete m_run;
    }
    if (m_probe) {
        m_probe->disconnect(this);
        delete m_probe;
    }
    // A batch still under way leaves no chapter file, run folder or partial output behind.
    if (m_active) {
        DeleteIntermediate();
        RemovePartial();
    }
}

QString JobStatusName(TJobStatus status)
{
    // Indexed by the status's value, so the array must follow TJobStatus's order: not started,
    // converted, failed, refused, skipped, cancelled.
    static const char *const Names[] = {"not started", "converted", "failed",
                                        "refused",     "skipped",   "cancelled"};
    return QLatin1String(Names[int(status)]);
}

// With pid 4242, index 0 and ".mp4" this gives "<output>/.velmora-partial-4242-1.mp4". That is the
// partial-output pattern of the run files, so a later run removes it once this process is gone.
QString TBatchDriver::PartialPath(const QString &outputFolder, int index, const QString &extension)
{
    // The extension stays last: the second stage picks the container by it.
    return AddTrailingBackslash(outputFolder) +
           QStringLiteral(".velmora-partial-%1-%2").arg(QCoreApplication::applicationPid()).arg(index + 1) +
           extension;
}

// Estimates the bytes the intermediate file needs. For 600 s at "1200k": 600 × (1200 + 256) × 1000
// / 8 × 1.5 + 4 MiB = 163,800,000 + 4,194,304 = 167,994,304 bytes, about 160 MB. An empty,
// unreadable or non-positive rate counts as 800; "2000000" becomes 2000.
qint64 TBatchDriver::WorkRoomNeeded(double seconds, const QString &videoBitrate)
{
    QString rate = videoBitrate.trimmed();
    if (rate.endsWith(QLatin1Char('k'), Qt::CaseInsensitive))
        rate.chop(1);
    bool ok = false;
    double kbps = rate.toDouble(&ok);
    if (!ok || kbps <= 0)
        kbps = 800;
    else if (kbps > 16000) // mencoder reads a rate above 16000 as bit/s
        kbps /= 1000;
    // The MPEG-4 video at its rate and the MP3 audio, with half again for
    // the encoder's swings, and room for the file's headers and index.
    const double bytes = seconds * (kbps + 256) * 1000 / 8 * 1.5 + 4.0 * 1024 * 1024;
    return static_cast<qint64>(bytes);
}

// Only the file name comes from the template; the output folder is prefixed with one separator.
QString TBatchDriver::OutputPathFor(const QString &outputFolder, const QString &nameTemplate,
                                    const QString &volumeName, const TBatchItem &item,
                                    const QString &extension, const QDate &date, int firstEpisode)
{
    return AddTrailingBackslash(outputFolder) +
           OutputFileName(nameTemplate, item.Item, item.Title, volumeName, extension, date, firstEpisode);
}

// Builds the hint shown while an item converts. With the default template, a volume name longer
// than 18 characters and a name that starts with its prefix, the prefix is replaced by the first
// 15 characters of the sanitized volume name followed by "...-".
QString TBatchDriver::ConvertingHint(const QString &volumeName, const TaskItem &item,
                                     const QString &extension, const QString &nameTemplate,
                                     const QString &outputPath)
{
    // The file being written, by its name (a renamed one too); with the
    // default names a long volume name is cut short.
    const bool defaultNames = nameTemplate.isEmpty() || nameTemplate == DefaultNameTemplate();
    QString name =
        outputPath.isEmpty() ? OutputFileName(item, volumeName, extension) : QFileInfo(outputPath).fileName();
    const QString prefix = OutputFilePrefix(volumeName);
    if (defaultNames && volumeName.size() > 18 && name.startsWith(prefix))
        name = SanitizeVolumeName(volumeName).left(15) + QStringLiteral("...-") + name.mid(prefix.size());
    return tr("Converting: %1").arg(name);
}

// Builds a free name beside `path` by adding a time stamp. "/out/Movie.mp4" with ".mp4" becomes
// "/out/Movie-<yyyyMMdd>-<HHmmss>.mp4"; if that exists, "-2", "-3" and so on are added after the
// stamp until a name is free. A path not ending in `extension` (case-sensitive) keeps it whole and
// gets the stamp appended.
QString TBatchDriver::RenamedPath(const QString &path, const QString &extension, const QDateTime &now)
{
    const QString stem =
        !extension.isEmpty() && path.endsWith(extension) ? path.left(path.size() - extension.size()) : path;
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = stem + QLatin1Char('-') + stamp + extension;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = stem + QLatin1Char('-') + stamp + QLatin1Char('-') + QString::number(n) + extension;
    return candidate;
}

// Every refusal here shows a message and returns false before any member changes, so the window
// stays as it was. Only after all the checks pass does the batch take the request.
bool TBatchDriver::Start(const TBatchRequest &request)
{
    // A second Start while a batch runs is ignored without a message.
    if (m_active)
        return false;
    if (request.Items.isEmpty()) {
        m_view.ShowMessage(tr("Please have Titles and Chapters you want to convert checked."),
                           tr("No Title or Chapter checked"), TMessageKind::Information);
        return false;
    }
    if (request.OutputFolder.isEmpty() || !QFileInfo(request.OutputFolder).isDir()) {
        m_view.ShowMessage(tr("The output path does not exist. Please specify another one."),
                           tr("Output path does not exist"), TMessageKind::Information);
        m_view.FocusField(TFocusTarget::OutputFolder);
        return false;
    }
    // A template that names two items alike would have the second overwrite
    // or rename the first; the user fixes the template instead.
    QHash<QString, QString> itemOfName;
    for (const TBatchItem &b : request.Items) {
        const QString name = OutputFileName(request.NameTemplate, b.Item, b.Title, request.VolumeName,
                                            request.OutputExtension, request.NameDate, request.FirstEpisode);
        const QString itemName = b.Item.OutputName;
        // Two entries with the same OutputName may share a name; only two different item names
        // landing on one file are refused.
        const auto earlier = itemOfName.constFind(name);
        if (earlier != itemOfName.constEnd() && earlier.value() != itemName) {
            m_view.ShowMessage(
                tr("%1 and %2 would both be written to \"%3\".\nPlease give the name template in "
                   "the Settings dialog the tokens that tell them apart ({title}, {chapter}).")
                    .arg(earlier.value(), itemName, name),
                tr("Output File Names"), TMessageKind::Information);
            return false;
        }
        itemOfName.insert(name, itemName);
    }
    if (!QFileInfo(request.ProfilePath).isFile()) {
        m_view.ShowMessage(tr("Please select a valid output profile."), tr("Profile"),
                           TMessageKind::Information);
        m_view.FocusField(TFocusTarget::Profile);
        return false;
    }
    // A profile that cannot give both command lines is refused before
    // anything changes, so the window stays idle.
    TMencOutputSettings settings;
    // The converter options are built only when the encoder options were, so the encoder's error
    // is the one reported first.
    const TBuildResult encoder = BuildEncoderOptions(request.ProfilePath, request.GridText, settings);
    TBuildResult converter;
    if (encoder.Ok())
        converter = BuildConverterOptions(request.ProfilePath, request.GridText);
    const QString profileError = !encoder.Ok() ? encoder.Error : converter.Error;
    if (!profileError.isEmpty()) {
        m_view.ShowMessage(profileError + tr("\nPlease select a valid output profile."), tr("Profile"),
                           TMessageKind::Information);
        m_view.FocusField(TFocusTarget::Profile);
        return false;
    }

    // The request is copied, so later changes to the caller's request do not reach a running
    // batch.
    m_request = request;
    // The tools run in the work folder, where a relative path names another place.
    m_request.OutputFolder = AbsolutePath(request.OutputFolder);
    m_request.WorkDir = AbsolutePath(request.WorkDir);
    m_request.VideoTsPath = AbsolutePath(request.VideoTsPath);
    // The profile's effects are read once and used for every item of the batch.
    m_effects = ProfileEffects(ReadProfile(request.ProfilePath), request.GridText);
    m_view.LockForConversion(tr(PreparingHint), request.TurnOffWhenDone);
    m_mencSettings = settings;
    m_encoderOptions = encoder.Text;

    m_view.ShowClock(QString(), QString());
    TProgressFigures zero;
    zero.CurrentPercent = 0;
    zero.TotalPercent = 0;
    m_view.ShowProgress(zero);
    m_view.ShowProgressPanel(true);

    m_state = csConverting;
    m_active = true;
    m_outputFolder = AddTrailingBackslash(m_request.OutputFolder);
    m_workDir = m_request.WorkDir;
    m_batchClock.Reset();
    timerTime.start();
    m_doneSeconds = 0;
    m_totalPercent = 0;
    m_totalSeconds = 0;
    // Each item counts twice, once for each stage. ItemDone and a skipped item add 2 × its seconds
    // to m_doneSeconds, so the total percent can reach its end.
    for (const TBatchItem &b : request.Items)
        m_totalSeconds += b.Item.TrimEnd - b.Item.TrimStart;
    m_totalSeconds *= 2;
    // Starts at -1 so that NextItem's first increment gives item 0.
    m_index = -1;
    m_summary = TBatchSummary();
    m_summary.OutputFolder = m_request.OutputFolder;
    // Every job gets its planned output path now, so the summary names a file even for items the
    // batch never reaches.
    for (const TBatchItem &b : m_request.Items) {
        TJobResult job;
        job.Output = OutputPathFor(m_outputFolder, m_request.NameTemplate, m_request.VolumeName, b,
                                   m_request.OutputExtension, m_request.NameDate);
        m_summary.Jobs.append(job);
    }
    // Queued, so that Start returns to its caller before the first item begins; NextItem then runs
    // from the event loop.
    QMetaObject::invokeMethod(this, &TBatchDriver::NextItem, Qt::QueuedConnection);
    return true;
}

void TBatchDriver::Stop()
{
    // Stop only marks the batch cancelled and stops what is running; the handler of whatever ends
    // next sees csCancelled and calls CancelBatch.
    if (!m_active || m_state != csConverting)
        return;
    m_state = csCancelled;
    if (m_analysis) {
        *m_analysisCancel = true; // its end cancels the batch
    } else if (m_run) {
        // The terminated run still emits finished, and its handler does the cancelling.
        m_run->Terminate();
    } else if (m_probe) {
        // A probe has no handler that would see the cancel, so it is dropped here, the partial
        // output removed and CancelBatch queued. With nothing running, NextItem's loop finds
        // csCancelled itself.
        m_probe->disconnect(this);
        m_probe->deleteLater();
        m_probe = nullptr;
        RemovePartial();
        QMetaObject::invokeMethod(this, &TBatchDriver::CancelBatch, Qt::QueuedConnection);
    }
}

// Ends the batch at once, without a message and without waiting for any handler; every object is
// disconnected first so that none of them calls back afterwards.
void TBatchDriver::Abort()
{
    if (!m_active)
        return;
    m_state = csCancelled;
    if (m_run) {
        m_run->disconnect(this);
        m_run->Terminate(); // killed now; the object goes once control is back in the event loop
        m_run->deleteLater();
        m_run = nullptr;
    }
    if (m_probe) {
        m_probe->disconnect(this);
        m_probe->deleteLater();
        m_probe = nullptr;
    }
    // Only an item whose work has begun (a phase is set) and which has no status yet is marked
    // cancelled and has its log closed.
    if (m_index >= 0 && m_index < m_summary.Jobs.size() && Job().Status == TJobStatus::NotStarted &&
        m_phase != TPhase::None) {
        Job().Status = TJobStatus::Cancelled;
        Job().Reason = tr("the program was closed during the conversion");
        CloseJobLog();
    }
    // The analysis thread is not waited for: it is only told to stop and cut off, and its own
    // finished connection deletes it.
    if (m_analysis) {
        *m_analysisCancel = true;
        m_analysis->disconnect(this);
    }
    timerTime.stop();
    DeleteIntermediate();
    RemovePartial();
    Finish(TBatchOutcome::Aborted);
}

// A snapshot of the progress figures each tool run is given when it is made; later changes to
// these members do not reach that run.
TStageContext TBatchDriver::Context() const
{
    TStageContext c;
    c.ItemSeconds = m_itemSeconds;
    c.ItemFrames = m_itemFrames;
    c.TotalSeconds = m_totalSeconds;
    c.DoneSeconds = m_doneSeconds;
    c.FrameRate = m_request.FrameRate;
    return c;
}

void TBatchDriver::NextItem()
{
    if (!m_active)
        return;
    // The loop only goes round for an item skipped without running a tool; every other path
    // returns after starting or queueing something.
    while (true) {
        if (m_state == csCancelled) {
            CancelBatch();
            return;
        }
        ++m_index;
        if (m_index >= m_request.Items.size()) {
            EndBatch();
            return;
        }
        const TBatchItem &current = m_request.Items.at(m_index);
        const TaskItem &item = current.Item;
        // When the span cannot be planned, m_spanOk stays false: the refusal checks skip the span
        // tests and StartDirect fails the item.
        m_spanOk = PlanItemSpan(item, current.Title, m_span, m_request.FrameRate);
        m_itemSeconds = item.TrimEnd - item.TrimStart;
        // 90.5 s at 25 fps is 2262.5 frames, which RoundHalfEven makes 2262.
        m_itemFrames = RoundHalfEven(m_itemSeconds * m_request.FrameRate);
        TProgressFigures start;
        start.CurrentPercent = 0;
        start.FrameText = QStringLiteral("0 / ") + QString::number(m_itemFrames);
        m_view.ShowProgress(start);

        m_outputPath = OutputPathFor(m_outputFolder, m_request.NameTemplate, m_request.VolumeName, current,
                                     m_request.OutputExtension, m_request.NameDate, m_request.FirstEpisode);
        // m_wantedPath keeps the planned name while m_outputPath may become a renamed one;
        // PlaceOutput builds every further name from m_wantedPath.
        m_wantedPath = m_outputPath;
        m_toolLines.clear();
        m_partialPath.clear();
        m_pictureAspect.clear();
        m_picture = TPictureFilters();
        // A refusal fails the item as Refused, and FailItem queues the next NextItem, so this call
        // returns.
        const QString refusal = RefusalBeforeStart();
        if (!refusal.isEmpty()) {
            FailItem(refusal, TJobStatus::Refused);
            return;
        }
        // The run folder is kept from item to item while the work folder stays the same.
        const QString noRunFolder = PrepareRunFolder();
        if (!noRunFolder.isEmpty()) {
            FailItem(noRunFolder);
            return;
        }
        m_mayReplace = m_request.Overwrite == TOverwriteMode::Overwrite;
        if (QFileInfo::exists(m_outputPath)) {
            if (m_request.Overwrite == TOverwriteMode::Ask) {
                // While the question is open, Stop or Abort can run, so both are checked again
                // after it returns.
                const bool overwrite = m_view.AskYesNo(
                    tr("The output file %1 already exists.\nClick \"Yes\" to overwrite it. Click \"No\" to "
                       "skip this file")
                        .arg(QFileInfo(m_outputPath).fileName()),
                    tr("Output File Exists"));
                if (!m_active)
                    return; // the window closed while the question was open
                if (m_state == csCancelled) {
                    CancelBatch(); // Stop (or Ctrl-C) while the question was open
                    return;
                }
                if (!overwrite) {
                    // A skipped item still counts its two stages of progress, so the total reaches
                    // its end.
                    m_doneSeconds += 2 * m_itemSeconds;
                    ++m_summary.Skipped;
                    Job().Status = TJobStatus::Skipped;
                    Job().Reason = tr("the output file exists and was kept");
                    continue;
                }
                m_mayReplace = true;
            } else if (m_request.Overwrite == TOverwriteMode::Rename) {
                // The stamped name is chosen now, and the question is not asked; m_wantedPath
                // keeps the name it came from.
                m_outputPath = RenamedPath(m_outputPath, m_request.OutputExtension, m_now());
            }
        }
        // Checked after any renaming, since the stamp lengthens the name; the limit counts UTF-8
        // bytes, not characters.
        if (QFileInfo(m_outputPath).fileName().toUtf8().size() > 255) {
            FailItem(tr("the output file name is longer than the 255 bytes a file name may have"),
                     TJobStatus::Refused);
            return;
        }
        // The partial output lies in the output folder itself, so the final PlaceFile is a rename
        // within one folder.
        m_partialPath = PartialPath(m_outputFolder, m_index, m_request.OutputExtension);
        // The log is optional: when it cannot be opened, the item converts without one.
        if (m_log.Open(m_request.LogFolder, m_outputPath)) {
            Job().Log = m_log.Path();
            // A folder whose name is not UTF-8 by its name, and the link it is read through.
            const QString disc = DisplayPath(m_request.VideoTsPath);
            m_log.Note(QStringLiteral("item %1 of %2 from %3, %4 road, profile %5")
                           .arg(m_index + 1)
                           .arg(m_request.Items.size())
                           .arg(disc == m_request.VideoTsPath ? disc
                                                              : disc + QStringLiteral(" (read through ") +
                                                                    m_request.VideoTsPath + QLatin1Char(')'),
                                m_request.Road == TRoad::Direct ? QStringLiteral("direct")
                                                                : QStringLiteral("two-stage"),
                                m_request.ProfilePath));
        }
        Q_EMIT itemStarted(m_index, m_outputPath);
        // StartRoad decides between analysis, the direct road and the two-stage road.
        StartRoad();
        return;
    }
}

void TBatchDriver::StartPreliminary()
{
    // The preliminary run gets the title and the disc path, and runs in the run folder.
    const TBatchItem &b = m_request.Items.at(m_index);
    EnterPhase(TPhase::Preliminary);
    auto *run = new TPreliminaryRun(m_request.FirstStageTool,
                                    BuildPreliminaryArguments(b.Title, m_request.VideoTsPath), this);
    run->SetWorkingDirectory(m_runDir); // a stray relative temp.avi lands where it is cleaned up
    run->SetSilenceTimeout(m_request.SilenceTimeoutMs);
    m_run = run;
    m_log.Command(QStringLiteral("preliminary run"), run->Program(), run->Arguments());
    run->SetLog(m_log.Device());
    connect(run, &TToolRun::finished, this, [this](const TRunResult &r) {
        m_log.Note(QStringLiteral("preliminary run ended") +
                   (r.Detail.isEmpty() ? QString() : QStringLiteral(": ") + r.Detail));
        // A launch failure is reported, but the handler still goes on to OnPreliminaryFinished, so
        // the first stage is tried whatever this run's outcome.
        if (r.Outcome == TRunOutcome::LaunchFailed)
            m_view.ShowMessage(tr("Error. Please re-install %1").arg(m_request.ProductName), QString(),
                               TMessageKind::Plain);
        OnPreliminaryFinished();
    });
    run->Start();
}

// Called only from the preliminary run's finished handler; the run is dropped before anything else
// so a new one can take m_run.
void TBatchDriver::OnPreliminaryFinished()
{
    DropRun();
    if (!m_active)
        return;
    if (m_state == csCancelled) {
        CancelBatch();
        return;
    }
    StartFirstStage();
}

// The checks run in this order, and the first that fails gives the refusal; empty means the item
// may start.
QString TBatchDriver::RefusalBeforeStart()
{
    // A span of zero or negative length is empty; it is only tested when the span could be
    // planned.
    if (m_spanOk && m_span.Length() <= 0)
        return tr("the item is empty: it starts where it ends (%1)").arg(FormatSeconds(m_span.Start));
    if (!IsWritableFolder(m_outputFolder))
        return tr("the output folder %1 cannot be written to").arg(m_outputFolder);
    // A work folder that has disappeared is replaced by the default one under the program folder,
    // and listeners are told of the replacement.
    if (!QFileInfo(m_workDir).isDir()) {
        // Kept for the later items and batches until the preferences set it again.
        m_workDir = DefaultWorkDir(m_request.ProgramDir);
        Q_EMIT workDirReplaced(m_workDir);
    }
    if (!IsWritableFolder(m_workDir))
        return tr("the work folder %1 cannot be written to").arg(m_workDir);
    // The room test is made only for the two-stage road.
    if (m_spanOk && !TakesDirectRoad(m_request, m_index)) { // the direct road writes no intermediate file
        const qint64 needed = WorkRoomNeeded(m_span.FirstStageLength(), m_mencSettings.VideoBitrate);
        // A FreeBytes function in the request takes the place of the storage query.
        const qint64 free =
            m_request.FreeBytes ? m_request.FreeBytes(m_workDir) : QStorageInfo(m_workDir).bytesAvailable();
        // A negative free figure means unknown and passes. With 100 MB free and 167,994,304 bytes
        // needed, the refusal reads "has 100.0 MB free, and the item needs about 160.2 MB".
        if (free >= 0 && free < needed)
            return tr("the work folder %1 has %2 MB free, and the item needs about %3 MB")
                .arg(m_workDir)
                .arg(double(free) / (1024 * 1024), 0, 'f', 1)
                .arg(double(needed) / (1024 * 1024), 0, 'f', 1);
    }
    return QString();
}

// The converter options are built again here, since ChoosePicture needs them to decide the
// filters.
void TBatchDriver::StartFirstStage()
{
    const TBatchItem &b = m_request.Items.at(m_index);
    const TBuildResult converter = BuildConverterOptions(m_request.ProfilePath, m_request.GridText);
    if (!converter.Ok()) {
        FailItem(converter.Error);
        return;
    }
    // The second stage filters the picture; the first keeps what it needs.
    m_picture = ChoosePicture(converter.Text);
    const QString encoderOptions = FirstStagePictureOptions(m_encoderOptions, PictureFacts(), m_picture);
    const TBuildResult args =
        BuildFirstStageArguments(b.Item, b.Title, encoderOptions, m_runDir, m_request.VideoTsPath,
                                 m_mencSettings, m_request.FrameRate);
    if (!args.Ok()) {
        FailItem(args.Error);
        return;
    }
    EnterPhase(TPhase::FirstStage);
    TStageContext context = Context();
    context.StageSeconds = m_span.FirstStageLength(); // mencoder counts from the chapter it starts at
    auto *run = new TFirstStageRun(m_request.FirstStageTool, args.Arguments, context, this);
    // For the hint, an Auto choice under a profile that leaves the scan counts as LeaveAsIs.
    StartRun(run, &TBatchDriver::OnFirstStageFinished,
             ConvertingHint(m_request.VolumeName, b.Item, m_request.OutputExtension, m_request.NameTemplate,
                            m_outputPath) +
                 TwoStagePictureHint(PictureFacts(),
                                     b.Item.PictureChoice == TPictureChoice::Auto && m_effects.LeavesScan
                                         ? TPictureChoice::LeaveAsIs
                                         : b.Item.PictureChoice));
}

// Called only from the first stage's finished signal; the run is dropped first so m_run is free
// again.
void TBatchDriver::OnFirstStageFinished(const TRunResult &result)
{
    DropRun();
    if (!m_active)
        return;
    if (m_state == csCancelled) {
        CancelBatch();
        return;
    }
    switch (result.Outcome) {
    // A tool that cannot start ends the whole batch through EndAfterLaunchFailure instead of
    // moving to the next item.
    case TRunOutcome::LaunchFailed:
        m_view.ShowMessage(tr("Error. Please re-install %1").arg(m_request.ProductName), QString(),
                           TMessageKind::Plain);
        Job().Status = TJobStatus::Failed;
        Job().Reason = QStringLiteral("the first stage ") + result.Detail;
        CloseJobLog();
        EndAfterLaunchFailure();
        return;
    case TRunOutcome::Failed:
    case TRunOutcome::Cancelled:
        m_toolLines = result.LastLines;
        // An encrypted disc is named in place of the tool's own words. Any other cause is looked
        // for in terms of the work folder, where the first stage writes.
        FailItem(VobsAreEncrypted(m_request.VideoTsPath)
                     ? EncryptedDiscMessage()
                     : StageFailure(QStringLiteral("the first stage "), result, m_workDir));
        return;
    case TRunOutcome::Finished:
        break;
    }
    // The tool may exit well and still write nothing; an intermediate file that is missing or
    // empty fails the item.
    if (!IsNonEmptyFile(IntermediateFilePath(m_runDir))) {
        FailItem(tr("the first stage wrote no intermediate file"));
        return;
    }
    StartSecondStage();
}

// Starts any tool run in the run folder, with the request's silence timeout and progress interval,
// and routes its signals to this driver.
void TBatchDriver::StartRun(TToolRun *run, void (TBatchDriver::*finished)(const TRunResult &),
                            const QString &hint)
{
    run->SetWorkingDirectory(m_runDir);
    run->SetSilenceTimeout(m_request.SilenceTimeoutMs);
    run->SetProgressInterval(m_request.ProgressIntervalMs);
    m_run = run;
    // The names are read in the same order as EnterPhase's, so the first stage, second stage and
    // direct phases are logged as "first stage", "second stage" and "conversion".
    static const char *const Names[] = {"", "", "first stage", "second stage", "conversion", ""};
    const QString stage = QLatin1String(Names[int(m_phase)]);
    m_log.Command(stage, run->Program(), run->Arguments());
    run->SetLog(m_log.Device());
    // This logging slot is connected before `finished`, and Qt calls slots in the order they were
    // connected, so the note is written before the handler runs.
    connect(run, &TToolRun::finished, this, [this, stage](const TRunResult &r) {
        m_log.Note(stage + QStringLiteral(" ended") +
                   (r.Detail.isEmpty() ? QString() : QStringLiteral(": ") + r.Detail));
    });
    if (!hint.isEmpty())
        connect(run, &TToolRun::started, this, [this, hint] { m_view.ShowHint(hint); });
    connect(run, &TToolRun::progressChanged, this, &TBatchDriver::OnProgress);
    connect(run, &TToolRun::finished, this, finished);
    run->Start();
}

// Runs the converter on the intermediate file, with the picture filters joined to the profile's.
void TBatchDriver::StartSecondStage()
{
    const TBuildResult options = BuildConverterOptions(m_request.ProfilePath, m_request.GridText);
    if (!options.Ok()) {
        FailItem(options.Error);
        return;
    }
    const TBatchItem &b = m_request.Items.at(m_index);
    // A whole title carries its chapter marks, as on the direct road.
    if (!WriteChapterMarks(m_workDir,
                           PlanDirectRead(b.Item, b.Title, m_span).WholeTitle ? b.Title : TaskItem(),
                           m_chapterFile)) {
        FailItem(tr("the chapter marks could not be written to %1").arg(m_chapterFile));
        return;
    }
    // The picture's filters first, then the profile's own, in one chain.
    QString converterOptions = options.Text;
    // With profile "-vf scale=640:-2 -c:v libx264", ScanFilter "yadif" and a crop filter, every
    // -vf or -filter:v pair is taken out. The switches become "-c:v libx264 -vf
    // yadif,crop=…,scale=640:-2": the picture filters first, then each profile filter in its
    // order.
    if (!m_picture.IsEmpty()) {
        QStringList switches = SplitArguments(options.Text);
        QStringList chain{m_picture.ScanFilter, m_picture.CropFilter};
        for (int i = 0; i + 1 < switches.size();) {
            if (switches.at(i) == QLatin1String("-vf") || switches.at(i) == QLatin1String("-filter:v")) {
                chain << switches.at(i + 1);
                switches.remove(i, 2);
            } else {
                ++i;
            }
        }
        // A picture with no scan filter or no crop filter leaves an empty entry, which would put a
        // stray comma in the chain.
        chain.removeAll(QString());
        switches << QStringLiteral("-vf") << chain.join(QLatin1Char(','));
        converterOptions = CommandText(switches);
    }
    // The crop's own display aspect wins when a crop was chosen; otherwise the two-stage aspect is
    // derived from the title and the profile.
    const QString aspect = m_pictureAspect.isEmpty()
                               ? TwoStageAspect(b.Title.AspectRatio, m_effects, m_mencSettings)
                               : m_pictureAspect;
    const TBuildResult args =
        BuildSecondStageArguments(converterOptions, m_runDir, m_partialPath, m_span, aspect, m_chapterFile);
    if (!args.Ok()) {
        FailItem(args.Error);
        return;
    }
    // The one track's language and name, and the file's title, as on the direct road.
    QStringList arguments = args.Arguments;
    // The output path is the last argument. The metadata is put before it, since the converter
    // applies options to the output named after them.
    const QString output = arguments.takeLast();
    arguments << QStringLiteral("-metadata")
              << QStringLiteral("title=") + OutputTitle(m_request.VolumeName, b.Item, b.Title);
    if (!m_effects.AudioDisabled)
        arguments << OneTrackMetadata(b.Item, b.Title);
    arguments << output;
    RemovePartial(); // a file left by a run that was killed hard is not this item's output
    EnterPhase(TPhase::SecondStage);
    auto *run = new TSecondStageRun(m_request.SecondStageTool, arguments, Context(), this);
    StartRun(run, &TBatchDriver::OnSecondStageFinished);
}

// Fails the item on any missing piece before a file is touched; otherwise it starts the reader
// piped into the converter.
void TBatchDriver::StartDirect()
{
    const TBatchItem &b = m_request.Items.at(m_index);
    if (!m_spanOk) {
        FailItem(tr("the item has no valid span (start \"%1\", end \"%2\")")
                     .arg(b.Item.TrimStartText, b.Item.TrimEndText));
        return;
    }
    if (m_request.ReaderProgram.isEmpty()) {
        FailItem(tr("the disc reader of the direct road is not known"));
        return;
    }
    const TBuildResult options = BuildConverterOptions(m_request.ProfilePath, m_request.GridText);
    if (!options.Ok()) {
        FailItem(options.Error);
        return;
    }
    const TDirectRead read = PlanDirectRead(b.Item, b.Title, m_span);
    TDirectArguments direct;
    direct.ConverterOptions = options.Text;
    direct.OutputPath = m_partialPath;
    direct.OutputExtension = m_request.OutputExtension;
    direct.DisplayAspect = SecondStageAspect(b.Title.AspectRatio, m_effects);
    direct.Effects = m_effects;
    direct.Picture = ChoosePicture(options.Text);
    // A chosen crop brings its own display aspect, which replaces the one from the title.
    if (!direct.Picture.CropFilter.isEmpty())
        direct.DisplayAspect = direct.Picture.DisplayAspect;
    direct.FileTitle = OutputTitle(m_request.VolumeName, b.Item, b.Title);
    // Here the chapter file goes into the run folder.
    if (!WriteChapterMarks(m_runDir, read.WholeTitle ? b.Title : TaskItem(), m_chapterFile)) {
        FailItem(tr("the chapter marks could not be written to %1").arg(m_chapterFile));
        return;
    }
    direct.ChapterFile = m_chapterFile;
    const TArgumentList args = BuildDirectArguments(b.Item, b.Title, read, direct);
    if (!args.Ok()) {
        FailItem(args.Error);
        return;
    }
    // Removed before the run, as on the two-stage road, so that a file left behind is never taken
    // for this item's output.
    RemovePartial();
    EnterPhase(TPhase::Direct);
    const QStringList readerArguments = BuildReaderArguments(m_request.VideoTsPath, b.Item, b.Title, read);
    m_log.Command(QStringLiteral("disc reader"), m_request.ReaderProgram, readerArguments);
    if (!m_chapterFile.isEmpty())
        m_log.Note(QStringLiteral("chapter marks:\n") + ChapterMetadata(b.Title));
    auto *run = new TDirectRun(m_request.ReaderProgram, readerArguments, m_request.SecondStageTool,
                               args.Arguments, Context(), this);
    QString hint = ConvertingHint(m_request.VolumeName, b.Item, m_request.OutputExtension,
                                  m_request.NameTemplate, m_outputPath);
    // When the batch is two-stage and only this item takes the direct road, the hint tells the
    // user why.
    const QString reason = DirectRoadReasonAt(m_request, m_index);
    if (!reason.isEmpty())
        hint += QLatin1Char('\n') + tr("Direct road, one encode from the disc: %1.").arg(reason);
    StartRun(run, &TBatchDriver::OnSecondStageFinished, hint);
}

// Title 3 with a span from 0 to 1800.5 gives "3:0:1800.5"; items with the same title and span
// share one analysis in m_pictures.
QString TBatchDriver::PictureKey() const
{
    const TBatchItem &b = m_request.Items.at(m_index);
    return QStringLiteral("%1:%2:%3").arg(b.Title.Number).arg(m_span.Start).arg(m_span.End);
}

// Runs twice when an analysis is needed: first it starts StartPictureAnalysis, whose end calls it
// again, and by then m_pictures holds the key.
void TBatchDriver::StartRoad()
{
    const bool direct = TakesDirectRoad(m_request, m_index);
    const TBatchItem &b = m_request.Items.at(m_index);
    const TBuildResult options = BuildConverterOptions(m_request.ProfilePath, m_request.GridText);
    // The two-stage road always looks: a film stored with soft pulldown must
    // be read at its own rate there, whatever is chosen for the picture.
    const bool asksAnalysis = !direct || b.Item.PictureChoice == TPictureChoice::Auto ||
                              b.Item.PictureChoice == TPictureChoice::RemovePulldown ||
                              b.Item.CropChoice.Mode == TCropChoice::Auto;
    // A picture copied as it is on the disc takes no filter: nothing to analyse.
    const bool copiesPicture = options.Ok() && CopiesVideo(SplitArguments(options.Text));
    // Every condition must hold for an analysis; a title that carries its own analysis, or a key
    // already analysed, goes straight to its road.
    if (m_spanOk && options.Ok() && asksAnalysis && !m_effects.VideoDisabled && !copiesPicture &&
        !m_request.ReaderProgram.isEmpty() && !b.Title.Picture.Analysed &&
        !m_pictures.contains(PictureKey())) {
        StartPictureAnalysis();
        return;
    }
    if (direct)
        StartDirect();
    else
        StartPreliminary();
}

// The title's own analysis is preferred to the cached one; a key not in m_pictures gives default
// facts.
TPictureFacts TBatchDriver::PictureFacts() const
{
    const TBatchItem &b = m_request.Items.at(m_index);
    TPictureFacts facts = b.Title.Picture.Analysed ? b.Title.Picture : m_pictures.value(PictureKey());
    if (facts.Width <= 0) { // a custom crop needs the frame's size even without an analysis
        // A size such as "720x576" gives 720 and 576; any other form gives 0 for both.
        const QStringList size = b.Title.PictureSize.split(QLatin1Char('x'));
        facts.Width = size.size() == 2 ? size.at(0).toInt() : 0;
        facts.Height = size.size() == 2 ? size.at(1).toInt() : 0;
    }
    return facts;
}

// Decides the picture filters for the converter options; it also resets m_pictureAspect and sets
// it again when a crop is chosen.
TPictureFilters TBatchDriver::ChoosePicture(const QString &converterOptions)
{
    m_pictureAspect.clear();
    const QStringList switches = SplitArguments(converterOptions);
    if (CopiesVideo(switches))
        return TPictureFilters();
    const TBatchItem &b = m_request.Items.at(m_index);
    QString profileFilter;
    bool keepsRate = true;
    // The -vf and -filter:v values are joined into one text for ChoosePictureFilters; any -r with
    // a value means the profile sets its own frame rate.
    for (int i = 0; i + 1 < switches.size(); ++i) {
        if (switches.at(i) == QLatin1String("-vf") || switches.at(i) == QLatin1String("-filter:v"))
            profileFilter += switches.at(i + 1);
        if (switches.at(i) == QLatin1String("-r") && !switches.at(i + 1).isEmpty())
            keepsRate = false;
    }
    const TPictureFilters picture =
        ChoosePictureFilters(PictureFacts(), b.Item.PictureChoice, b.Item.CropChoice, m_effects,
                             profileFilter, keepsRate, b.Title.AspectRatio);
    if (!picture.CropFilter.isEmpty())
        m_pictureAspect = picture.DisplayAspect;
    if (!picture.Note.isEmpty())
        m_log.Note(QStringLiteral("picture: ") + picture.Note);
    return picture;
}

// Analyses the item's picture on a thread of its own; whatever the outcome, its end brings the
// batch back to StartRoad.
void TBatchDriver::StartPictureAnalysis()
{
    const TBatchItem &b = m_request.Items.at(m_index);
    const QString key = PictureKey();
    TAnalysisTools tools;
    tools.Reader = m_request.ReaderProgram;
    tools.Ffmpeg = m_request.SecondStageTool;
    const QString videoTs = m_request.VideoTsPath;
    const TaskItem title = b.Title;
    // AngleIndex counts from 0 and the reader from 1, clamped to the title's angles: index 3 of a
    // 2-angle title reads angle 2, and a title reporting 0 angles reads angle 1.
    const int angle = std::clamp(b.Item.AngleIndex + 1, 1, std::max(1, b.Title.AngleCount));
    const double start = m_span.Start, end = m_span.End;
    // The cancel flag and the result live in shared pointers copied into the thread's lambda, so
    // they outlive both the lambda and this driver.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    auto facts = std::make_shared<TPictureFacts>();
    m_analysisCancel = cancel;
    EnterPhase(TPhase::Analysing);
    // The lambda captures copies of the request's values, so the thread never reads this driver's
    // members.
    QThread *thread = QThread::create(
        [=] { *facts = AnalysePicture(tools, videoTs, title, angle, start, end, cancel.get()); });
    m_analysis = thread;
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Connected with this driver as context, so the handler runs on the driver's thread once the
    // thread ends.
    connect(thread, &QThread::finished, this, [this, facts, key] {
        m_analysis = nullptr;
        m_phase = TPhase::None;
        if (!m_active)
            return;
        if (m_state == csCancelled) {
            CancelBatch();
            return;
        }
        // An analysis that could not be made leaves the picture as it is.
        m_pictures.insert(key, *facts);
        m_log.Note(QStringLiteral("picture analysis: ") +
                   (facts->Analysed ? PictureSummary(*facts) : facts->Error));
        StartRoad();
    });
    thread->start();
    m_view.ShowHint(tr("Analysing the picture of %1 ...").arg(b.Item.DisplayName));
}

// Ends both the second stage and the direct conversion.
void TBatchDriver::OnSecondStageFinished(const TRunResult &result)
{
    // Read before DropRun, since the road decides the stage's wording.
    const bool direct = m_phase == TPhase::Direct;
    const QString stage = direct ? QStringLiteral("the conversion ") : QStringLiteral("the second stage ");
    DropRun();
    DeleteChapterFile();
    if (!m_active)
        return;
    // Unlike the first stage, a launch failure here fails only this item.
    if (result.Outcome == TRunOutcome::LaunchFailed)
        m_view.ShowMessage(tr("Error"), QString(), TMessageKind::Plain);
    if (m_state == csCancelled) {
        RemovePartial();
        CancelBatch();
        return;
    }
    if (result.Outcome != TRunOutcome::Finished) {
        // A partial output from a failed or cancelled conversion is never kept.
        RemovePartial();
        // The disc reader of the direct road fails on an encrypted disc without libdvdcss.
        m_toolLines = result.LastLines;
        FailItem(direct && VobsAreEncrypted(m_request.VideoTsPath)
                     ? EncryptedDiscMessage()
                     : StageFailure(stage, result, m_request.OutputFolder));
        return;
    }
    // The item's end is shown only when it came: never after a Stop or a failure.
    TProgressFigures full;
    full.CurrentPercent = 100;
    full.FrameText = QString::number(m_itemFrames) + QStringLiteral(" / ") + QString::number(m_itemFrames);
    m_view.ShowProgress(full);
    // The output must exist and have bytes before the probe is run.
    if (!IsNonEmptyFile(m_partialPath)) {
        RemovePartial();
        FailItem(stage + QStringLiteral("wrote no output file"));
        return;
    }
    // The probe reads the partial output; OnChecked gets what it found.
    EnterPhase(TPhase::Checking);
    auto *probe = new TOutputProbe(m_request.ProbeTool, this);
    m_probe = probe;
    connect(probe, &TOutputProbe::finished, this, &TBatchDriver::OnChecked);
    probe->Start(m_partialPath);
}

// Compares the probed output with what the item should be, and either places it under its name or
// fails the item.
void TBatchDriver::OnChecked(const TProbedOutput &probed)
{
    if (m_probe) {
        m_probe->disconnect(this);
        m_probe->deleteLater();
        m_probe = nullptr;
    }
    if (!m_active)
        return;
    if (m_state == csCancelled) {
        RemovePartial();
        CancelBatch();
        return;
    }
    TOutputExpectation expected;
    // The expected duration is the span's length, with video and audio expected unless the profile
    // disables them.
    expected.Seconds = m_span.Length();
    expected.Video = !m_effects.VideoDisabled;
    expected.Audio = !m_effects.AudioDisabled;
    const QString &titleAspect = m_request.Items.at(m_index).Title.AspectRatio;
    // The expected aspect is chosen in the same way the road chose it: the crop's aspect first,
    // then the two-stage or the direct road's aspect.
    expected.Aspect = !m_pictureAspect.isEmpty() ? m_pictureAspect
                      : !TakesDirectRoad(m_request, m_index)
                          ? TwoStageAspect(titleAspect, m_effects, m_mencSettings)
                          : SecondStageAspect(titleAspect, m_effects);
    const QString problem = CheckOutput(probed, expected);
    if (problem.isEmpty()) {
        // m_mayReplace is true only under the Overwrite mode or after the user agreed to
        // overwrite.
        const QString why = PlaceOutput(m_mayReplace);
        if (!why.isEmpty()) {
            RemovePartial();
            FailItem(tr("the converted file could not be given its name: %1").arg(why));
            return;
        }
        ++m_summary.Converted;
        m_summary.OutputFiles.append(m_outputPath);
        Job().Status = TJobStatus::Converted;
        Job().Output = m_outputPath;
        CloseJobLog();
        ItemDone();
        return;
    }
    // A file that failed its check may still be of use: it is kept, under
    // its own name when that is free, never in place of an older file.
    if (!PlaceOutput(false).isEmpty())
        RemovePartial();
    FailItem(problem);
}

// Gives the partial output its final name. On success it clears m_partialPath so that a later
// RemovePartial cannot delete the placed file, and it leaves m_outputPath holding the name
// actually taken.
QString TBatchDriver::PlaceOutput(bool replace)
{
    // Another run may take a name between the check and the move: a name
    // is only ever taken where none is, and the next free one tried then.
    QString target = m_outputPath;
    // Each Exists asks RenamedPath for a new stamped name from m_wantedPath; after 100 taken names
    // it gives up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int error = 0;
        switch (PlaceFile(m_partialPath, target, replace, &error)) {
        case TPlaceResult::Placed:
            m_partialPath.clear();
            m_outputPath = target;
            return QString();
        case TPlaceResult::Exists:
            target = RenamedPath(m_wantedPath, m_request.OutputExtension, m_now());
            break;
        // The errno text from PlaceFile is returned as the reason, and the partial output stays
        // where it is.
        case TPlaceResult::Failed:
            return QString::fromLocal8Bit(std::strerror(error));
        }
    }
    return tr("no free name was found beside %1").arg(QFileInfo(m_outputPath).fileName());
}

// Gives the item a run folder inside the work folder, or a message saying why none can be made.
QString TBatchDriver::PrepareRunFolder()
{
    const QString workDir = QDir(m_workDir).absolutePath();
    // The current run folder is kept while it exists and its parent is still the work folder.
    if (!m_runDir.isEmpty() && QFileInfo(m_runDir).absolutePath() == workDir && QFileInfo(m_runDir).isDir())
        return QString();
    RemoveRunFolder();
    // What runs killed before this one left in the folders is not theirs any more.
    RemoveLeftovers(workDir);
    RemoveLeftovers(m_outputFolder);
    QString error;
    m_runDir = MakeRunFolder(workDir, &error);
    if (m_runDir.isEmpty())
        return tr("no folder for the work files could be made in the work folder %1 (%2)")
            .arg(workDir, error);
    return QString();
}

// Removes the whole run folder with whatever the tools left in it.
void TBatchDriver::RemoveRunFolder()
{
    if (!m_runDir.isEmpty())
        QDir(m_runDir).removeRecursively();
    m_runDir.clear();
}

// Removes the file but keeps the path, so a later call finds nothing and does nothing.
void TBatchDriver::RemovePartial()
{
    if (!m_partialPath.isEmpty() && QFileInfo::exists(m_partialPath))
        QFile::remove(m_partialPath);
}

// Records the item's failure in the summary and its job, closes its log and moves on to the next
// item through ItemDone.
void TBatchDriver::FailItem(const QString &reason, TJobStatus status)
{
    m_summary.Failures.append({QFileInfo(m_outputPath).fileName(), reason});
    Job().Status = status;
    Job().Reason = reason;
    Job().ToolLines = m_toolLines;
    // A file kept after a failed check has its own name; else the one planned.
    Job().Output = m_outputPath;
    CloseJobLog();
    ItemDone();
}

// The log's last line gives the job's status, reason and output; a log that never opened is left
// alone.
void TBatchDriver::CloseJobLog()
{
    if (!m_log.IsOpen())
        return;
    const TJobResult &job = Job();
    m_log.Note(QStringLiteral("result: ") + JobStatusName(job.Status) +
               (job.Reason.isEmpty() ? QString() : QStringLiteral(": ") + job.Reason) +
               QStringLiteral("; output ") + job.Output);
    m_log.Close();
}

// The view is told of the stage by a short name read in the phase's order.
void TBatchDriver::EnterPhase(TPhase phase)
{
    m_phase = phase;
    static const char *const Names[] = {"", "preliminary", "first", "second", "direct", "check", "analysis"};
    m_view.StageStarted(QLatin1String(Names[int(phase)]));
}

// NextItem is queued, so the finishing handler returns first and the stack does not grow with the
// number of items.
void TBatchDriver::ItemDone()
{
    m_phase = TPhase::None;
    m_doneSeconds += 2 * m_itemSeconds;
    QMetaObject::invokeMethod(this, &TBatchDriver::NextItem, Qt::QueuedConnection);
}

void TBatchDriver::EndBatch()
{
    // TotalPercent 100 fills the total bar and is kept for the clock; the other figures keep their
    // defaults.
    TProgressFigures full;
    full.TotalPercent = 100;
    OnProgress(full);
    DeleteIntermediate();
    timerTime.stop();
    m_view.HideHint();
    // Failed when any item failed, refused or could not be placed; skipped items do not count as
    // failures.
    const TBatchOutcome outcome =
        m_summary.Failures.isEmpty() ? TBatchOutcome::Completed : TBatchOutcome::Failed;
    m_state = csIdle;
    m_summary.Outcome = outcome;
    // ReportEnd is handed to Complete as a callback, so it runs only when the program stays open.
    Complete(m_view, m_power, this, CompletionChoicesOf(m_request), m_summary, {m_request.OutputFolder},
             [this] { ReportEnd(); });
    Finish(outcome);
}

void TBatchDriver::ReportEnd()
{
    // A run that skipped every item and failed none says that nothing was converted instead of
    // reporting success.
    if (m_summary.Failures.isEmpty() && m_summary.Converted == 0 && m_summary.Skipped > 0) {
        // Only skipped items: no success to report.
        m_view.ShowMessage(tr("Nothing was converted: the output file of every item exists and was kept."),
                           tr("Complete"), TMessageKind::Information);
    } else if (m_summary.Failures.isEmpty() && m_summary.Skipped > 0) {
        m_view.ShowMessage(tr("The conversion is completed: %1 converted, %2 skipped (their output files "
                              "exist and were kept).")
                               .arg(m_summary.Converted)
                               .arg(m_summary.Skipped),
                           tr("Complete"), TMessageKind::Information);
    } else if (m_summary.Failures.isEmpty()) {
        m_view.ShowMessage(tr("The conversion is completed successfully."), tr("Complete"),
                           TMessageKind::Information);
    } else {
        // Each failure gets its own line: the output file's name and the reason.
        QString text = tr("The conversion is completed, but these items failed:");
        for (const TItemFailure &f : m_summary.Failures)
            text += QLatin1Char('\n') + f.FileName + QStringLiteral(": ") + f.Reason;
        m_view.ShowMessage(text, tr("Complete"), TMessageKind::Warning);
    }
}

// Copies the request's choices for what happens when the batch ends.
TCompletionChoices CompletionChoicesOf(const TBatchRequest &request)
{
    TCompletionChoices choices;
    choices.OpenFolder = request.OpenFolderWhenDone;
    choices.Exit = request.ExitWhenDone;
    choices.TurnOff = request.TurnOffWhenDone;
    choices.Command = request.CommandWhenDone;
    return choices;
}

void TBatchDriver::Complete(TBatchView &view, TPowerControl &power, QObject *owner,
                            const TCompletionChoices &choices, const TBatchSummary &summary,
                            const QStringList &folders, const std::function<void()> &report)
{
    // TurnOffChecked decides whether to turn off now; the view is told of the ending before the
    // command, the power-off or the close.
    const bool turnOff = view.TurnOffChecked(choices.TurnOff);
    view.BatchEnding(summary, turnOff || choices.Exit);
    // Before the computer goes off or the program closes: the command outlives the program.
    if (!choices.Command.trimmed().isEmpty()) {
        // The command is owned by `owner`, but its finished slot holds `view` by reference, so the
        // view must live as long as the command.
        auto *command = new TCompletionCommand(choices.Command, folders.value(0), summary.Converted,
                                               int(summary.Failures.size()), owner);
        command->SetOutputFolders(folders);
        QObject::connect(command, &TCompletionCommand::finished, owner,
                         [&view, command](const QString &problem) {
                             command->deleteLater();
                             if (!problem.isEmpty())
                                 view.ShowCommandProblem(problem);
                         });
        command->Start();
    }
    // When the computer goes off or the program closes, no report is shown and no folder is
    // opened.
    if (turnOff) {
        view.ShowHint(tr("Conversion is completed. Turning off the computer..."));
        power.PowerOff();
        view.CloseProgram();
    } else if (choices.Exit) {
        view.CloseProgram();
    } else {
        report();
        if (choices.OpenFolder)
            for (const QString &folder : folders)
                view.OpenFolder(folder);
        view.ShowProgressPanel(false);
    }
    // Every ending choice restores the window.
    view.RestoreAfterConversion();
}

// Ends a stopped batch: the item under way is marked cancelled, and the work files and the partial
// output are removed.
void TBatchDriver::CancelBatch()
{
    if (!m_active)
        return;
    // An item that already has a status, such as one that failed just before the stop, keeps it.
    if (m_index >= 0 && m_index < m_summary.Jobs.size() &&
        m_summary.Jobs[m_index].Status == TJobStatus::NotStarted) {
        Job().Status = TJobStatus::Cancelled;
        Job().Reason = tr("the conversion was stopped");
        CloseJobLog();
    }
    timerTime.stop();
    DeleteIntermediate();
    RemovePartial();
    m_view.ShowMessage(tr("The conversion is canceled."), tr("Cancel"), TMessageKind::Information);
    m_view.ShowProgressPanel(false);
    m_view.RestoreAfterConversion();
    Finish(TBatchOutcome::Cancelled);
}

// Ends the batch after a tool could not start; the partial output is not touched, since the first
// stage writes none.
void TBatchDriver::EndAfterLaunchFailure()
{
    timerTime.stop();
    DeleteIntermediate();
    m_state = csIdle;
    m_view.ShowProgressPanel(false);
    m_view.RestoreAfterConversion();
    Finish(TBatchOutcome::LaunchFailed);
}

// Each ending passes through here last: m_active goes false first, so any late handler returns at
// once.
void TBatchDriver::Finish(TBatchOutcome outcome)
{
    m_active = false;
    m_phase = TPhase::None;
    m_summary.Outcome = outcome;
    Q_EMIT batchFinished(m_summary);
}

// The name is cleared even when the file is already gone.
void TBatchDriver::DeleteChapterFile()
{
    if (!m_chapterFile.isEmpty() && QFileInfo::exists(m_chapterFile))
        QFile::remove(m_chapterFile);
    m_chapterFile.clear();
}

// Both the chapter file and the run folder go; the partial output is handled by RemovePartial.
void TBatchDriver::DeleteIntermediate()
{
    DeleteChapterFile();
    RemoveRunFolder();
}

void TBatchDriver::timerTimeTimer()
{
    m_batchClock.Tick(m_totalPercent);
    m_view.ShowClock(m_batchClock.ElapsedText(), m_batchClock.RemainingText());
}

// A negative TotalPercent means the figure was not given, so the last known one stays for the
// clock.
void TBatchDriver::OnProgress(const TProgressFigures &figures)
{
    if (figures.TotalPercent >= 0)
        m_totalPercent = figures.TotalPercent;
    m_view.ShowProgress(figures);
}

// deleteLater rather than delete, since this is called from inside the run's own finished signal.
void TBatchDriver::DropRun()
{
    if (!m_run)
        return;
    m_run->disconnect(this);
    m_run->deleteLater();
    m_run = nullptr;
}
