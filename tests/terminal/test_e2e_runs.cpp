// Runs of the built program side by side and runs killed hard, with the real
// tools on the test discs: two runs never share a work file nor an output
// name, no tool or disc reader outlives a killed run, and the next run
// removes what a killed one left.
#include "support/MediaProbe.h"
#include "support/Processes.h"
#include "support/WorkFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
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

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString kProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
const QString kPalTwoSets = QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets");
const QString kProfile = QStringLiteral("AVI - MPEG-4 MP3");
constexpr int kRunTimeoutMs = 600000; // two shared cores: real encodes may be slow

struct TRipRun
{
    int ExitCode = -1;
    QString Err;
    QString Out;
};

std::unique_ptr<QProcess> StartRip(const QStringList &arguments,
                                   const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    auto p = std::make_unique<QProcess>();
    p->setProgram(kProgram);
    p->setArguments(QStringList{QStringLiteral("--rip"), kPalTwoSets, QStringLiteral("--profile"), kProfile} +
                    arguments);
    p->setProcessEnvironment(env);
    p->setStandardInputFile(QProcess::nullDevice());
    p->start();
    EXPECT_TRUE(p->waitForStarted(30000));
    return p;
}

TRipRun Finish(QProcess &p)
{
    TRipRun run;
    if (!p.waitForFinished(kRunTimeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Err = QString::fromLocal8Bit(p.readAllStandardError());
    run.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return run;
}

double Duration(const QString &file)
{
    return media::StreamSeconds(file, QStringLiteral("v"));
}

// The visible files of a folder, sorted.
QStringList Files(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Every entry of a folder, hidden ones included.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Two runs of one chapter with different audio tracks at once, in one work
// folder: each output carries its own track's tone. Their preliminary runs
// open the disc they convert.
TEST(ConcurrentRuns, TwoRunsOnOneWorkFolderKeepTheirOwnTracks)
{
    QTemporaryDir work, outA, outB, state;
    ASSERT_TRUE(work.isValid() && outA.isValid() && outB.isValid() && state.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_STATE_HOME"), state.path()); // the job logs
    const QStringList common{QStringLiteral("--items"),   QStringLiteral("1.1"),    QStringLiteral("--road"),
                             QStringLiteral("two-stage"), QStringLiteral("--work"), work.path()};
    auto a = StartRip(common + QStringList{QStringLiteral("--audio"), QStringLiteral("1"),
                                           QStringLiteral("--output"), outA.path()},
                      env);
    auto b = StartRip(common + QStringList{QStringLiteral("--audio"), QStringLiteral("2"),
                                           QStringLiteral("--output"), outB.path()},
                      env);
    const TRipRun runA = Finish(*a), runB = Finish(*b);
    ASSERT_EQ(runA.ExitCode, 0) << runA.Err.toStdString();
    ASSERT_EQ(runB.ExitCode, 0) << runB.Err.toStdString();
    const QString fileA = outA.filePath(QStringLiteral("Title01-Chapter01.avi"));
    const QString fileB = outB.filePath(QStringLiteral("Title01-Chapter01.avi"));
    EXPECT_NEAR(media::ToneFrequency(fileA), 440, 25);
    EXPECT_NEAR(media::ToneFrequency(fileB), 660, 25);
    EXPECT_NEAR(Duration(fileA), 2.0, 0.5);
    EXPECT_NEAR(Duration(fileB), 2.0, 0.5);
    EXPECT_FALSE(WorkFilesLeft(work.path())) << Entries(work.path()).join(' ').toStdString();

    const QDir logs(state.filePath(QStringLiteral("velmora-ripper/logs")));
    const QStringList names = logs.entryList({QStringLiteral("*.log")}, QDir::Files);
    EXPECT_EQ(names.size(), 2);
    for (const QString &name : names) {
        QFile f(logs.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(log.contains(QStringLiteral("preliminary run: ")) &&
                    log.contains(QStringLiteral(" dvd://1 -dvd-device ") + kPalTwoSets +
                                 QStringLiteral("/VIDEO_TS -o temp.avi")))
            << log.toStdString();
        // What mencoder said in the preliminary run: it read the disc's stream.
        const int from = log.indexOf(QStringLiteral("preliminary run: "));
        const QString said = log.mid(from, log.indexOf(QStringLiteral("preliminary run ended"), from) - from);
        EXPECT_FALSE(said.contains(QLatin1String("Can't open VMG info!"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String("MPEG-PS file format detected."))) << said.toStdString();
    }
}

// Two runs writing one name into one folder with "rename": two whole files,
// neither run's output lost, and each run's report names its own file.
TEST(ConcurrentRuns, TwoRunsRenamingIntoOneFolderGiveTwoFiles)
{
    QTemporaryDir out, workA, workB;
    ASSERT_TRUE(out.isValid() && workA.isValid() && workB.isValid());
    const QStringList common{QStringLiteral("--items"),     QStringLiteral("1.1"),
                             QStringLiteral("--overwrite"), QStringLiteral("rename"),
                             QStringLiteral("--road"),      QStringLiteral("direct"),
                             QStringLiteral("--output"),    out.path(),
                             QStringLiteral("--json")};
    auto a = StartRip(common + QStringList{QStringLiteral("--work"), workA.path()});
    auto b = StartRip(common + QStringList{QStringLiteral("--work"), workB.path()});
    const TRipRun runA = Finish(*a), runB = Finish(*b);
    ASSERT_EQ(runA.ExitCode, 0) << runA.Err.toStdString();
    ASSERT_EQ(runB.ExitCode, 0) << runB.Err.toStdString();
    const QStringList files = Files(out.path());
    ASSERT_EQ(files.size(), 2) << Entries(out.path()).join(' ').toStdString();
    EXPECT_EQ(Entries(out.path()), files) << "no hidden partial file is left";
    QStringList reported;
    for (const TRipRun *run : {&runA, &runB}) {
        const QString last = run->Out.trimmed().section(QLatin1Char('\n'), -1);
        const QJsonObject item = QJsonDocument::fromJson(last.toUtf8())
                                     .object()
                                     .value(QStringLiteral("items"))
                                     .toArray()[0]
                                     .toObject();
        EXPECT_EQ(item.value(QStringLiteral("status")).toString(), QStringLiteral("converted"))
            << last.toStdString();
        reported << QFileInfo(item.value(QStringLiteral("output")).toString()).fileName();
    }
    reported.sort();
    EXPECT_EQ(reported, files);
    for (const QString &name : files)
        EXPECT_NEAR(Duration(out.filePath(name)), 2.0, 0.5) << name.toStdString();
}

// SIGKILL of the program in the middle of an encode, on either road: no tool
// nor disc reader of the run is left two seconds later; what it left in the
// folders goes with the next run there.
class KilledRun : public ::testing::TestWithParam<const char *>
{
};

TEST_P(KilledRun, LeavesNoProcessAndTheNextRunRemovesItsFiles)
{
    const QString road = QLatin1String(GetParam());
    QTemporaryDir out, work, tools;
    ASSERT_TRUE(out.isValid() && work.isValid() && tools.isValid());
    // An ffmpeg that reads its input at the input's own pace, so that the
    // encode is still going when the program is killed.
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(ffmpeg.isEmpty());
    {
        QFile wrapper(tools.filePath(QStringLiteral("ffmpeg")));
        ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
        wrapper.write("#!/bin/sh\nexec '" + QFile::encodeName(ffmpeg) + "' -re \"$@\"\n");
        wrapper.close();
        wrapper.setPermissions(wrapper.permissions() | QFile::ExeOwner);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), tools.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    auto p = StartRip({QStringLiteral("--items"), QStringLiteral("1"), QStringLiteral("--road"), road,
                       QStringLiteral("--output"), out.path(), QStringLiteral("--work"), work.path(),
                       QStringLiteral("--json")},
                      env);
    const QString encodeStage =
        road == QLatin1String("direct") ? QStringLiteral("direct") : QStringLiteral("second");
    bool encoding = false;
    QString seen;
    const QDeadlineTimer deadline(240000);
    while (!encoding && !deadline.hasExpired() && p->state() == QProcess::Running) {
        p->waitForReadyRead(200);
        while (p->canReadLine()) {
            const QByteArray line = p->readLine();
            seen += QString::fromUtf8(line);
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            encoding = encoding || (event.value(QStringLiteral("event")) == QLatin1String("progress") &&
                                    event.value(QStringLiteral("stage")) == encodeStage &&
                                    event.value(QStringLiteral("percent")).toInt() % 50 > 10);
        }
    }
    ASSERT_TRUE(encoding) << seen.toStdString() << p->readAllStandardError().toStdString();
    const qint64 pid = p->processId();
    const QList<qint64> children = ProcessDescendants(pid);
    ASSERT_FALSE(children.isEmpty());
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    p->waitForFinished(5000);

    QDeadlineTimer grace(2000);
    QList<qint64> alive = children;
    while (!alive.isEmpty() && !grace.hasExpired()) {
        QThread::msleep(50);
        alive.erase(std::remove_if(alive.begin(), alive.end(), [](qint64 c) { return !ProcessIsAlive(c); }),
                    alive.end());
    }
    for (const qint64 c : alive)
        ::kill(static_cast<pid_t>(c), SIGKILL);
    EXPECT_TRUE(alive.isEmpty()) << alive.size() << " process(es) of the killed run still running";

    // The dead run's files: its work folder and the hidden partial output.
    const QString owner = QString::number(pid);
    const QStringList workLeft = Entries(work.path()), outLeft = Entries(out.path());
    EXPECT_TRUE(workLeft.filter(QStringLiteral(".velmora-run-") + owner + QLatin1Char('-')).size() == 1)
        << workLeft.join(' ').toStdString();
    EXPECT_TRUE(outLeft.filter(QStringLiteral(".velmora-partial-") + owner + QLatin1Char('-')).size() == 1)
        << outLeft.join(' ').toStdString();

    auto next = StartRip({QStringLiteral("--items"), QStringLiteral("1.1"), QStringLiteral("--output"),
                          out.path(), QStringLiteral("--work"), work.path()});
    const TRipRun run = Finish(*next);
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(Entries(out.path()), QStringList{QStringLiteral("Title01-Chapter01.avi")});
    EXPECT_FALSE(WorkFilesLeft(work.path())) << Entries(work.path()).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, KilledRun, ::testing::Values("two-stage", "direct"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return info.param[0] == 'd' ? std::string("Direct") : std::string("TwoStage");
                         });

namespace {

// A small file system of its own, mounted for one test (root only).
class TSmallDisk
{
public:
    TSmallDisk(const QString &size, bool readOnly)
    {
        if (!m_dir.isValid())
            return;
        QString options = QStringLiteral("size=") + size;
        if (readOnly)
            options += QStringLiteral(",ro");
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       options, QStringLiteral("tmpfs"), m_dir.path()}) == 0;
    }
    ~TSmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    bool Mounted() const { return m_mounted; }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

QJsonObject EndEvent(const TRipRun &run)
{
    return QJsonDocument::fromJson(run.Out.trimmed().section(QLatin1Char('\n'), -1).toUtf8()).object();
}

} // namespace

// A full disk and a read-only one are named as such, with what ffmpeg said
// and the job's log.
TEST(FaultyDisks, AFullOrReadOnlyOutputDiskIsNamed)
{
    QTemporaryDir work, state;
    ASSERT_TRUE(work.isValid() && state.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    {
        SCOPED_TRACE("full");
        TSmallDisk full(QStringLiteral("256k"), false);
        if (!full.Mounted())
            GTEST_SKIP() << "a tmpfs cannot be mounted here (not root?)";
        auto p = StartRip({QStringLiteral("--items"), QStringLiteral("1"), QStringLiteral("--road"),
                           QStringLiteral("direct"), QStringLiteral("--output"), full.Path(),
                           QStringLiteral("--work"), work.path(), QStringLiteral("--json")},
                          env);
        const TRipRun run = Finish(*p);
        EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
        const QJsonObject job = EndEvent(run).value(QStringLiteral("items")).toArray()[0].toObject();
        EXPECT_EQ(job.value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
        const QString reason = job.value(QStringLiteral("reason")).toString();
        EXPECT_TRUE(reason.contains(QStringLiteral("the disk holding ") + full.Path()) &&
                    reason.contains(QLatin1String("is full")))
            << reason.toStdString();
        EXPECT_TRUE(job.value(QStringLiteral("toolOutput"))
                        .toString()
                        .contains(QLatin1String("No space left on device")))
            << job.value(QStringLiteral("toolOutput")).toString().toStdString();
        const QString log = job.value(QStringLiteral("log")).toString();
        EXPECT_TRUE(log.startsWith(state.path() + QStringLiteral("/velmora-ripper/logs/")))
            << log.toStdString();
        QFile logFile(log);
        ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
        const QByteArray text = logFile.readAll();
        EXPECT_TRUE(text.contains("No space left on device"));
        EXPECT_TRUE(text.contains("Stream mapping:")) << "the whole of ffmpeg's output";
        EXPECT_TRUE(run.Err.contains(QStringLiteral("log: ") + log)) << run.Err.toStdString();
        EXPECT_EQ(Entries(full.Path()), QStringList()) << "no partial file is left";
    }
    {
        SCOPED_TRACE("read-only");
        TSmallDisk readOnly(QStringLiteral("1m"), true);
        ASSERT_TRUE(readOnly.Mounted());
        auto p = StartRip({QStringLiteral("--items"), QStringLiteral("1.1"), QStringLiteral("--output"),
                           readOnly.Path(), QStringLiteral("--work"), work.path(), QStringLiteral("--json")},
                          env);
        const TRipRun run = Finish(*p);
        EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
        const QJsonObject job = EndEvent(run).value(QStringLiteral("items")).toArray()[0].toObject();
        EXPECT_EQ(job.value(QStringLiteral("status")).toString(), QStringLiteral("refused"));
        EXPECT_TRUE(
            job.value(QStringLiteral("reason")).toString().contains(QLatin1String("cannot be written to")))
            << job.value(QStringLiteral("reason")).toString().toStdString();
    }
}

namespace {

// Runs the program with arguments as raw bytes (QProcess would make text of
// them) and the environment given; its exit status, or -1. Its standard
// output and error go to `out` and `err` when given.
int RunRaw(const std::vector<QByteArray> &arguments, const QByteArray &stateHome, QByteArray *out = nullptr,
           QByteArray *err = nullptr)
{
    QTemporaryDir outputs;
    const QByteArray outFile = QFile::encodeName(outputs.filePath(QStringLiteral("out")));
    const QByteArray errFile = QFile::encodeName(outputs.filePath(QStringLiteral("err")));
    std::vector<char *> argv;
    QByteArray program = QFile::encodeName(kProgram);
    argv.push_back(program.data());
    std::vector<QByteArray> copies = arguments;
    for (QByteArray &a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_STATE_HOME", stateHome.constData(), 1);
        const int devnull = ::open("/dev/null", O_RDONLY);
        ::dup2(devnull, STDIN_FILENO);
        if (out)
            ::dup2(::open(outFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        if (err)
            ::dup2(::open(errFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    const auto read = [](const QByteArray &path) {
        QFile f(QFile::decodeName(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    if (out)
        *out = read(outFile);
    if (err)
        *err = read(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A disc in a folder whose name is not UTF-8 (Latin-1 bytes), converted into
// an output folder whose name is not UTF-8 either, listed, ripped and queued.
TEST(NonUtf8Paths, ADiscInALatin1FolderOpensAndConverts)
{
    QTemporaryDir dir, work;
    ASSERT_TRUE(dir.isValid() && work.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray disc = root + "/caf\xe9-disc", out = root + "/sortie-\xe9t\xe9";
    ASSERT_EQ(::mkdir(disc.constData(), 0700), 0);
    ASSERT_EQ(::mkdir(out.constData(), 0700), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(kPalTwoSets + QStringLiteral("/VIDEO_TS")).constData(),
                        (disc + "/VIDEO_TS").constData()),
              0);
    const QByteArray state = root + "/state";
    EXPECT_EQ(RunRaw({"--list", disc}, state), 0);
    EXPECT_EQ(RunRaw({"--rip", disc, "--output", out, "--items", "1.1", "--profile", kProfile.toUtf8(),
                      "--work", QFile::encodeName(work.path())},
                     state),
              0);
    EXPECT_EQ(RunRaw({"--queue-add", disc, "--output", out, "--items", "1.2", "--profile", kProfile.toUtf8(),
                      "--work", QFile::encodeName(work.path())},
                     state),
              0);
    EXPECT_EQ(RunRaw({"--queue-run"}, state), 0);
    // The files are in the folder of that name itself; a link with a text name reads them.
    const QByteArray readable = root + "/readable";
    ASSERT_EQ(::symlink(out.constData(), readable.constData()), 0);
    const QString folder = QFile::decodeName(readable);
    EXPECT_EQ(Files(folder), (QStringList{QStringLiteral("Title01-Chapter01.avi"),
                                          QStringLiteral("Title01-Chapter02.avi")}));
    for (const QString &name : Files(folder))
        EXPECT_NEAR(Duration(folder + QLatin1Char('/') + name), 2.0, 0.5) << name.toStdString();
    // Names the temporary folder can remove.
    ::rename(disc.constData(), (root + "/disc").constData());
    ::rename(out.constData(), (root + "/out").constData());
}

// What the program shows or writes of a folder whose name is not UTF-8 names
// that folder, each byte that is not UTF-8 written \xNN (so that two such
// folders stay apart and the name can be typed again in a shell as
// $'caf\xe9-disc'); the link with a text name is only the way it is read.
TEST(NonUtf8Paths, WhatIsShownNamesTheRealFolder)
{
    QTemporaryDir dir, out, work;
    ASSERT_TRUE(dir.isValid() && out.isValid() && work.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray disc = root + "/caf\xe9-disc";
    ASSERT_EQ(::mkdir(disc.constData(), 0700), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(kPalTwoSets + QStringLiteral("/VIDEO_TS")).constData(),
                        (disc + "/VIDEO_TS").constData()),
              0);
    const QByteArray state = root + "/state";
    const QString shown = dir.path() + QStringLiteral("/caf\\xE9-disc");

    // --list: the JSON's videoTsPath, and the link it was read through.
    QByteArray listed, said;
    ASSERT_EQ(RunRaw({"--list", disc}, state, &listed, &said), 0) << said.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(listed).object();
    EXPECT_EQ(json.value(QStringLiteral("videoTsPath")).toString(), shown + QStringLiteral("/VIDEO_TS/"));
    const QString link = json.value(QStringLiteral("videoTsLink")).toString();
    EXPECT_TRUE(QFileInfo(link + QStringLiteral("VIDEO_TS.IFO")).isFile()) << link.toStdString();
    EXPECT_FALSE(listed.contains("\xEF\xBF\xBD")) << "U+FFFD in " << listed.toStdString();

    // Its errors, and --rip's, for a folder in it that is not there.
    const struct
    {
        std::vector<QByteArray> arguments;
        int status;
        QString said;
    } cases[] = {
        {{"--list", disc + "/gone"}, 1, QStringLiteral("\"%1/gone\" does not exist").arg(shown)},
        {{"--rip", disc, "--output", disc + "/gone", "--items", "1.1"},
         2,
         QStringLiteral("the output folder '%1/gone' does not exist").arg(shown)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.front().toStdString());
        EXPECT_EQ(RunRaw(c.arguments, state, nullptr, &said), c.status);
        EXPECT_TRUE(QString::fromUtf8(said).contains(c.said)) << said.toStdString();
    }

    // A conversion's log names the folder too.
    ASSERT_EQ(RunRaw({"--rip", disc, "--output", QFile::encodeName(out.path()), "--items", "1.1", "--profile",
                      kProfile.toUtf8(), "--work", QFile::encodeName(work.path())},
                     state, nullptr, &said),
              0)
        << said.toStdString();
    QString logs;
    for (const QFileInfo &log : QDir(QFile::decodeName(state) + QStringLiteral("/velmora-ripper/logs"))
                                    .entryInfoList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile f(log.filePath());
        if (f.open(QIODevice::ReadOnly))
            logs += QString::fromUtf8(f.readAll());
    }
    EXPECT_TRUE(logs.contains(QStringLiteral("from %1/VIDEO_TS/ (read through ").arg(shown)))
        << logs.toStdString();
    ::rename(disc.constData(), (root + "/disc").constData());
}

// A disc whose every title set is missing or cut short: the listing names the
// file each title needs, and a rip refuses with exit 1 (the arguments were
// right; the disc is not) and writes nothing.
TEST(DamagedDiscs, UnreadableTitleSetsAreNamedAndARipOfNothingExitsOne)
{
    const struct
    {
        const char *name;
        bool remove; // else cut to one sector
        const char *warning;
    } cases[] = {
        {"missing", true, "its title set VTS_01_0.IFO is missing"},
        {"cut short", false, "VTS_01_0.IFO\": read past the end of the file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir disc, out;
        ASSERT_TRUE(disc.isValid() && out.isValid());
        const QDir source(QStringLiteral(VELMORA_FIXTURE_DIR "/two_pgcs/VIDEO_TS"));
        ASSERT_TRUE(QDir(disc.path()).mkdir(QStringLiteral("VIDEO_TS")));
        for (const QString &name : source.entryList(QDir::Files))
            ASSERT_TRUE(
                QFile::copy(source.filePath(name), disc.filePath(QStringLiteral("VIDEO_TS/") + name)));
        for (const char *file : {"VIDEO_TS/VTS_01_0.IFO", "VIDEO_TS/VTS_01_0.BUP"}) {
            const QString path = disc.filePath(QLatin1String(file));
            ASSERT_TRUE(c.remove ? QFile::remove(path) : QFile::resize(path, 2048));
        }
        const auto run = [&](const QStringList &arguments) {
            QProcess p;
            p.setStandardInputFile(QProcess::nullDevice());
            p.start(kProgram, arguments);
            EXPECT_TRUE(p.waitForFinished(60000));
            return TRipRun{p.exitCode(), QString::fromUtf8(p.readAllStandardError()),
                           QString::fromUtf8(p.readAllStandardOutput())};
        };
        const TRipRun list = run({QStringLiteral("--list"), disc.path()});
        EXPECT_EQ(list.ExitCode, 0) << list.Err.toStdString();
        EXPECT_TRUE(list.Err.contains(QLatin1String(c.warning))) << list.Err.toStdString();
        const TRipRun rip =
            run({QStringLiteral("--rip"), disc.path(), QStringLiteral("--output"), out.path()});
        EXPECT_EQ(rip.ExitCode, 1) << rip.Err.toStdString();
        EXPECT_TRUE(rip.Err.contains(QLatin1String("the disc has no title that can be read")))
            << rip.Err.toStdString();
        EXPECT_TRUE(rip.Err.contains(QLatin1String(c.warning))) << rip.Err.toStdString();
        EXPECT_TRUE(Entries(out.path()).isEmpty()) << Entries(out.path()).join(' ').toStdString();
    }
}
