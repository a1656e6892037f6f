// The queue file: what a job keeps of its choices, the file written whole
// under its lock, a damaged or foreign file kept aside, the run lock that a
// dead process does not hold, and the interrupted job taken up again.
#include "core/conversion/JobQueue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TBatchItem ChapterItem(int chapter)
{
    TBatchItem b;
    b.Title.IsTitle = true;
    b.Title.Number = 1;
    b.Title.OutputName = QStringLiteral("Title01");
    b.Title.AudioTracks = {QStringLiteral("English AC3 2ch"), QStringLiteral("Deutsch AC3 6ch")};
    b.Title.AudioLanguages = {QStringLiteral("en"), QStringLiteral("de")};
    b.Title.Subtitles = {QStringLiteral("None"), QStringLiteral("English")};
    b.Title.SubtitlePalette = {0x108080u, 0xEB8080u};
    b.Title.ChapterStartSeconds = {0, 2.04, 4.08};
    b.Title.Picture.Analysed = true;
    b.Title.Picture.Scan = TScanType::Telecine;
    b.Title.Picture.Crop = {72, 72, 0, 0};
    b.Item.Number = chapter;
    b.Item.OutputName = QStringLiteral("Title01-Chapter%1").arg(chapter, 2, 10, QLatin1Char('0'));
    b.Item.TrimStart = 0.5;
    b.Item.TrimEnd = 1.75;
    b.Item.AudioIndex = 1;
    b.Item.AudioLanguageIndex = 1;
    b.Item.SubtitleIndex = 1;
    b.Item.AudioChoices = {0, 1};
    b.Item.PictureChoice = TPictureChoice::RemovePulldown;
    b.Item.CropChoice.Mode = TCropChoice::Custom;
    b.Item.CropChoice.Crop = {8, 8, 4, 4};
    return b;
}

QString WriteProfile(const QString &folder, const QByteArray &text)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Mine.apf"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

const QByteArray kProfile = "[Main]\nType=avi\nPara=1\n0=Bit Rate\n[Bit Rate]\nSort=1\ncmd=-b\nList=1\n"
                            "Caption=1000 kbps,1500 kbps,\nValue=1000000,1500000,\nIndex=0\n";

TQueueJob MakeJob(const QString &folder, int chapter)
{
    TBatchRequest request;
    request.Items = {ChapterItem(chapter)};
    request.OutputFolder = folder;
    request.ProfilePath = WriteProfile(folder, kProfile);
    request.GridText = [](int, const QString &name) {
        return name == QLatin1String("Bit Rate") ? QStringLiteral("1500 kbps") : QString();
    };
    request.OutputExtension = QStringLiteral(".avi");
    request.VolumeName = QStringLiteral("MYDISC");
    request.VideoTsPath = folder;
    request.Road = TRoad::Direct;
    request.Overwrite = TOverwriteMode::Overwrite;
    QList<TQueueJob> jobs;
    QString error;
    EXPECT_TRUE(JobsOfRequest(request, QStringLiteral("Mine"), jobs, error)) << error.toStdString();
    return jobs.value(0);
}

} // namespace

// A job keeps every choice through the file, and its request is the batch it was added as.
TEST(JobQueue, AJobKeepsEveryChoiceThroughTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TQueueJob job = MakeJob(dir.path(), 2);
    EXPECT_EQ(job.Output, dir.filePath(QStringLiteral("MYDISC-Title01-Chapter02.avi")));
    EXPECT_EQ(job.ProfileText.toUtf8(), kProfile);

    const TJobQueue queue(dir.filePath(QStringLiteral("state")));
    QString error;
    ASSERT_TRUE(queue.Add({job}, error)) << error.toStdString();
    // The profile may change or go once the job is queued: the job has its own copy.
    QFile::remove(dir.filePath(QStringLiteral("Mine.apf")));
    QList<TQueueJob> read;
    ASSERT_TRUE(queue.Read(read, error));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(JobToJson(read.at(0)), JobToJson(job));
    const TaskItem &item = read.at(0).Item.Item;
    EXPECT_EQ(item.TrimStart, 0.5);
    EXPECT_EQ(item.AudioChoices, (QList<int>{0, 1}));
    EXPECT_EQ(item.PictureChoice, TPictureChoice::RemovePulldown);
    EXPECT_TRUE(item.CropChoice.Crop == (TPictureCrop{8, 8, 4, 4}));
    EXPECT_EQ(read.at(0).Item.Title.Picture.Scan, TScanType::Telecine);
    EXPECT_EQ(read.at(0).Item.Title.SubtitlePalette, (QList<quint32>{0x108080u, 0xEB8080u}));

    TBatchRequest base;
    base.FirstStageTool = QStringLiteral("mencoder");
    base.ExitWhenDone = true;
    const TBatchRequest r = RequestOfJob(read.at(0), base, QStringLiteral("/copy.apf"));
    EXPECT_EQ(r.ProfilePath, QStringLiteral("/copy.apf"));
    EXPECT_EQ(r.GridText(1, QStringLiteral("Bit Rate")), QStringLiteral("1500 kbps"));
    EXPECT_EQ(r.Road, TRoad::Direct);
    EXPECT_EQ(r.Overwrite, TOverwriteMode::Overwrite);
    EXPECT_EQ(r.FirstStageTool, QStringLiteral("mencoder"));
    EXPECT_FALSE(r.ExitWhenDone) << "what follows a batch belongs to the whole queue";
    EXPECT_EQ(TBatchDriver::OutputPathFor(r.OutputFolder, r.NameTemplate, r.VolumeName, r.Items.at(0),
                                          r.OutputExtension, r.NameDate, r.FirstEpisode),
              job.Output);
}

// Remove, move, retry and clear, each written at once; clearing keeps the
// failed jobs unless asked, and never a waiting one.
TEST(JobQueue, ChangesAreWrittenAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TJobQueue queue(dir.filePath(QStringLiteral("state")));
    QList<TQueueJob> jobs;
    const TQueueStatus statuses[] = {TQueueStatus::Converted, TQueueStatus::Failed, TQueueStatus::Waiting,
                                     TQueueStatus::Skipped, TQueueStatus::Cancelled};
    for (TQueueStatus s : statuses) {
        TQueueJob job = MakeJob(dir.path(), jobs.size() + 1);
        job.Status = s;
        jobs << job;
    }
    QString error;
    ASSERT_TRUE(queue.Add(jobs, error));
    auto statusesNow = [&queue] {
        QList<TQueueJob> now;
        QString e;
        TJobQueue(queue.Folder()).Read(now, e);
        QStringList names;
        for (const TQueueJob &j : now)
            names << QueueStatusName(j.Status);
        return names.join(QLatin1Char(' '));
    };
    ASSERT_TRUE(queue.Move(jobs.at(2).Id, -1, error));
    EXPECT_EQ(statusesNow(), QStringLiteral("converted waiting failed skipped cancelled"));
    ASSERT_TRUE(queue.Move(jobs.at(0).Id, -1, error)); // the first stays first
    EXPECT_EQ(statusesNow(), QStringLiteral("converted waiting failed skipped cancelled"));
    ASSERT_TRUE(queue.Retry(jobs.at(0).Id, error)); // a converted job is not retried
    ASSERT_TRUE(queue.Retry(jobs.at(4).Id, error));
    EXPECT_EQ(statusesNow(), QStringLiteral("converted waiting failed skipped waiting"));
    int removed = 0;
    ASSERT_TRUE(queue.ClearFinished(false, removed, error));
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(statusesNow(), QStringLiteral("waiting failed waiting"));
    ASSERT_TRUE(queue.ClearFinished(true, removed, error));
    EXPECT_EQ(removed, 1);
    ASSERT_TRUE(queue.Remove(jobs.at(2).Id, error));
    EXPECT_EQ(statusesNow(), QStringLiteral("waiting"));
    EXPECT_FALSE(QFileInfo::exists(queue.FilePath() + QStringLiteral(".tmp")))
        << "written whole, in one step";
}

// A queue file that cannot be understood is kept aside with a sentence, and
// the queue goes on empty: never a crash, never a silent loss.
TEST(JobQueue, ADamagedOrForeignFileIsKeptAside)
{
    const struct
    {
        const char *Name;
        QByteArray Text;
        const char *Said;
    } cases[] = {
        {"not JSON", "{\"format\": \"velmora-queue\", \"jobs\": [", "it is not JSON"},
        {"foreign", "{\"format\": \"somebody-else\", \"jobs\": []}", "not a queue of this program"},
        {"damaged job", "{\"format\": \"velmora-queue\", \"version\": 1, \"jobs\": [{\"id\": 3}]}",
         "job 1 in it is damaged"},
        {"newer", "{\"format\": \"velmora-queue\", \"version\": 99, \"jobs\": []}", "newer version"},
        {"binary", QByteArray("\0\1\2\xff", 4), "it is not JSON"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const TJobQueue queue(dir.path());
        {
            QFile f(queue.FilePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.Text);
        }
        QList<TQueueJob> jobs;
        QString error, notice;
        ASSERT_TRUE(queue.Read(jobs, error, &notice)) << error.toStdString();
        EXPECT_TRUE(jobs.isEmpty());
        EXPECT_TRUE(notice.contains(QLatin1String(c.Said))) << notice.toStdString();
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("queue.json.damaged-*")});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(notice.contains(dir.filePath(aside.at(0)))) << notice.toStdString();
        QFile kept(dir.filePath(aside.at(0)));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.Text);
        // The queue works again.
        ASSERT_TRUE(queue.Add({MakeJob(dir.path(), 1)}, error));
        ASSERT_TRUE(queue.Read(jobs, error, &notice));
        EXPECT_EQ(jobs.size(), 1);
        EXPECT_TRUE(notice.isEmpty());
    }
}

// One program runs the queue at a time; a program that died holds nothing.
TEST(JobQueue, TheRunLockIsHeldByOneLivingProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TQueueRunLock lock;
        QString refusal;
        const char byte = lock.Take(dir.path(), refusal) ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    EXPECT_TRUE(TQueueRunLock::IsRunning(dir.path()));
    TQueueRunLock mine;
    QString refusal;
    EXPECT_FALSE(mine.Take(dir.path(), refusal));
    EXPECT_TRUE(refusal.contains(QStringLiteral("(process %1) is running the queue").arg(child)))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QLatin1String("one program runs the queue at a time")))
        << refusal.toStdString();

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(TQueueRunLock::IsRunning(dir.path()));
    EXPECT_TRUE(mine.Take(dir.path(), refusal)) << refusal.toStdString();
    ::close(ready[0]);
    ::close(ready[1]);
}

// A job left "running" by a dead run: its partial output and work folder go
// and it waits again; one whose output was already in place is converted;
// the jobs done stay done.
TEST(JobQueue, AnInterruptedJobRunsAgainFromItsBeginning)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A pid that no process has: a child that has been reaped.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString work = dir.filePath(QStringLiteral("work"));
    QDir().mkpath(out);
    QDir().mkpath(work + QStringLiteral("/.velmora-run-%1-abcdef").arg(dead));
    const QString partial = out + QStringLiteral("/.velmora-partial-%1-0.avi").arg(dead);
    QFile(partial).open(QIODevice::WriteOnly);

    TQueueJob done = MakeJob(out, 1), interrupted = MakeJob(out, 2), placed = MakeJob(out, 3);
    done.Status = TQueueStatus::Converted;
    interrupted.Status = placed.Status = TQueueStatus::Running;
    interrupted.WorkDir = placed.WorkDir = work;
    interrupted.Started = placed.Started = QDateTime::currentDateTime().addSecs(-60);
    QFile(placed.Output).open(QIODevice::WriteOnly); // placed just now, after the start
    const TJobQueue queue(dir.filePath(QStringLiteral("state")));
    QString error;
    ASSERT_TRUE(queue.Add({done, interrupted, placed}, error));

    QStringList captions;
    ASSERT_TRUE(RecoverInterruptedJobs(queue, captions, error)) << error.toStdString();
    EXPECT_EQ(captions, QStringList{QStringLiteral("MYDISC: Title01-Chapter02")});
    QList<TQueueJob> jobs;
    ASSERT_TRUE(queue.Read(jobs, error));
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_EQ(jobs.at(0).Status, TQueueStatus::Converted);
    EXPECT_EQ(jobs.at(1).Status, TQueueStatus::Waiting);
    EXPECT_EQ(jobs.at(1).Interruptions, 1);
    EXPECT_TRUE(jobs.at(1).Reason.contains(QLatin1String("runs again from its beginning")))
        << jobs.at(1).Reason.toStdString();
    EXPECT_EQ(jobs.at(2).Status, TQueueStatus::Converted);
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_TRUE(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A job is listed by its disc and item: the volume name, else the folder that
// holds VIDEO_TS or the image; a disc with neither gives the item alone, with
// no stray separator before it.
TEST(JobQueue, AJobIsNamedByItsDiscAndItem)
{
    const struct
    {
        const char *volume, *disc, *caption;
    } cases[] = {
        {"HOLIDAY", "/media/dvd/VIDEO_TS", "HOLIDAY: Title01"},
        {"", "/home/anna/discs/Holiday/VIDEO_TS", "Holiday: Title01"},
        {"", "/home/anna/discs/holiday.iso", "holiday.iso: Title01"},
        {"", "/", "Title01"},
    };
    for (const auto &c : cases) {
        TQueueJob job;
        job.VolumeName = QString::fromUtf8(c.volume);
        job.DiscPath = QString::fromUtf8(c.disc);
        job.Item.Item.OutputName = QStringLiteral("Title01");
        EXPECT_EQ(job.Caption(), QString::fromUtf8(c.caption)) << c.disc;
    }
}

// Jobs about to be added that write a file a job of the queue has yet to
// write (waiting or running), or one added before them writes: each names
// the first writer of its file. A job that has written its file already, or
// a file of another folder, is no clash.
TEST(JobQueue, JobsThatWriteOneFileAreFound)
{
    const auto job = [](const char *id, const char *output, TQueueStatus status = TQueueStatus::Waiting) {
        TQueueJob j;
        j.Id = QString::fromUtf8(id);
        j.Output = QString::fromUtf8(output);
        j.Status = status;
        return j;
    };
    const QList<TQueueJob> queued = {
        job("waiting", "/rips/Title01.mp4"),
        job("running", "/rips/Title02.mp4", TQueueStatus::Running),
        job("converted", "/rips/Title03.mp4", TQueueStatus::Converted),
        job("failed", "/rips/Title04.mp4", TQueueStatus::Failed),
        job("waiting too", "/rips/Title01.mp4"),
    };
    const struct
    {
        const char *what;
        QList<TQueueJob> added;
        QStringList clashes; // "earlier > later" ids
    } cases[] = {
        {"a waiting job's file, spelled otherwise",
         {job("new", "/rips/./extra/../Title01.mp4")},
         {"waiting > new"}},
        {"a running job's file", {job("new", "/rips/Title02.mp4")}, {"running > new"}},
        {"files written or failed", {job("a", "/rips/Title03.mp4"), job("b", "/rips/Title04.mp4")}, {}},
        {"another folder", {job("new", "/other/Title01.mp4")}, {}},
        {"two of one addition", {job("a", "/rips/Title09.mp4"), job("b", "/rips/Title09.mp4")}, {"a > b"}},
    };
    for (const auto &c : cases) {
        QStringList found;
        for (const TOutputClash &clash : OutputClashes(queued, c.added))
            found << clash.Earlier.Id + QStringLiteral(" > ") + clash.Later.Id;
        EXPECT_EQ(found, c.clashes) << c.what;
    }
}
