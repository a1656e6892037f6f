// The queue on the terminal with the built program and the real tools: jobs
// from two discs, a run killed hard in the middle of a job and run again (the
// done job untouched, the interrupted one whole, nothing left over), and a
// second run of the same queue refused while the first goes on.
#include "support/MediaProbe.h"
#include "support/WorkFiles.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <memory>

namespace {

// kRunTimeoutMs is ten minutes, the longest Finish waits for one run.
const QString kProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
const QString kPalTwoSets = QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets");
const QString kNtsc = QStringLiteral(VELMORA_FIXTURE_DIR "/ntsc_4x3");
const QString kProfile = QStringLiteral("AVI - MPEG-4 MP3");
constexpr int kRunTimeoutMs = 600000;

struct TRun
{
    int ExitCode = -1;
    QString Err;
    QString Out;
};

// Standard input comes from the null device, so the program gets end of input instead of waiting
// on a terminal. EXPECT_TRUE is used because an ASSERT cannot return from a function that returns
// a value.
std::unique_ptr<QProcess> Start(const QStringList &arguments, const QProcessEnvironment &env)
{
    auto p = std::make_unique<QProcess>();
    p->setProgram(kProgram);
    p->setArguments(arguments);
    p->setProcessEnvironment(env);
    p->setStandardInputFile(QProcess::nullDevice());
    p->start();
    EXPECT_TRUE(p->waitForStarted(30000));
    return p;
}

// A run still going at the timeout is killed. A killed or crashed run reports ExitCode -1. The
// output is read only after the process has ended.
TRun Finish(QProcess &p)
{
    TRun run;
    if (!p.waitForFinished(kRunTimeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Err = QString::fromLocal8Bit(p.readAllStandardError());
    run.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return run;
}

TRun RunProgram(const QStringList &arguments, const QProcessEnvironment &env)
{
    auto p = Start(arguments, env);
    return Finish(*p);
}

// Hidden entries are listed too, so dot-prefixed partial files are seen. Entries are sorted by
// name, so the lists can be compared whole.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The statuses of --queue-list, in the queue's order.
QStringList Statuses(const QProcessEnvironment &env)
{
    // Output that is missing or not JSON gives an empty list.
    const TRun list = RunProgram({QStringLiteral("--queue-list")}, env);
    QStringList statuses;
    for (const QJsonValue &job :
         QJsonDocument::fromJson(list.Out.toUtf8()).object().value(QStringLiteral("jobs")).toArray())
        statuses << job.toObject().value(QStringLiteral("status")).toString();
    return statuses;
}

} // namespace

TEST(QueueRuns, AKilledRunIsTakenUpAndASecondRunRefuses)
{
    // XDG_STATE_HOME points at a temporary folder, so the queue and its state belong to this test
    // alone.
    QTemporaryDir state, out, work, tools;
    ASSERT_TRUE(state.isValid() && out.isValid() && work.isValid() && tools.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_STATE_HOME"), state.path());

    // Three jobs from two discs, on both roads.
    const QStringList common{QStringLiteral("--profile"), kProfile,   QStringLiteral("--output"), out.path(),
                             QStringLiteral("--work"),    work.path()};
    // In the order added: NTSC title 1 chapter 1, PAL title 1 by the direct road, and PAL title 1
    // chapter 2. These become Title01-Chapter01.avi, Title01.avi and Title01-Chapter02.avi. The
    // common options follow each add command.
    for (const QStringList &add :
         {QStringList{QStringLiteral("--queue-add"), kNtsc, QStringLiteral("--items"), QStringLiteral("1.1")},
          QStringList{QStringLiteral("--queue-add"), kPalTwoSets, QStringLiteral("--items"),
                      QStringLiteral("1"), QStringLiteral("--road"), QStringLiteral("direct")},
          QStringList{QStringLiteral("--queue-add"), kPalTwoSets, QStringLiteral("--items"),
                      QStringLiteral("1.2")}}) {
        const TRun run = RunProgram(add + common, env);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    }
    ASSERT_EQ(Statuses(env), (QStringList{"waiting", "waiting", "waiting"}));

    // An ffmpeg at the input's own pace: the second job is still encoding when the program is killed.
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(ffmpeg.isEmpty());
    {
        // A shell wrapper that runs the real ffmpeg with -re, so it reads input at its native
        // rate. It is put first on PATH only in the first run's environment, and later runs use
        // the plain env at full speed.
        QFile wrapper(tools.filePath(QStringLiteral("ffmpeg")));
        ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
        wrapper.write("#!/bin/sh\nexec '" + QFile::encodeName(ffmpeg) + "' -re \"$@\"\n");
        wrapper.close();
        wrapper.setPermissions(wrapper.permissions() | QFile::ExeOwner);
    }
    QProcessEnvironment slow = env;
    slow.insert(QStringLiteral("PATH"), tools.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    auto first = Start({QStringLiteral("--queue-run"), QStringLiteral("--json")}, slow);
    bool encoding = false;
    QString seen;
    const QDeadlineTimer deadline(240000);
    // Reads JSON lines until a progress event for item 2 at stage "direct" has a percent whose
    // remainder by 50 is over 10. For example 23 and 61 pass, while 5 and 55 do not. The loop also
    // stops at the four-minute deadline or when the program exits.
    while (!encoding && !deadline.hasExpired() && first->state() == QProcess::Running) {
        first->waitForReadyRead(200);
        while (first->canReadLine()) {
            const QByteArray line = first->readLine();
            seen += QString::fromUtf8(line);
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            encoding = encoding || (event.value(QStringLiteral("event")) == QLatin1String("progress") &&
                                    event.value(QStringLiteral("item")).toInt() == 2 &&
                                    event.value(QStringLiteral("stage")) == QLatin1String("direct") &&
                                    event.value(QStringLiteral("percent")).toInt() % 50 > 10);
        }
    }
    ASSERT_TRUE(encoding) << seen.toStdString() << first->readAllStandardError().toStdString();
    // QJsonObject writes its keys in sorted order, so the item event's text can be matched as one
    // literal.
    EXPECT_TRUE(seen.contains(QLatin1String("\"count\":3,\"event\":\"item\",\"item\":2")))
        << seen.toStdString();

    // A second program on the same queue is refused while the first runs.
    const TRun second = RunProgram({QStringLiteral("--queue-run")}, env);
    EXPECT_EQ(second.ExitCode, 1);
    EXPECT_TRUE(second.Err.contains(QLatin1String("one program runs the queue at a time")))
        << second.Err.toStdString();
    EXPECT_EQ(Statuses(env), (QStringList{"converted", "running", "waiting"}));

    const QString doneFile = out.filePath(QStringLiteral("Title01-Chapter01.avi"));
    const QFileInfo doneBefore(doneFile);
    ASSERT_TRUE(doneBefore.isFile());
    // The pid is read before the kill, since QProcess reports 0 once the process has ended.
    // SIGKILL leaves the program no chance to clean up, so a partial file carrying that pid must
    // remain.
    const qint64 pid = first->processId();
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    first->waitForFinished(5000);
    QThread::msleep(500); // the killed run's children follow it
    EXPECT_FALSE(Entries(out.path()).filter(QStringLiteral(".velmora-partial-%1-").arg(pid)).isEmpty())
        << "the killed job left its partial file: " << Entries(out.path()).join(' ').toStdString();

    // The next run takes the interrupted job up from its beginning and does the rest.
    const TRun again = RunProgram({QStringLiteral("--queue-run"), QStringLiteral("--json")}, env);
    EXPECT_EQ(again.ExitCode, 0) << again.Err.toStdString();
    EXPECT_TRUE(
        again.Err.contains(QLatin1String(": Title01 was interrupted when the program ended; it runs again "
                                         "from its beginning")))
        << again.Err.toStdString();
    const QJsonObject end =
        QJsonDocument::fromJson(again.Out.trimmed().section(QLatin1Char('\n'), -1).toUtf8()).object();
    EXPECT_EQ(end.value(QStringLiteral("event")).toString(), QStringLiteral("end"))
        << again.Out.toStdString();
    EXPECT_EQ(end.value(QStringLiteral("converted")).toInt(), 2) << "the done job is not redone";
    EXPECT_EQ(Statuses(env), (QStringList{"converted", "converted", "converted"}));

    const QFileInfo doneAfter(doneFile);
    EXPECT_EQ(doneAfter.lastModified(), doneBefore.lastModified()) << "the done job's file is untouched";
    EXPECT_EQ(doneAfter.size(), doneBefore.size());
    // Exactly the three outputs remain, so the killed run's partial file is gone.
    EXPECT_EQ(Entries(out.path()),
              (QStringList{QStringLiteral("Title01-Chapter01.avi"), QStringLiteral("Title01-Chapter02.avi"),
                           QStringLiteral("Title01.avi")}))
        << "nothing left over";
    EXPECT_FALSE(WorkFilesLeft(work.path())) << Entries(work.path()).join(' ').toStdString();
    // Each output's video stream must last about as long as its source, 6 seconds for the title
    // and 2 for each chapter.
    const double wholeTitle =
        media::StreamSeconds(out.filePath(QStringLiteral("Title01.avi")), QStringLiteral("v"));
    EXPECT_NEAR(wholeTitle, 6.0, 0.5) << "the interrupted job is whole";
    EXPECT_NEAR(
        media::StreamSeconds(out.filePath(QStringLiteral("Title01-Chapter02.avi")), QStringLiteral("v")), 2.0,
        0.5);
    EXPECT_NEAR(media::StreamSeconds(doneFile, QStringLiteral("v")), 2.0, 0.5);
    EXPECT_EQ(Entries(state.path() + QStringLiteral("/velmora-ripper")).filter(QStringLiteral(".apf")),
              QStringList())
        << "no profile copy is left";

    // Clearing removes the finished jobs and says what it does with failed ones.
    const TRun clear = RunProgram({QStringLiteral("--queue-clear")}, env);
    EXPECT_EQ(clear.ExitCode, 0);
    EXPECT_TRUE(clear.Err.contains(QLatin1String("Removed 3 finished job(s)"))) << clear.Err.toStdString();
    EXPECT_TRUE(clear.Err.contains(QLatin1String("failed, refused or cancelled job(s) are kept")))
        << clear.Err.toStdString();
    EXPECT_EQ(Statuses(env), QStringList());
}
