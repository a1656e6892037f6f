/*
 * Keeps the batch queue as one JSON file in a folder, changed by separate processes in turn under
 * an flock on a lock file beside it. Every read and edit goes through Change: lock, read (moving a
 * damaged file aside), apply a function to a copy, and write atomically only when something
 * differs. Each job carries its whole task items, profile text and grid values, so RequestOfJob
 * can rebuild its batch request at run time. A second lock file lets one process at a time run the
 * queue, and RecoverInterruptedJobs settles jobs a dead run left Running.
 */
#include "core/conversion/JobQueue.h"

#include "base/Helpers.h"
#include "base/RunFiles.h"
#include "core/profiles/ProfileFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A file with another tag, or a version above this one, is refused as damaged; this version or a
// lower or missing one is read.
const char *const QueueFormat = "velmora-queue";
constexpr int QueueVersion = 1;

struct TStatusName
{
    TQueueStatus Status;
    const char *Name;
};

// The word written for each status; ParseStatus and QueueStatusName both go by this one table, so
// a status without a row here cannot be saved and read back.
const TStatusName StatusNames[] = {
    {TQueueStatus::Waiting, "waiting"},     {TQueueStatus::Running, "running"},
    {TQueueStatus::Converted, "converted"}, {TQueueStatus::Failed, "failed"},
    {TQueueStatus::Refused, "refused"},     {TQueueStatus::Skipped, "skipped"},
    {TQueueStatus::Cancelled, "cancelled"},
};

// An unknown word leaves status as it was and returns false, which JobFromJson treats as a damaged
// job.
bool ParseStatus(const QString &name, TQueueStatus &status)
{
    for (const TStatusName &s : StatusNames)
        if (name == QLatin1String(s.Name)) {
            status = s.Status;
            return true;
        }
    return false;
}

// Any word but these two, an empty or missing one included, reads as Ask.
TOverwriteMode OverwriteOfWord(const QString &word)
{
    if (word == QLatin1String("overwrite"))
        return TOverwriteMode::Overwrite;
    if (word == QLatin1String("rename"))
        return TOverwriteMode::Rename;
    return TOverwriteMode::Ask;
}

QJsonArray IntArray(const QList<int> &values)
{
    QJsonArray a;
    for (int v : values)
        a.append(v);
    return a;
}

// A value that is not an array gives an empty list; elements that are not numbers become 0.
QList<int> IntList(const QJsonValue &value)
{
    QList<int> list;
    for (const QJsonValue &v : value.toArray())
        list.append(v.toInt());
    return list;
}

QJsonArray DoubleArray(const QList<double> &values)
{
    QJsonArray a;
    for (double v : values)
        a.append(v);
    return a;
}

QList<double> DoubleList(const QJsonValue &value)
{
    QList<double> list;
    for (const QJsonValue &v : value.toArray())
        list.append(v.toDouble());
    return list;
}

QJsonArray CropArray(const TPictureCrop &c)
{
    // Top, bottom, left, right: CropOf reads the same order back, and an array of any other length
    // leaves the default crop.
    return QJsonArray{c.Top, c.Bottom, c.Left, c.Right};
}

TPictureCrop CropOf(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    TPictureCrop c;
    if (a.size() == 4) {
        c.Top = a.at(0).toInt();
        c.Bottom = a.at(1).toInt();
        c.Left = a.at(2).toInt();
        c.Right = a.at(3).toInt();
    }
    return c;
}

// Every field of the item under a fixed key; TaskItemFromJson reads the same keys, so a field
// added to one and not the other is lost when a job is saved and read back.
QJsonObject TaskItemToJson(const TaskItem &t)
{
    QJsonObject o;
    o.insert(QStringLiteral("isTitle"), t.IsTitle);
    o.insert(QStringLiteral("number"), t.Number);
    o.insert(QStringLiteral("displayName"), t.DisplayName);
    o.insert(QStringLiteral("aspectRatio"), t.AspectRatio);
    o.insert(QStringLiteral("pictureSize"), t.PictureSize);
    o.insert(QStringLiteral("discStart"), t.DiscStart);
    o.insert(QStringLiteral("discEnd"), t.DiscEnd);
    o.insert(QStringLiteral("duration"), t.Duration);
    o.insert(QStringLiteral("discStartText"), t.DiscStartText);
    o.insert(QStringLiteral("discEndText"), t.DiscEndText);
    o.insert(QStringLiteral("trimStart"), t.TrimStart);
    o.insert(QStringLiteral("trimEnd"), t.TrimEnd);
    o.insert(QStringLiteral("trimStartText"), t.TrimStartText);
    o.insert(QStringLiteral("trimEndText"), t.TrimEndText);
    o.insert(QStringLiteral("outputName"), t.OutputName);
    o.insert(QStringLiteral("imageIndex"), t.ImageIndex);
    o.insert(QStringLiteral("audioTracks"), QJsonArray::fromStringList(t.AudioTracks));
    o.insert(QStringLiteral("audioLanguages"), QJsonArray::fromStringList(t.AudioLanguages));
    o.insert(QStringLiteral("subtitles"), QJsonArray::fromStringList(t.Subtitles));
    o.insert(QStringLiteral("audioStreamIds"), IntArray(t.AudioStreamIds));
    o.insert(QStringLiteral("subtitleStreamIds"), IntArray(t.SubtitleStreamIds));
    QJsonArray palette;
    for (quint32 colour : t.SubtitlePalette)
        palette.append(qint64(colour));
    o.insert(QStringLiteral("subtitlePalette"), palette);
    o.insert(QStringLiteral("audioIndex"), t.AudioIndex);
    o.insert(QStringLiteral("audioLanguageIndex"), t.AudioLanguageIndex);
    o.insert(QStringLiteral("subtitleIndex"), t.SubtitleIndex);
    o.insert(QStringLiteral("angleCount"), t.AngleCount);
    o.insert(QStringLiteral("chapterStartSeconds"), DoubleArray(t.ChapterStartSeconds));
    o.insert(QStringLiteral("exactLength"), t.ExactLength);
    o.insert(QStringLiteral("angleIndex"), t.AngleIndex);
    o.insert(QStringLiteral("duplicateOf"), t.DuplicateOf);
    o.insert(QStringLiteral("suspect"), t.Suspect);
    o.insert(QStringLiteral("mainFeature"), t.MainFeature);
    o.insert(QStringLiteral("error"), t.Error);
    o.insert(QStringLiteral("playAllOf"), IntArray(t.PlayAllOf));
    o.insert(QStringLiteral("episode"), t.Episode);
    o.insert(QStringLiteral("lastChapter"), t.LastChapter);
    o.insert(QStringLiteral("audioFormats"), QJsonArray::fromStringList(t.AudioFormats));
    o.insert(QStringLiteral("audioChannels"), IntArray(t.AudioChannels));
    o.insert(QStringLiteral("audioKinds"), QJsonArray::fromStringList(t.AudioKinds));
    o.insert(QStringLiteral("subtitleLanguageCodes"), QJsonArray::fromStringList(t.SubtitleLanguageCodes));
    o.insert(QStringLiteral("audioChoices"), IntArray(t.AudioChoices));
    o.insert(QStringLiteral("subtitleChoices"), IntArray(t.SubtitleChoices));
    const TPictureFacts &p = t.Picture;
    // Picture facts go in only once analysed; on reading, a present, non-empty "picture" object is
    // what sets Analysed again.
    if (p.Analysed) {
        o.insert(QStringLiteral("picture"),
                 QJsonObject{{QStringLiteral("width"), p.Width},
                             {QStringLiteral("height"), p.Height},
                             {QStringLiteral("scan"), int(p.Scan)},
                             {QStringLiteral("topFieldFirst"), p.TopFieldFirst},
                             {QStringLiteral("progressiveShare"), p.ProgressiveShare},
                             {QStringLiteral("interlacedShare"), p.InterlacedShare},
                             {QStringLiteral("telecineShare"), p.TelecineShare},
                             {QStringLiteral("softPulldownShare"), p.SoftPulldownShare},
                             {QStringLiteral("samples"), p.Samples},
                             {QStringLiteral("scanSamples"), p.ScanSamples},
                             {QStringLiteral("cropSamples"), p.CropSamples},
                             {QStringLiteral("crop"), CropArray(p.Crop)},
                             {QStringLiteral("seconds"), p.Seconds}});
    }
    // Enums are stored as their numbers; reading checks each against its range.
    o.insert(QStringLiteral("pictureChoice"), int(t.PictureChoice));
    o.insert(QStringLiteral("cropMode"), int(t.CropChoice.Mode));
    o.insert(QStringLiteral("crop"), CropArray(t.CropChoice.Crop));
    return o;
}

TaskItem TaskItemFromJson(const QJsonObject &o)
{
    TaskItem t;
    // A missing key reads as false, 0, 0.0 or empty, so an object lacking some keys still loads.
    t.IsTitle = o.value(QStringLiteral("isTitle")).toBool();
    t.Number = o.value(QStringLiteral("number")).toInt();
    t.DisplayName = o.value(QStringLiteral("displayName")).toString();
    t.AspectRatio = o.value(QStringLiteral("aspectRatio")).toString();
    t.PictureSize = o.value(QStringLiteral("pictureSize")).toString();
    t.DiscStart = o.value(QStringLiteral("discStart")).toDouble();
    t.DiscEnd = o.value(QStringLiteral("discEnd")).toDouble();
    t.Duration = o.value(QStringLiteral("duration")).toDouble();
    t.DiscStartText = o.value(QStringLiteral("discStartText")).toString();
    t.DiscEndText = o.value(QStringLiteral("discEndText")).toString();
    t.TrimStart = o.value(QStringLiteral("trimStart")).toDouble();
    t.TrimEnd = o.value(QStringLiteral("trimEnd")).toDouble();
    t.TrimStartText = o.value(QStringLiteral("trimStartText")).toString();
    t.TrimEndText = o.value(QStringLiteral("trimEndText")).toString();
    t.OutputName = o.value(QStringLiteral("outputName")).toString();
    t.ImageIndex = o.value(QStringLiteral("imageIndex")).toInt();
    t.AudioTracks = o.value(QStringLiteral("audioTracks")).toVariant().toStringList();
    t.AudioLanguages = o.value(QStringLiteral("audioLanguages")).toVariant().toStringList();
    t.Subtitles = o.value(QStringLiteral("subtitles")).toVariant().toStringList();
    t.AudioStreamIds = IntList(o.value(QStringLiteral("audioStreamIds")));
    t.SubtitleStreamIds = IntList(o.value(QStringLiteral("subtitleStreamIds")));
    for (const QJsonValue &v : o.value(QStringLiteral("subtitlePalette")).toArray())
        t.SubtitlePalette.append(quint32(v.toInteger()));
    t.AudioIndex = o.value(QStringLiteral("audioIndex")).toInt();
    t.AudioLanguageIndex = o.value(QStringLiteral("audioLanguageIndex")).toInt();
    t.SubtitleIndex = o.value(QStringLiteral("subtitleIndex")).toInt();
    t.AngleCount = o.value(QStringLiteral("angleCount")).toInt();
    t.ChapterStartSeconds = DoubleList(o.value(QStringLiteral("chapterStartSeconds")));
    t.ExactLength = o.value(QStringLiteral("exactLength")).toDouble();
    t.AngleIndex = o.value(QStringLiteral("angleIndex")).toInt();
    t.DuplicateOf = o.value(QStringLiteral("duplicateOf")).toInt();
    t.Suspect = o.value(QStringLiteral("suspect")).toString();
    t.MainFeature = o.value(QStringLiteral("mainFeature")).toBool();
    t.Error = o.value(QStringLiteral("error")).toString();
    t.PlayAllOf = IntList(o.value(QStringLiteral("playAllOf")));
    t.Episode = o.value(QStringLiteral("episode")).toInt();
    t.LastChapter = o.value(QStringLiteral("lastChapter")).toInt();
    t.AudioFormats = o.value(QStringLiteral("audioFormats")).toVariant().toStringList();
    t.AudioChannels = IntList(o.value(QStringLiteral("audioChannels")));
    t.AudioKinds = o.value(QStringLiteral("audioKinds")).toVariant().toStringList();
    t.SubtitleLanguageCodes = o.value(QStringLiteral("subtitleLanguageCodes")).toVariant().toStringList();
    t.AudioChoices = IntList(o.value(QStringLiteral("audioChoices")));
    t.SubtitleChoices = IntList(o.value(QStringLiteral("subtitleChoices")));
    const QJsonObject p = o.value(QStringLiteral("picture")).toObject();
    if (!p.isEmpty()) {
        TPictureFacts &f = t.Picture;
        f.Analysed = true;
        f.Width = p.value(QStringLiteral("width")).toInt();
        f.Height = p.value(QStringLiteral("height")).toInt();
        const int scan = p.value(QStringLiteral("scan")).toInt();
        // A number outside 0..Mixed becomes Unknown; this holds only while the enum's values run
        // without gaps from 0.
        f.Scan = scan >= 0 && scan <= int(TScanType::Mixed) ? TScanType(scan) : TScanType::Unknown;
        // A missing topFieldFirst reads as true.
        f.TopFieldFirst = p.value(QStringLiteral("topFieldFirst")).toBool(true);
        f.ProgressiveShare = p.value(QStringLiteral("progressiveShare")).toDouble();
        f.InterlacedShare = p.value(QStringLiteral("interlacedShare")).toDouble();
        f.TelecineShare = p.value(QStringLiteral("telecineShare")).toDouble();
        f.SoftPulldownShare = p.value(QStringLiteral("softPulldownShare")).toDouble();
        f.Samples = p.value(QStringLiteral("samples")).toInt();
        f.ScanSamples = p.value(QStringLiteral("scanSamples")).toInt();
        f.CropSamples = p.value(QStringLiteral("cropSamples")).toInt();
        f.Crop = CropOf(p.value(QStringLiteral("crop")));
        f.Seconds = p.value(QStringLiteral("seconds")).toDouble();
    }
    const int choice = o.value(QStringLiteral("pictureChoice")).toInt();
    // An out-of-range number falls back to Auto, for the picture choice and the crop mode alike.
    t.PictureChoice = choice >= 0 && choice <= int(TPictureChoice::LeaveAsIs) ? TPictureChoice(choice)
                                                                              : TPictureChoice::Auto;
    const int mode = o.value(QStringLiteral("cropMode")).toInt();
    t.CropChoice.Mode =
        mode >= 0 && mode <= int(TCropChoice::Custom) ? TCropChoice::TMode(mode) : TCropChoice::Auto;
    t.CropChoice.Crop = CropOf(o.value(QStringLiteral("crop")));
    return t;
}

QString TimeText(const QDateTime &time)
{
    // An unset time writes an empty string, and TimeOf of an empty string gives an invalid time
    // again, so unset times survive a round trip.
    return time.isValid() ? time.toString(Qt::ISODateWithMs) : QString();
}

QDateTime TimeOf(const QJsonValue &value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

// An open descriptor of `path` locked with flock; -1 with `error` set when it
// cannot be made or locked (EWOULDBLOCK for a lock another holds, with `wait` false).
int LockFile(const QString &path, bool wait, int &error)
{
    // Made with mode 0600 when missing. O_CLOEXEC keeps the descriptor out of child tools: an
    // flock lock lasts while any copy of its descriptor is open, so an inherited copy would
    // outlive this process's release.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    int r;
    do {
        // An exclusive lock; with wait false it fails at once with EWOULDBLOCK instead of waiting.
        // A wait cut short by a signal is retried.
        r = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Owns the descriptor LockFile returns and closes it in the destructor, releasing the lock on
// every return path; it cannot be copied, so the descriptor is closed once. -1 means no lock.
class TFileLock
{
public:
    explicit TFileLock(int fd) : m_fd(fd) {}
    ~TFileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // the lock goes with the descriptor
    }
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// A file apart from "queue.lock", so a process running the queue does not keep others from
// changing the queue between its own changes.
QString RunLockPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("queue-run.lock"));
}

} // namespace

QString QueueStatusName(TQueueStatus status)
{
    for (const TStatusName &s : StatusNames)
        if (s.Status == status)
            return QLatin1String(s.Name);
    return QString();
}

bool QueueStatusIsFinished(TQueueStatus status)
{
    // Everything past Waiting and Running: Converted and Skipped as well as the failures.
    return status != TQueueStatus::Waiting && status != TQueueStatus::Running;
}

bool QueueStatusIsRetriable(TQueueStatus status)
{
    // Only these three go back to Waiting through Retry; Converted and Skipped stay as they are.
    return status == TQueueStatus::Failed || status == TQueueStatus::Refused ||
           status == TQueueStatus::Cancelled;
}

QString TQueueJob::Caption() const
{
    // Without a volume name, the disc's folder (the one holding VIDEO_TS) or image.
    QString disc = VolumeName;
    if (disc.isEmpty()) {
        // By the path's words alone: the disc may be gone by now.
        const QFileInfo path(QDir::cleanPath(DisplayPath(DiscPath)));
        disc = path.fileName().compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0
                   ? path.dir().dirName()
                   : path.fileName();
    }
    // Example: a DiscPath ending in "films/VIDEO_TS" puts "films: " before the output name, an
    // image "film.iso" puts "film.iso: "; with no disc word the output name stands alone.
    return disc.isEmpty() ? Item.Item.OutputName : disc + QStringLiteral(": ") + Item.Item.OutputName;
}

QString OverwriteWord(TOverwriteMode mode)
{
    // Overwrite falls out of the switch to the last return, which also answers for any value not
    // listed.
    switch (mode) {
    case TOverwriteMode::Ask:
        return QStringLiteral("ask");
    case TOverwriteMode::Rename:
        return QStringLiteral("rename");
    case TOverwriteMode::Overwrite:
        break;
    }
    return QStringLiteral("overwrite");
}

QList<TOutputClash> OutputClashes(const QList<TQueueJob> &queued, const QList<TQueueJob> &added)
{
    // Compared absolute and cleaned, so "a/../b.mkv" and "b.mkv" from the same working folder
    // meet.
    const auto file = [](const TQueueJob &job) {
        return QDir::cleanPath(QFileInfo(job.Output).absoluteFilePath());
    };
    QList<TQueueJob> earlier;
    // Only queued jobs still Waiting or Running count as earlier writers.
    for (const TQueueJob &job : queued)
        if (job.Status == TQueueStatus::Waiting || job.Status == TQueueStatus::Running)
            earlier << job;
    QList<TOutputClash> clashes;
    // Each added job joins the earlier ones after its own check, so two added jobs on one file
    // clash with each other: A and B writing the same path, with nothing queued, give one clash
    // (A, B). A job without an output is neither checked nor joined.
    for (const TQueueJob &job : added) {
        if (job.Output.isEmpty())
            continue;
        for (const TQueueJob &before : earlier)
            if (file(before) == file(job)) {
                clashes.append({before, job});
                break; // one clash names the file; the later job meets the first writer
            }
        earlier << job;
    }
    return clashes;
}

QString DefaultQueueFolder()
{
    return UserFolder("XDG_STATE_HOME", QStringLiteral(".local/state"));
}

bool JobsOfRequest(const TBatchRequest &request, const QString &profileName, QList<TQueueJob> &jobs,
                   QString &error)
{
    QFile file(request.ProfilePath);
    // An unreadable profile stops the request before any job is appended.
    if (!QFileInfo(request.ProfilePath).isFile() || !file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("the profile file '%1' cannot be read").arg(request.ProfilePath);
        return false;
    }
    // The profile's text is kept whole in each job, so a later run uses the profile as it was when
    // queued; ReadProfile parses it separately for its parameter list.
    const QString profileText = QString::fromUtf8(file.readAll());
    const TProfile profile = ReadProfile(request.ProfilePath);
    QList<TQueueGridValue> grid;
    // Each parameter's grid value is fetched now, by its sort and name, and stored with every job;
    // without GridText the grid stays empty.
    if (request.GridText) {
        for (int i = 0; i < profile.Parameters.size(); ++i) {
            TQueueGridValue row;
            row.Sort = EffectiveGrid(profile, i);
            row.Name = profile.Parameters.at(i).Name;
            row.Value = request.GridText(row.Sort, row.Name);
            grid.append(row);
        }
    }
    // All jobs of one request share one Added time; without a NameDate the day of queueing is
    // fixed into the names, so a run on another day names the files the same.
    const QDateTime now = QDateTime::currentDateTime();
    const QString folder = AddTrailingBackslash(AbsolutePath(request.OutputFolder));
    // jobs is appended to, not cleared; each job gets a fresh random id.
    for (const TBatchItem &item : request.Items) {
        TQueueJob job;
        job.Id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        job.Added = now;
        job.Item = item;
        // The disc and work paths are made absolute so they do not depend on the working folder of
        // the process that runs the queue.
        job.DiscPath = AbsolutePath(request.VideoTsPath);
        job.VolumeName = request.VolumeName;
        job.FrameRate = request.FrameRate;
        job.OutputFolder = folder;
        job.OutputExtension = request.OutputExtension;
        job.NameTemplate = request.NameTemplate;
        job.NameDate = request.NameDate.isValid() ? request.NameDate : now.date();
        job.FirstEpisode = request.FirstEpisode;
        // The output path is worked out now; OutputClashes compares these paths.
        job.Output = TBatchDriver::OutputPathFor(folder, job.NameTemplate, job.VolumeName, item,
                                                 job.OutputExtension, job.NameDate, job.FirstEpisode);
        job.ProfileName = profileName;
        job.ProfileText = profileText;
        job.Grid = grid;
        job.Road = request.Road;
        job.Overwrite = request.Overwrite;
        job.WorkDir =
            request.WorkDir.isEmpty() ? QString() : AddTrailingBackslash(AbsolutePath(request.WorkDir));
        jobs.append(job);
    }
    return true;
}

TBatchRequest RequestOfJob(const TQueueJob &job, const TBatchRequest &base, const QString &profilePath)
{
    // base supplies everything a job does not hold; the rest comes from the job as it was queued.
    TBatchRequest r = base;
    r.Items = {job.Item};
    r.OutputFolder = job.OutputFolder;
    r.ProfilePath = profilePath;
    const QList<TQueueGridValue> grid = job.Grid;
    // The grid is captured by value, so the request does not depend on the job living on. A row
    // matches by sort and by name ignoring case; a parameter with no row gets an empty value.
    r.GridText = [grid](int sort, const QString &name) -> QString {
        for (const TQueueGridValue &row : grid)
            if (row.Sort == sort && row.Name.compare(name, Qt::CaseInsensitive) == 0)
                return row.Value;
        return QString();
    };
    r.OutputExtension = job.OutputExtension;
    r.VolumeName = job.VolumeName;
    r.NameTemplate = job.NameTemplate;
    r.NameDate = job.NameDate;
    r.VideoTsPath = job.DiscPath;
    r.FrameRate = job.FrameRate;
    // An empty work folder in the job keeps base's.
    if (!job.WorkDir.isEmpty())
        r.WorkDir = job.WorkDir;
    r.Road = job.Road;
    r.Overwrite = job.Overwrite;
    r.FirstEpisode = job.FirstEpisode;
    // What follows a batch belongs to the whole queue, not to one job.
    r.OpenFolderWhenDone = false;
    r.ExitWhenDone = false;
    r.TurnOffWhenDone = false;
    r.CommandWhenDone.clear();
    return r;
}

QJsonObject JobToJson(const TQueueJob &job)
{
    QJsonArray grid;
    for (const TQueueGridValue &row : job.Grid)
        grid.append(QJsonObject{{QStringLiteral("sort"), row.Sort},
                                {QStringLiteral("name"), row.Name},
                                {QStringLiteral("value"), row.Value}});
    // The road is written as a word, "direct" or "two-stage"; JobFromJson reads it with ParseRoad
    // and takes any other word as two-stage.
    return QJsonObject{
        {QStringLiteral("id"), job.Id},
        {QStringLiteral("status"), QueueStatusName(job.Status)},
        {QStringLiteral("reason"), job.Reason},
        {QStringLiteral("toolOutput"), job.ToolLines},
        {QStringLiteral("written"), job.Written},
        {QStringLiteral("log"), job.Log},
        {QStringLiteral("added"), TimeText(job.Added)},
        {QStringLiteral("started"), TimeText(job.Started)},
        {QStringLiteral("ended"), TimeText(job.Ended)},
        {QStringLiteral("interruptions"), job.Interruptions},
        {QStringLiteral("item"), TaskItemToJson(job.Item.Item)},
        {QStringLiteral("title"), TaskItemToJson(job.Item.Title)},
        {QStringLiteral("disc"), job.DiscPath},
        {QStringLiteral("volume"), job.VolumeName},
        {QStringLiteral("frameRate"), job.FrameRate},
        {QStringLiteral("outputFolder"), job.OutputFolder},
        {QStringLiteral("output"), job.Output},
        {QStringLiteral("extension"), job.OutputExtension},
        {QStringLiteral("nameTemplate"), job.NameTemplate},
        {QStringLiteral("nameDate"), job.NameDate.toString(Qt::ISODate)},
        {QStringLiteral("firstEpisode"), job.FirstEpisode},
        {QStringLiteral("profile"), job.ProfileName},
        {QStringLiteral("profileText"), job.ProfileText},
        {QStringLiteral("grid"), grid},
        {QStringLiteral("road"),
         job.Road == TRoad::Direct ? QStringLiteral("direct") : QStringLiteral("two-stage")},
        {QStringLiteral("overwrite"), OverwriteWord(job.Overwrite)},
        {QStringLiteral("workDir"), job.WorkDir},
    };
}

bool JobFromJson(const QJsonObject &o, TQueueJob &job)
{
    // Reset first, so every key missing from o leaves a new job's default.
    job = TQueueJob();
    job.Id = o.value(QStringLiteral("id")).toString();
    // Only these make a job damaged: an empty id, an unknown status, a missing item or title
    // object, or a disc, output folder or profile text that is not a string. Any other key may be
    // missing.
    if (job.Id.isEmpty() || !ParseStatus(o.value(QStringLiteral("status")).toString(), job.Status) ||
        !o.value(QStringLiteral("item")).isObject() || !o.value(QStringLiteral("title")).isObject() ||
        !o.value(QStringLiteral("disc")).isString() || !o.value(QStringLiteral("outputFolder")).isString() ||
        !o.value(QStringLiteral("profileText")).isString())
        return false;
    job.Reason = o.value(QStringLiteral("reason")).toString();
    job.ToolLines = o.value(QStringLiteral("toolOutput")).toString();
    job.Written = o.value(QStringLiteral("written")).toString();
    job.Log = o.value(QStringLiteral("log")).toString();
    job.Added = TimeOf(o.value(QStringLiteral("added")));
    job.Started = TimeOf(o.value(QStringLiteral("started")));
    job.Ended = TimeOf(o.value(QStringLiteral("ended")));
    job.Interruptions = o.value(QStringLiteral("interruptions")).toInt();
    job.Item.Item = TaskItemFromJson(o.value(QStringLiteral("item")).toObject());
    job.Item.Title = TaskItemFromJson(o.value(QStringLiteral("title")).toObject());
    job.DiscPath = o.value(QStringLiteral("disc")).toString();
    job.VolumeName = o.value(QStringLiteral("volume")).toString();
    // A missing frame rate reads as 25, a missing first episode as 1.
    job.FrameRate = o.value(QStringLiteral("frameRate")).toDouble(25);
    job.OutputFolder = o.value(QStringLiteral("outputFolder")).toString();
    job.Output = o.value(QStringLiteral("output")).toString();
    job.OutputExtension = o.value(QStringLiteral("extension")).toString();
    job.NameTemplate = o.value(QStringLiteral("nameTemplate")).toString();
    job.NameDate = QDate::fromString(o.value(QStringLiteral("nameDate")).toString(), Qt::ISODate);
    job.FirstEpisode = o.value(QStringLiteral("firstEpisode")).toInt(1);
    job.ProfileName = o.value(QStringLiteral("profile")).toString();
    job.ProfileText = o.value(QStringLiteral("profileText")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("grid")).toArray()) {
        const QJsonObject row = v.toObject();
        job.Grid.append({row.value(QStringLiteral("sort")).toInt(),
                         row.value(QStringLiteral("name")).toString(),
                         row.value(QStringLiteral("value")).toString()});
    }
    if (!ParseRoad(o.value(QStringLiteral("road")).toString(), job.Road))
        job.Road = TRoad::TwoStage;
    job.Overwrite = OverwriteOfWord(o.value(QStringLiteral("overwrite")).toString());
    job.WorkDir = o.value(QStringLiteral("workDir")).toString();
    return true;
}

QJsonObject JobListEntry(const TQueueJob &job)
{
    // A short entry for listing: these fields always, the rest only when set.
    QJsonObject o{{QStringLiteral("id"), job.Id},
                  {QStringLiteral("status"), QueueStatusName(job.Status)},
                  {QStringLiteral("disc"), job.DiscPath},
                  {QStringLiteral("volume"), job.VolumeName},
                  {QStringLiteral("item"), job.Item.Item.OutputName},
                  {QStringLiteral("output"), job.Output},
                  {QStringLiteral("profile"), job.ProfileName},
                  {QStringLiteral("road"),
                   job.Road == TRoad::Direct ? QStringLiteral("direct") : QStringLiteral("two-stage")},
                  {QStringLiteral("added"), TimeText(job.Added)}};
    if (!job.Reason.isEmpty())
        o.insert(QStringLiteral("reason"), job.Reason);
    if (!job.ToolLines.isEmpty())
        o.insert(QStringLiteral("toolOutput"), job.ToolLines);
    if (!job.Written.isEmpty())
        o.insert(QStringLiteral("written"), job.Written);
    if (!job.Log.isEmpty())
        o.insert(QStringLiteral("log"), job.Log);
    if (job.Started.isValid())
        o.insert(QStringLiteral("started"), TimeText(job.Started));
    if (job.Ended.isValid())
        o.insert(QStringLiteral("ended"), TimeText(job.Ended));
    if (job.Interruptions > 0)
        o.insert(QStringLiteral("interruptions"), job.Interruptions);
    return o;
}

// ---------------------------------------------------------------- the file

TJobQueue::TJobQueue(const QString &folder) : m_folder(folder) {}

QString TJobQueue::FilePath() const
{
    return QDir(m_folder).filePath(QStringLiteral("queue.json"));
}

// Takes no lock; Change calls it while holding one. A missing file is an empty queue. Any other
// problem (not a regular file, unreadable, not JSON, another tag, a newer version, one damaged
// job) moves the whole file aside and gives an empty queue with a notice; only a failed move is an
// error.
bool TJobQueue::ReadUnlocked(QList<TQueueJob> &jobs, QString &error, QString *notice) const
{
    jobs.clear();
    const QString path = FilePath();
    QFile file(path);
    if (!file.exists())
        return true;
    QString problem;
    QByteArray bytes;
    // A folder or device at the path is never opened.
    if (!QFileInfo(path).isFile())
        problem = QStringLiteral("it is not a regular file");
    else if (!file.open(QIODevice::ReadOnly))
        problem = file.errorString();
    else
        bytes = file.readAll();
    // Closed before the rename below.
    file.close();
    QList<TQueueJob> read;
    if (problem.isEmpty()) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        const QJsonObject root = document.object();
        if (parseError.error != QJsonParseError::NoError)
            problem = QStringLiteral("it is not JSON (%1 at byte %2)")
                          .arg(parseError.errorString())
                          .arg(parseError.offset);
        else if (root.value(QStringLiteral("format")).toString() != QLatin1String(QueueFormat))
            problem = QStringLiteral("it is not a queue of this program");
        else if (root.value(QStringLiteral("version")).toInt() > QueueVersion)
            problem = QStringLiteral("a newer version of the program wrote it");
        else
            for (const QJsonValue &v : root.value(QStringLiteral("jobs")).toArray()) {
                TQueueJob job;
                // One bad job condemns the whole file, counted from 1: the third element failing
                // gives "job 3 in it is damaged".
                if (!JobFromJson(v.toObject(), job)) {
                    problem = QStringLiteral("job %1 in it is damaged").arg(read.size() + 1);
                    break;
                }
                read.append(job);
            }
    }
    if (problem.isEmpty()) {
        jobs = read;
        return true;
    }
    // Kept aside, never lost: the user may mend it or send it in.
    const QString aside = path + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (!QFile::rename(path, aside)) {
        error = QStringLiteral("The queue file %1 cannot be read (%2) and cannot be moved aside.")
                    .arg(path, problem);
        return false;
    }
    // The notice goes out only when asked for; either way the queue reads as empty and the call
    // succeeds.
    if (notice)
        *notice = QStringLiteral("The queue file %1 could not be read (%2); it was kept as %3 and the queue "
                                 "starts empty.")
                      .arg(path, problem, aside);
    return true;
}

bool TJobQueue::WriteUnlocked(const QList<TQueueJob> &jobs, QString &error) const
{
    QJsonArray array;
    for (const TQueueJob &job : jobs)
        array.append(JobToJson(job));
    const QJsonObject root{{QStringLiteral("format"), QLatin1String(QueueFormat)},
                           {QStringLiteral("version"), QueueVersion},
                           {QStringLiteral("jobs"), array}};
    // QSaveFile writes a temporary file and renames it over the queue on commit, so a failed write
    // leaves the old file whole and a reader never meets half a file.
    QSaveFile file(FilePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson()) < 0 || !file.commit()) {
        error = QStringLiteral("The queue file %1 cannot be written: %2").arg(FilePath(), file.errorString());
        return false;
    }
    return true;
}

bool TJobQueue::Read(QList<TQueueJob> &jobs, QString &error, QString *notice) const
{
    // Goes through Change to read under the lock; it changes nothing, so it writes only after a
    // damaged file was moved aside, putting an empty queue file in its place.
    return Change([&jobs](QList<TQueueJob> &all) { jobs = all; }, error, notice);
}

bool TJobQueue::Change(const std::function<void(QList<TQueueJob> &)> &change, QString &error,
                       QString *notice) const
{
    // In order: make the folder, wait for the lock, read, apply change to a copy, compare, write.
    // The lock is held until return, so change runs while no other process reads or writes; change
    // must not call Change, since a second flock on a new descriptor waits for the first even in
    // the same process.
    if (!QDir().mkpath(m_folder)) {
        error = QStringLiteral("The queue's folder %1 cannot be made.").arg(m_folder);
        return false;
    }
    int lockError = 0;
    // wait true blocks until another holder lets go.
    TFileLock lock(LockFile(QDir(m_folder).filePath(QStringLiteral("queue.lock")), true, lockError));
    if (!lock.Held()) {
        error = QStringLiteral("The queue's lock file in %1 cannot be made: %2")
                    .arg(m_folder, QString::fromLocal8Bit(std::strerror(lockError)));
        return false;
    }
    QList<TQueueJob> jobs;
    QString damaged;
    if (!ReadUnlocked(jobs, error, &damaged))
        return false;
    if (notice)
        *notice = damaged;
    QList<TQueueJob> changed = jobs;
    change(changed);
    // Compared job by job through their JSON, so a change to any stored field counts, and a change
    // to a field the file does not store does not.
    bool same = changed.size() == jobs.size();
    for (int i = 0; same && i < jobs.size(); ++i)
        same = JobToJson(jobs.at(i)) == JobToJson(changed.at(i));
    // Nothing is written when nothing changed and the file was read whole.
    if (same && damaged.isEmpty())
        return true;
    return WriteUnlocked(changed, error);
}

bool TJobQueue::Add(const QList<TQueueJob> &jobs, QString &error) const
{
    // Appended at the end in the given order; no clash check here.
    return Change([&jobs](QList<TQueueJob> &all) { all += jobs; }, error);
}

bool TJobQueue::Remove(const QString &id, QString &error) const
{
    return Change(
        [&id](QList<TQueueJob> &all) {
            // Only the first job with that id; a Running job stays in place and the call still
            // succeeds.
            for (int i = 0; i < all.size(); ++i)
                if (all.at(i).Id == id && all.at(i).Status != TQueueStatus::Running) {
                    all.removeAt(i);
                    return;
                }
        },
        error);
}

bool TJobQueue::Move(const QString &id, int step, QString &error) const
{
    return Change(
        [&id, step](QList<TQueueJob> &all) {
            for (int i = 0; i < all.size(); ++i)
                if (all.at(i).Id == id) {
                    // One place up for a negative step, else one down, 0 included; at either end
                    // the job stays.
                    const int to = i + (step < 0 ? -1 : 1);
                    if (to >= 0 && to < all.size())
                        all.swapItemsAt(i, to);
                    return;
                }
        },
        error);
}

bool TJobQueue::Retry(const QString &id, QString &error) const
{
    return Change(
        [&id](QList<TQueueJob> &all) {
            for (TQueueJob &job : all)
                if (job.Id == id && QueueStatusIsRetriable(job.Status)) {
                    // Reason, tool lines and end time go; start time, log, written path and
                    // interruption count stay. An unknown id or a job that is not retriable is
                    // left as it is, and Change then writes nothing.
                    job.Status = TQueueStatus::Waiting;
                    job.Reason.clear();
                    job.ToolLines.clear();
                    job.Ended = QDateTime();
                }
        },
        error);
}

bool TJobQueue::ClearFinished(bool failedToo, int &removed, QString &error) const
{
    removed = 0;
    return Change(
        [failedToo, &removed](QList<TQueueJob> &all) {
            // Backwards, so removeAt shifts only jobs already seen. Converted and Skipped always
            // go; Failed, Refused and Cancelled only with failedToo.
            for (int i = all.size() - 1; i >= 0; --i) {
                const TQueueStatus s = all.at(i).Status;
                if (s == TQueueStatus::Converted || s == TQueueStatus::Skipped ||
                    (failedToo && QueueStatusIsRetriable(s))) {
                    all.removeAt(i);
                    ++removed;
                }
            }
        },
        error);
}

// ---------------------------------------------------------------- the run lock

TQueueRunLock::~TQueueRunLock()
{
    Release();
}

bool TQueueRunLock::Take(const QString &folder, QString &refusal)
{
    // Released first, so taking again never holds two descriptors.
    Release();
    if (!QDir().mkpath(folder)) {
        refusal = QStringLiteral("The queue's folder %1 cannot be made.").arg(folder);
        return false;
    }
    const QString path = RunLockPath(folder);
    int error = 0;
    // Without waiting: a second run is refused at once instead of queuing behind the first.
    m_fd = LockFile(path, false, error);
    if (m_fd < 0) {
        // EWOULDBLOCK means another descriptor holds the lock; the process id in the file, when it
        // holds one, names it in the refusal.
        if (error == EWOULDBLOCK) {
            QFile file(path);
            const QString owner =
                file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
            refusal =
                QStringLiteral("Another Velmora DVD to MPEG Ripper%1 is running the queue in %2; one "
                               "program runs the queue at a time. Wait for it to end or stop it.")
                    .arg(owner.isEmpty() ? QString() : QStringLiteral(" (process %1)").arg(owner), folder);
        } else {
            refusal = QStringLiteral("The queue's lock file %1 cannot be made: %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(error)));
        }
        return false;
    }
    // The holder's pid, for the refusal of another.
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    // Emptied first, then the pid written at offset 0, so a longer older number leaves no digits
    // behind; a failed write only loses the pid from another's refusal.
    if (::ftruncate(m_fd, 0) == 0) {
        const ssize_t written = ::pwrite(m_fd, pid.constData(), size_t(pid.size()), 0);
        (void)written;
    }
    return true;
}

void TQueueRunLock::Release()
{
    // Closing the descriptor releases the flock.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool TQueueRunLock::IsRunning(const QString &folder)
{
    int error = 0;
    // Tries the lock without waiting and lets go at once when it gets it; only a lock held
    // elsewhere answers true, and any other failure answers false.
    const int fd = LockFile(RunLockPath(folder), false, error);
    if (fd < 0)
        return error == EWOULDBLOCK;
    ::close(fd);
    return false;
}

bool RecoverInterruptedJobs(const TJobQueue &queue, QStringList &interrupted, QString &error)
{
    interrupted.clear();
    // Every job still marked Running is taken as one whose run ended without finishing it, and its
    // interruption count grows by one either way.
    return queue.Change(
        [&interrupted](QList<TQueueJob> &all) {
            for (TQueueJob &job : all) {
                if (job.Status != TQueueStatus::Running)
                    continue;
                // The dead run's partial output and work folder; those of
                // living runs stay.
                RemoveLeftovers(job.OutputFolder);
                if (!job.WorkDir.isEmpty())
                    RemoveLeftovers(job.WorkDir);
                ++job.Interruptions;
                const QFileInfo output(job.Output);
                // An output takes its name only after its checks: one in
                // place since the run started is this job's, whole.
                if (job.Overwrite != TOverwriteMode::Rename && job.Started.isValid() && output.isFile() &&
                    output.lastModified() >= job.Started.addSecs(-1)) {
                    job.Status = TQueueStatus::Converted;
                    job.Written = job.Output;
                    job.Reason = QStringLiteral("its output was in place when the program ended");
                    continue;
                }
                // Otherwise the job waits to run again from its start, its reason naming when the
                // interrupted run began, and its caption goes into interrupted.
                job.Status = TQueueStatus::Waiting;
                job.Reason =
                    QStringLiteral("interrupted: the program ended during it (%1); it runs again from "
                                   "its beginning")
                        .arg(job.Started.isValid() ? job.Started.toString(Qt::ISODate)
                                                   : QStringLiteral("time unknown"));
                interrupted.append(job.Caption());
            }
        },
        error);
}
