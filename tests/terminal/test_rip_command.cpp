// The built program's --rip run from a program folder of its own (the
// executable hard-linked into it, with its own Preferences.ini, Profiles/ and
// the fake mencoder and ffmpeg), so the remembered choices, the exit status,
// the overwrite modes, a failing tool, a tool that cannot be started and a
// SIGTERM in the middle can all be seen from outside.

#include "support/WorkFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

// QString in failure messages.
std::ostream &operator<<(std::ostream &os, const QString &text)
{
    return os << text.toStdString();
}

namespace {

const QString kFixtures = QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/");
const QString kPalTwoSets = QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets");

// One finished run of the program; Run leaves ExitCode at -1 and both texts empty when the process
// timed out, and sets only ExitCode to -1 when it crashed.
struct TRun
{
    int ExitCode = -1;
    QString Err;
    QString Out;
};

class RipCommand : public ::testing::Test
{
protected:
    // Each test gets a fresh program folder, output, work and state folder, so preferences,
    // profiles and outputs never leak between tests.
    void SetUp() override
    {
        ASSERT_TRUE(m_program.isValid() && m_out.isValid() && m_work.isValid());
        const QString exe = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
        ASSERT_TRUE(QFileInfo(exe).isExecutable()) << "build velmora-ripper first";
        // Every run starts this copy, not the built one, so the program sees the Preferences.ini,
        // Profiles/ and fake tools put beside it.
        m_exe = m_program.filePath(QStringLiteral("velmora-ripper"));
        // The program finds its folder from its own path, so it must lie here.
        if (::link(QFile::encodeName(exe).constData(), QFile::encodeName(m_exe).constData()) != 0) {
            // A hard link fails across file systems, so the executable is copied instead.
            ASSERT_TRUE(QFile::copy(exe, m_exe));
        }
        ASSERT_TRUE(QDir(m_program.path()).mkdir(QStringLiteral("Profiles")));
        // Only these two profiles exist here, so Profile=0 and Profile=1 are the only valid
        // indexes, and BadArgumentsExitWithTwo relies on Profile=5 being out of range.
        for (const char *profile : {"AVI - MPEG-4 MP3.apf", "VCD - MPEG-1.apf"})
            ASSERT_TRUE(
                QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/Profiles/") + QLatin1String(profile),
                            m_program.filePath(QStringLiteral("Profiles/")) + QLatin1String(profile)));
        InstallFakes();
        // The fakes read FAKE_TOOL_PACE and FAKE_TOOL_STEPS; at 0.005 with 30 steps a stage takes
        // about 0.15 s, against the 6 s the SIGTERM test sets up with a pace of 0.2.
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("FAKE_TOOL_PACE"), QStringLiteral("0.005"));
        m_env.insert(QStringLiteral("FAKE_TOOL_STEPS"), QStringLiteral("30"));
        // Points the program's state folder at m_state, so job logs land under
        // m_state/velmora-ripper/logs, where JobOutcomesInTheJsonEnd looks for them.
        m_env.insert(QStringLiteral("XDG_STATE_HOME"), m_state.path());
    }

    void InstallFakes()
    {
        // ffprobe is installed too, although FailingToolsExitWithOne removes only mencoder and
        // ffmpeg.
        for (const char *tool : {"mencoder", "ffmpeg", "ffprobe"}) {
            const QString target = m_program.filePath(QLatin1String(tool));
            ASSERT_TRUE(QFile::copy(kFixtures + QStringLiteral("fake_") + QLatin1String(tool), target));
            // Adds the owner's execute bit, so the program can start the copied scripts.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner | QFile::ExeUser);
        }
    }

    // Replaces the whole Preferences.ini on each call, so a case never inherits keys from the one
    // before it; the lines use CRLF endings.
    void WritePreferences(const QByteArray &text)
    {
        QFile f(m_program.filePath(QStringLiteral("Preferences.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // The arguments every rip shares: the fixture disc and the test's output and work folders;
    // tests append --items, --overwrite, --json and others.
    QStringList Common() const
    {
        return {QStringLiteral("--rip"),  kPalTwoSets,  QStringLiteral("--output"), m_out.path(),
                QStringLiteral("--work"), m_work.path()};
    }

    // Starts the program, sends input, then closes standard input, so a question it asks either
    // reads the given answers or sees end of file.
    TRun Run(const QStringList &arguments, const QByteArray &input = QByteArray(),
             const std::function<void(QProcess &)> &during = {})
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(m_exe, arguments);
        // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that returns
        // a TRun.
        EXPECT_TRUE(p.waitForStarted(30000));
        if (!input.isEmpty())
            p.write(input);
        p.closeWriteChannel();
        // The callback runs while the program is still working; any standard error it reads is
        // consumed, so that text is missing from run.Err afterwards.
        if (during)
            during(p);
        TRun run;
        // Waits up to 300 s; on a timeout the process is killed and an empty TRun with ExitCode -1
        // is returned, which fails any later exit-code check.
        if (!p.waitForFinished(300000)) {
            p.kill();
            p.waitForFinished();
            return run;
        }
        // A crash or kill counts as -1, so a test expecting 0, 1 or 2 never mistakes a signal for
        // an exit status.
        run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.Err = QString::fromLocal8Bit(p.readAllStandardError());
        run.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
        return run;
    }

    QString Output(const QString &name) const { return m_out.filePath(name); }
    // Lists only the regular, non-hidden files, sorted by name, which the exact-list checks depend
    // on.
    QStringList OutputFiles() const { return QDir(m_out.path()).entryList(QDir::Files, QDir::Name); }
    // IntermediateIn and WorkFilesLeft come from support/WorkFiles.h; the SIGTERM test calls this
    // while the program is still running.
    bool HasIntermediate() const { return !IntermediateIn(m_work.path()).isEmpty(); }

    static QByteArray Content(const QString &path)
    {
        QFile f(path);
        // An unreadable or missing file reads as empty, so a content check fails instead of the
        // test stopping.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // An ASSERT here ends only this helper; the calling test goes on with the file unwritten.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir m_program;
    QTemporaryDir m_out;
    QTemporaryDir m_work;
    QTemporaryDir m_state; // XDG_STATE_HOME: the jobs' logs
    QString m_exe;
    QProcessEnvironment m_env;
};

} // namespace

TEST_F(RipCommand, ConvertsWithTheRememberedProfileAndPrintsProgress)
{
    // Each chosen item makes one file, and the extension follows the profile: .mpg for this one,
    // .avi with Profile=0 elsewhere.
    WritePreferences("[Main]\r\nProfile=1\r\n"); // the second profile by name: VCD - MPEG-1
    // "1.1" is chapter 1 of title 1 and "2" the whole of title 2, as the expected names
    // Title01-Chapter01.mpg and Title02.mpg show.
    const TRun run = Run(Common() + QStringList{QStringLiteral("--items"), QStringLiteral("1.1,2")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(OutputFiles(),
              (QStringList{QStringLiteral("Title01-Chapter01.mpg"), QStringLiteral("Title02.mpg")}));
    // Standard output carries only each finished file's full path, one per line, in item order;
    // everything for people goes to standard error.
    EXPECT_EQ(run.Out, Output(QStringLiteral("Title01-Chapter01.mpg")) + QLatin1Char('\n') +
                           Output(QStringLiteral("Title02.mpg")) + QLatin1Char('\n'));
    EXPECT_TRUE(run.Err.contains(QLatin1String("profile 'VCD - MPEG-1'"))) << run.Err;
    // The remaining time may print as --:--:-- when no estimate exists yet, so the pattern accepts
    // either form.
    EXPECT_TRUE(run.Err.contains(QRegularExpression(
        QStringLiteral("2/2 Title02.mpg: \\d+% \\(total \\d+%\\) elapsed \\d\\d:\\d\\d:\\d\\d "
                       "remaining (\\d\\d:\\d\\d:\\d\\d|--:--:--)"))))
        << run.Err;
    EXPECT_TRUE(run.Err.contains(QLatin1String("2/2 Title02.mpg: 100% (total 100%)"))) << run.Err;
    EXPECT_TRUE(run.Err.contains(QLatin1String("Complete: The conversion is completed successfully.")));
    // A successful run leaves no intermediate files in the work folder.
    EXPECT_FALSE(WorkFilesLeft(m_work.path()));
}

TEST_F(RipCommand, ExistingOutputInEachMode)
{
    const QString existing = Output(QStringLiteral("Title01-Chapter01.avi"));
    // Each case gives the Main-section lines, an extra option, the text typed on standard input,
    // whether the earlier file's content must change, and how many files the output folder must
    // hold afterwards.
    const struct
    {
        const char *name;
        QByteArray preferences; // Main section
        QStringList option;
        QByteArray input;
        bool replaced;
        int files;
    } cases[] = {
        {"rename from the preferences", "Ask=0\r\nOverwrite=0\r\n", {}, {}, false, 2},
        {"overwrite from the preferences", "Ask=1\r\nOverwrite=1\r\n", {}, {}, true, 1},
        {"ask, answered no", "", {}, "n\n", false, 1},
        {"ask, answered yes after a wrong answer", "", {}, "perhaps\ny\n", true, 1},
        {"ask with no answer at all", "", {}, {}, false, 1},
        {"the option wins over the preferences",
         "Ask=1\r\nOverwrite=1\r\n",
         {QStringLiteral("--overwrite"), QStringLiteral("rename")},
         {},
         false,
         2},
    };
    // The cases share one fixture, so each starts by emptying the output folder and writing the
    // earlier rip again.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &f : OutputFiles())
            QFile::remove(Output(f));
        Write(existing, "an earlier rip");
        // Profile=0 selects the AVI profile, so the single item goes to Title01-Chapter01.avi, the
        // file written just above.
        WritePreferences("[Main]\r\nProfile=0\r\n" + c.preferences);
        const TRun run =
            Run(Common() + QStringList{QStringLiteral("--items"), QStringLiteral("1.1")} + c.option, c.input);
        // Keeping the earlier file, whether by answer, end of input or rename, still exits with 0.
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        // The earlier file counts as replaced once its content is anything other than the text
        // written into it.
        EXPECT_EQ(Content(existing) != "an earlier rip", c.replaced) << run.Err;
        EXPECT_EQ(OutputFiles().size(), c.files) << OutputFiles().join(QLatin1Char(' '));
        // Renaming leaves the earlier file in place and adds a second one, named with eight
        // digits, a dash and six digits before .avi, such as
        // Title01-Chapter01-12345678-123456.avi.
        if (c.files == 2) {
            QStringList files = OutputFiles();
            files.removeAll(QStringLiteral("Title01-Chapter01.avi"));
            ASSERT_EQ(files.size(), 1);
            const QString renamed = files.first();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^Title01-Chapter01-\\d{8}-\\d{6}\\.avi$"))
                            .match(renamed)
                            .hasMatch())
                << renamed;
            // Standard output names the renamed file, not the name that was taken.
            EXPECT_EQ(run.Out.trimmed(), Output(renamed));
        }
        // One file with the old content means the item was skipped, and the summary line counts it
        // that way.
        if (!c.replaced && c.files == 1) {
            EXPECT_TRUE(run.Err.contains(QLatin1String("0 converted, 1 skipped, 0 failed"))) << run.Err;
        }
    }
}

TEST_F(RipCommand, FailingToolsExitWithOne)
{
    WritePreferences("[Main]\r\nProfile=0\r\nOverwrite=1\r\n");
    {
        SCOPED_TRACE("both tools exit with code 1; every item is tried");
        // Both fake tools read FAKE_TOOL_EXIT; it is removed again below, so the second block sees
        // only its own changes.
        m_env.insert(QStringLiteral("FAKE_TOOL_EXIT"), QStringLiteral("1"));
        const TRun run = Run(Common() + QStringList{QStringLiteral("--items"), QStringLiteral("1.1,1.2")});
        // Any failed item makes the exit status 1, and a failing item does not stop the batch:
        // both are tried.
        EXPECT_EQ(run.ExitCode, 1) << run.Err;
        EXPECT_TRUE(run.Err.contains(QLatin1String("Title01-Chapter01.avi: the first stage"))) << run.Err;
        EXPECT_TRUE(run.Err.contains(QLatin1String("Title01-Chapter02.avi: the first stage"))) << run.Err;
        EXPECT_TRUE(run.Err.contains(QLatin1String("0 converted, 0 skipped, 2 failed"))) << run.Err;
        EXPECT_FALSE(run.Err.contains(QLatin1String("completed successfully")));
        EXPECT_TRUE(OutputFiles().isEmpty());
        EXPECT_FALSE(WorkFilesLeft(m_work.path()));
        m_env.remove(QStringLiteral("FAKE_TOOL_EXIT"));
    }
    {
        SCOPED_TRACE("no tool can be started");
        // ffprobe is left in place; only the two conversion tools go.
        QFile::remove(m_program.filePath(QStringLiteral("mencoder")));
        QFile::remove(m_program.filePath(QStringLiteral("ffmpeg")));
        // A PATH holding only a folder that does not exist, so no system copy of the tools can be
        // found either.
        m_env.insert(QStringLiteral("PATH"), m_work.filePath(QStringLiteral("nothing-here")));
        const TRun run = Run(Common() + QStringList{QStringLiteral("--items"), QStringLiteral("1.1,1.2")});
        EXPECT_EQ(run.ExitCode, 1) << run.Err;
        EXPECT_TRUE(run.Err.contains(QLatin1String("Error. Please re-install Velmora DVD to MPEG Ripper")))
            << run.Err;
        EXPECT_TRUE(run.Err.contains(QLatin1String("'mencoder' could not be started"))) << run.Err;
        // A tool that cannot be started ends the whole batch at the first item, unlike a tool that
        // exits with an error.
        EXPECT_FALSE(run.Err.contains(QLatin1String("2/2"))) << "no further item is tried";
        EXPECT_TRUE(OutputFiles().isEmpty());
    }
}

// Each way a job can end, and what the JSON end says of it: its status, its
// reason in a sentence, the file it left, the tool's own words and its log
// (which holds everything the tools printed).
TEST_F(RipCommand, JobOutcomesInTheJsonEnd)
{
    // Ask=1 makes an existing file prompt a question; that matters for the case whose answer is
    // "n".
    WritePreferences("[Main]\r\nProfile=0\r\nAsk=1\r\n");
    const QString older = Output(QStringLiteral("Title01-Chapter01.avi"));
    const QString logs = m_state.filePath(QStringLiteral("velmora-ripper/logs"));
    // A case gives extra arguments and environment, whether an older file exists first, the typed
    // answers, and what the job's entry in the end object must say.
    struct TCase
    {
        const char *name;
        QStringList arguments;
        QList<QPair<QString, QString>> env;
        bool olderFile;
        QByteArray answers;
        const char *status;
        const char *reason;     // a part of the reason; empty: none
        const char *toolOutput; // a part of the tool's last lines; empty: none
        bool hasLog;
    };
    // After the 260 x's the name is over 255 bytes, whatever {title} becomes, so the program
    // refuses it before any tool runs.
    const QString longName = QStringLiteral("{title}") + QString(260, QLatin1Char('x'));
    const QList<TCase> cases = {
        {"converted", {}, {}, false, {}, "converted", "", "", true},
        {"skipped at the question", {}, {}, true, "n\n", "skipped", "exists and was kept", "", false},
        {"refused before any tool ran",
         {QStringLiteral("--name"), longName},
         {},
         false,
         {},
         "refused",
         "longer than the 255 bytes",
         "",
         false},
        {"failed its check, kept beside an older file",
         {QStringLiteral("--overwrite"), QStringLiteral("overwrite")},
         {{QStringLiteral("FAKE_FFMPEG_AUDIO_SECONDS"), QStringLiteral("0.5")}},
         true,
         {},
         "failed",
         "the audio lasts 0.5 s",
         "",
         true},
        {"the tool failed and said why",
         {},
         {{QStringLiteral("FAKE_FFMPEG_EXIT"), QStringLiteral("1")},
          {QStringLiteral("FAKE_FFMPEG_SAY"),
           QStringLiteral("av_interleaved_write_frame(): No space left on device")}},
         false,
         {},
         "failed",
         "the second stage exited with code 1: the disk holding",
         "No space left on device",
         true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Hidden files are removed as well, so nothing an earlier case left can be taken for this
        // case's output.
        for (const QString &name : QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_out.filePath(name));
        // Emptying the logs folder means any log found belongs to this case.
        QDir(logs).removeRecursively();
        if (c.olderFile)
            Write(older, "older");
        // The case's variables apply to this run only; the copy restores the environment before
        // the next case.
        QProcessEnvironment saved = m_env;
        for (const auto &[key, value] : c.env)
            m_env.insert(key, value);
        const TRun run =
            Run(Common() +
                    QStringList{QStringLiteral("--items"), QStringLiteral("1.1"), QStringLiteral("--json")} +
                    c.arguments,
                c.answers);
        m_env = saved;
        const QJsonObject end =
            QJsonDocument::fromJson(run.Out.trimmed().section(QLatin1Char('\n'), -1).toUtf8()).object();
        ASSERT_EQ(end.value("event"), "end") << run.Out << run.Err;
        // Only --items 1.1 is given, so the item list holds exactly one job.
        const QJsonObject job = end.value("items").toArray()[0].toObject();
        EXPECT_EQ(job.value("status").toString(), QLatin1String(c.status)) << run.Out;
        const QString reason = job.value("reason").toString();
        // An empty C string in the table means the job must have no reason at all.
        if (*c.reason) {
            EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << reason;
        } else {
            EXPECT_TRUE(reason.isEmpty()) << reason;
        }
        if (*c.toolOutput) {
            EXPECT_TRUE(job.value("toolOutput").toString().contains(QLatin1String(c.toolOutput)))
                << job.value("toolOutput").toString();
        }
        const QString output = job.value("output").toString();
        // A converted or skipped job names the usual output path; older holds that path even when
        // no older file was written.
        if (QLatin1String(c.status) == QLatin1String("converted") ||
            QLatin1String(c.status) == QLatin1String("skipped")) {
            EXPECT_EQ(output, older);
        }
        // When the older file exists, a failed job writes its output under another name and keeps
        // it, leaving the older file's bytes as they were.
        if (c.olderFile) {
            EXPECT_EQ(Content(older), QByteArray("older"))
                << "an older file is never replaced by a failed one";
            if (QLatin1String(c.status) == QLatin1String("failed")) {
                EXPECT_NE(output, older);
                EXPECT_TRUE(QFileInfo(output).isFile()) << output << " (the failed output is kept)";
            }
        }
        const QString log = job.value("log").toString();
        // Jobs that ran a tool have a log, while skipped and refused jobs do not.
        EXPECT_EQ(!log.isEmpty(), c.hasLog) << log;
        if (c.hasLog) {
            EXPECT_TRUE(log.startsWith(logs)) << log;
            const QByteArray text = Content(log);
            // The fake mencoder's banner line shows that the log holds the tool's own output, and
            // the result line ends the log with the job's status.
            EXPECT_TRUE(text.contains("MEncoder UNKNOWN-12 (C) 2000-2023 MPlayer Team (fake)"))
                << text.toStdString();
            EXPECT_TRUE(text.contains("result: " + QByteArray(c.status))) << text.toStdString();
            if (*c.toolOutput) {
                EXPECT_TRUE(text.contains(c.toolOutput));
                // The terminal says it too, with the log's place.
                EXPECT_TRUE(run.Err.contains(QLatin1String(c.toolOutput))) << run.Err;
                EXPECT_TRUE(run.Err.contains(QStringLiteral("log: ") + log)) << run.Err;
            }
        }
    }
}

// --json: one object per line on standard output, for scripts: each item as
// it starts, its progress, the messages, and at the end each item's output,
// status and reason.
TEST_F(RipCommand, JsonLinesForScripts)
{
    WritePreferences("[Main]\r\nProfile=0\r\nAsk=1\r\n");
    // The single "n\n" sent below answers the question for this file, the only one that exists
    // beforehand.
    Write(Output(QStringLiteral("Title02.avi")), "older");                            // answered No: skipped
    m_env.insert(QStringLiteral("FAKE_FFMPEG_AUDIO_SECONDS"), QStringLiteral("0.5")); // every output is short
    const TRun run = Run(
        Common() + QStringList{QStringLiteral("--items"), QStringLiteral("1.1,2"), QStringLiteral("--json")},
        "n\n");
    // One failed item makes the status 1 even though the other one was only skipped.
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    QList<QJsonObject> lines;
    for (const QString &line : run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        lines << doc.object();
    }
    ASSERT_GE(lines.size(), 3);
    // The first line announces item 1 of 2 and its output before any progress; item numbers start
    // at 1.
    EXPECT_EQ(lines.first(), (QJsonObject{{"event", "item"},
                                          {"item", 1},
                                          {"count", 2},
                                          {"output", Output(QStringLiteral("Title01-Chapter01.avi"))}}));
    bool first = false, second = false;
    // Every progress line carries the same keys, and both stages must appear at least once over
    // the run.
    for (const QJsonObject &o : lines) {
        if (o.value("event") != "progress")
            continue;
        first |= o.value("stage") == "first";
        second |= o.value("stage") == "second";
        for (const char *key : {"item", "percent", "total", "frames", "elapsed", "remaining"})
            EXPECT_TRUE(o.contains(QLatin1String(key))) << key;
    }
    EXPECT_TRUE(first && second);
    const QJsonObject end = lines.last();
    EXPECT_EQ(end.value("event"), "end");
    // The end object sums the run: "failed" because an item failed, with 0 converted and 1
    // skipped.
    EXPECT_EQ(end.value("outcome"), "failed");
    EXPECT_EQ(end.value("converted"), 0);
    EXPECT_EQ(end.value("skipped"), 1);
    const QJsonArray items = end.value("items").toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toObject().value("status"), "failed");
    EXPECT_TRUE(
        items[0].toObject().value("reason").toString().contains(QLatin1String("the audio lasts 0.5 s")))
        << run.Out.toStdString();
    EXPECT_EQ(items[1].toObject().value("status"), "skipped");
    EXPECT_EQ(items[1].toObject().value("output"), Output(QStringLiteral("Title02.avi")));
    // With --json the human progress lines are left out of standard error.
    EXPECT_FALSE(run.Err.contains(QLatin1String("1/2 Title01-Chapter01.avi: ")))
        << "no progress lines for people";
}

// --list names the files as the window's Output File column does: with the Settings template.
TEST_F(RipCommand, ListNamesWithTheTemplate)
{
    // Without a template, the names are Title01.avi and Title01-Chapter02.avi; with
    // Disc_{title}-{chapter}_{audio} the title gives Disc_01_en.avi, whose empty {chapter} takes
    // its hyphen with it, and chapter 2 gives Disc_01-02_en.avi.
    for (const auto &[preferences, title, chapter] :
         {std::tuple{QByteArray("[Main]\r\nProfile=0\r\n"), "Title01.avi", "Title01-Chapter02.avi"},
          std::tuple{QByteArray("[Main]\r\nProfile=0\r\nName Template=Disc_{title}-{chapter}_{audio}\r\n"),
                     "Disc_01_en.avi", "Disc_01-02_en.avi"}}) {
        WritePreferences(preferences);
        // --list needs only the disc and prints one JSON document on standard output.
        const TRun run = Run({QStringLiteral("--list"), kPalTwoSets});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const QJsonObject first =
            QJsonDocument::fromJson(run.Out.toUtf8()).object().value("titles").toArray()[0].toObject();
        EXPECT_EQ(first.value("outputName"), QLatin1String(title));
        EXPECT_EQ(first.value("chapters").toArray()[1].toObject().value("outputName"),
                  QLatin1String(chapter));
    }
}

TEST_F(RipCommand, SigtermStopsTheToolsAndRemovesTheIntermediateFile)
{
    WritePreferences("[Main]\r\nProfile=0\r\nOverwrite=1\r\n");
    // The 0.2 pace with 30 steps gives the 6 s a stage takes, long enough to send the signal
    // mid-stage.
    m_env.insert(QStringLiteral("FAKE_TOOL_PACE"), QStringLiteral("0.2")); // about 6 s per stage
    bool inSecondStage = false;
    bool tempExisted = false;
    QString seen;
    const TRun run = Run(
        Common() + QStringList{QStringLiteral("--items"), QStringLiteral("1.1,1.2")}, {}, [&](QProcess &p) {
            // Into the second stage of the first item (temp.avi written), then SIGTERM.
            const QRegularExpression secondStage(QStringLiteral("1/2 Title01-Chapter01.avi: ([6-9]\\d)% "));
            // Polls in 100 ms steps for up to 60 s; the lines read here are no longer in run.Err,
            // which keeps only what came after.
            for (int i = 0; i < 600 && !inSecondStage; ++i) {
                p.waitForReadyRead(100);
                seen += QString::fromLocal8Bit(p.readAllStandardError());
                inSecondStage = seen.contains(secondStage);
            }
            // Checked before the signal, so the later WorkFilesLeft check proves the program
            // removed the file itself.
            tempExisted = HasIntermediate();
            // QProcess::terminate sends SIGTERM on Unix; Run then waits for the program to end.
            p.terminate();
        });
    ASSERT_TRUE(inSecondStage) << seen;
    EXPECT_TRUE(tempExisted);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_TRUE(run.Err.contains(QLatin1String("Cancel: The conversion is canceled."))) << run.Err;
    EXPECT_FALSE(run.Err.contains(QLatin1String("2/2"))) << "the second item never starts";
    EXPECT_FALSE(WorkFilesLeft(m_work.path()));
    EXPECT_TRUE(OutputFiles().isEmpty());
    // The tools are gone with the batch.
    QProcess pgrep;
    // pgrep -f matches whole command lines, and the fake tools run from the program folder, so
    // exit code 1, no match, means no tool outlived the program.
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), m_program.path()});
    pgrep.waitForFinished();
    EXPECT_EQ(pgrep.exitCode(), 1) << pgrep.readAllStandardOutput().toStdString();
}

// Ctrl-C while the overwrite question waits cancels the run; it is no answer.
TEST_F(RipCommand, CtrlCAtTheOverwriteQuestionCancels)
{
    WritePreferences("[Main]\r\nProfile=0\r\n");
    Write(Output(QStringLiteral("Title01-Chapter01.avi")), "an older rip");
    // Run cannot be used here: it closes standard input, which would answer the question with end
    // of file.
    QProcess p;
    p.setProcessEnvironment(m_env);
    p.start(m_exe, Common() + QStringList{QStringLiteral("--items"), QStringLiteral("1.1,1.2"),
                                          QStringLiteral("--overwrite"), QStringLiteral("ask")});
    ASSERT_TRUE(p.waitForStarted(30000));
    QString seen;
    // Waits up to 30 s for the question; the prompt is read from standard error.
    for (int i = 0; i < 300 && !seen.contains(QLatin1String("Overwrite? [y/n]")); ++i) {
        p.waitForReadyRead(100);
        seen += QString::fromLocal8Bit(p.readAllStandardError());
    }
    ASSERT_TRUE(seen.contains(QLatin1String("Overwrite? [y/n]"))) << seen;
    ::kill(static_cast<pid_t>(p.processId()), SIGINT); // standard input stays open: no answer comes
    // The program must end by itself after SIGINT, without an answer and with standard input still
    // open.
    ASSERT_TRUE(p.waitForFinished(60000));
    seen += QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << seen;
    EXPECT_TRUE(seen.contains(QLatin1String("velmora-ripper: cancelled"))) << seen;
    EXPECT_FALSE(seen.contains(QLatin1String("successfully"))) << seen;
    EXPECT_FALSE(seen.contains(QLatin1String("2/2"))) << "no item after the question";
    // The earlier file is left as it was, and nothing else is written.
    EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("Title01-Chapter01.avi")});
    EXPECT_EQ(Content(Output(QStringLiteral("Title01-Chapter01.avi"))), QByteArray("an older rip"));
}

// A FIFO or a device among a disc's files or as the disc blocks nothing: each
// is refused at once, named, and said to be no regular file; the IFO file
// itself opens its folder.
TEST_F(RipCommand, FifosAndDevicesAreRefusedAtOnce)
{
    WritePreferences("[Main]\r\nProfile=0\r\n");
    // A copy of the disc made of links, with one file a FIFO.
    auto discWithFifo = [this](const QString &name) {
        const QString folder = m_work.filePath(name + QStringLiteral("-disc/VIDEO_TS"));
        EXPECT_TRUE(QDir().mkpath(folder));
        const QDir source(kPalTwoSets + QStringLiteral("/VIDEO_TS"));
        for (const QString &file : source.entryList(QDir::Files)) {
            const QString target = folder + QLatin1Char('/') + file;
            // Opening a FIFO for reading blocks until a writer appears, so a program that opened
            // it would hang here until Run's 300 s timeout.
            if (file == name)
                EXPECT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
            else
                EXPECT_TRUE(QFile::link(source.filePath(file), target));
        }
        return QFileInfo(folder).absolutePath();
    };
    const QString fifo = m_work.filePath(QStringLiteral("a-fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A bad file inside the disc gives status 1 for both commands, while a disc argument that is
    // not a disc gives 1 for --list but 2 for --rip, where it counts as a bad argument.
    const struct
    {
        const char *name;
        QString disc;
        int listStatus, ripStatus;
        const char *complaint;
    } cases[] = {
        {"VIDEO_TS.IFO is a FIFO", discWithFifo(QStringLiteral("VIDEO_TS.IFO")), 1, 1,
         "VIDEO_TS.IFO is not a regular file"},
        {"a title set's VOB is a FIFO", discWithFifo(QStringLiteral("VTS_01_1.VOB")), 1, 1,
         "VTS_01_1.VOB is not a regular file"},
        {"the disc is /dev/zero", QStringLiteral("/dev/zero"), 1, 2, "is not a regular file"},
        {"the disc is a FIFO", fifo, 1, 2, "is not a regular file"},
        {"the disc is some other file", kFixtures + QStringLiteral("fake_ffmpeg"), 1, 2,
         "is neither a disc folder nor a disc image"},
        {"the disc is its VIDEO_TS.IFO", kPalTwoSets + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"), 0, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun list = Run({QStringLiteral("--list"), c.disc});
        EXPECT_EQ(list.ExitCode, c.listStatus) << list.Err;
        EXPECT_TRUE(list.Err.contains(QLatin1String(c.complaint))) << list.Err;
        const TRun rip =
            Run({QStringLiteral("--rip"), c.disc, QStringLiteral("--output"), m_out.path(),
                 QStringLiteral("--work"), m_work.path(), QStringLiteral("--items"), QStringLiteral("1.1"),
                 QStringLiteral("--overwrite"), QStringLiteral("overwrite")});
        EXPECT_EQ(rip.ExitCode, c.ripStatus) << rip.Err;
        EXPECT_TRUE(rip.Err.contains(QLatin1String(c.complaint))) << rip.Err;
    }
}

TEST_F(RipCommand, BadArgumentsExitWithTwo)
{
    WritePreferences("[Main]\r\nProfile=0\r\n");
    const struct
    {
        QStringList arguments;
        const char *complaint;
    } cases[] = {
        {{QStringLiteral("--rip")}, "no disc folder given"},
        {{QStringLiteral("--rip"), kPalTwoSets}, "no output folder given"},
        {{QStringLiteral("--rip"), m_out.filePath(QStringLiteral("missing")), QStringLiteral("--output"),
          m_out.path()},
         "does not exist"},
        {{QStringLiteral("--rip"), kPalTwoSets, QStringLiteral("--output"),
          m_out.filePath(QStringLiteral("missing"))},
         "the output folder"},
        {Common() + QStringList{QStringLiteral("--profile"), QStringLiteral("Nothing like it")},
         "there is no profile 'Nothing like it'"},
        {Common() + QStringList{QStringLiteral("--items"), QStringLiteral("7")}, "the disc has no title 7"},
        {Common() + QStringList{QStringLiteral("--overwrite"), QStringLiteral("never")},
         "ask, overwrite or rename"},
    };
    // Each bad argument exits with 2 before writing any output, and names the problem on standard
    // error.
    for (const auto &c : cases) {
        const TRun run = Run(c.arguments);
        EXPECT_EQ(run.ExitCode, 2) << c.arguments.join(QLatin1Char(' ')) << run.Err;
        EXPECT_TRUE(run.Err.contains(QLatin1String(c.complaint))) << c.complaint << " in " << run.Err;
        EXPECT_TRUE(OutputFiles().isEmpty());
    }
    // An out-of-range remembered profile is a bad argument too; the message points to --profile.
    WritePreferences("[Main]\r\nProfile=5\r\n"); // only two profiles here
    const TRun run = Run(Common());
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Err.contains(QLatin1String("--profile"))) << run.Err;

    // A folder without a disc is no bad argument: the same command works on another folder.
    WritePreferences("[Main]\r\nProfile=0\r\n");
    // The output folder serves as the disc here; no --work is given, which the program accepts.
    const TRun noDisc =
        Run({QStringLiteral("--rip"), m_out.path(), QStringLiteral("--output"), m_out.path()});
    // A readable folder without a disc fails with 1, not 2.
    EXPECT_EQ(noDisc.ExitCode, 1) << noDisc.Err;
    EXPECT_TRUE(noDisc.Err.contains(QLatin1String("This folder holds no DVD-Video files."))) << noDisc.Err;
}
