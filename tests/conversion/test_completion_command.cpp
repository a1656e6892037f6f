// The user's command at the end of a batch, run for real by /bin/sh: the
// shell line with the three variables, in the output folder; what is said
// when it cannot start or fails; and a command that goes on when the program
// closes.

#include "core/conversion/CompletionCommand.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <optional>

namespace {

QString Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Runs the command to its end; the problem it reports (empty when none), or
// nothing when it never ended.
std::optional<QString> RunToEnd(TCompletionCommand &command)
{
    std::optional<QString> problem;
    QObject::connect(&command, &TCompletionCommand::finished, [&](const QString &p) { problem = p; });
    command.Start();
    if (!WaitFor([&] { return problem.has_value(); }))
        return std::nullopt;
    return problem;
}

class CompletionCommandTest : public ::testing::Test
{
protected:
    QTemporaryDir dir{QDir::tempPath() + "/command test XXXXXX"};
    QString out;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        out = dir.path() + "/My Rips";
        ASSERT_TRUE(QDir().mkpath(out));
    }
};

} // namespace

TEST_F(CompletionCommandTest, RunsTheShellLineInTheOutputFolderWithTheBatchVariables)
{
    // A shell line: variables, quoting, a redirection and a second command.
    const QString line = "printf '%s|%s|%s\\n' \"$VELMORA_OUTPUT_DIR\" \"$VELMORA_CONVERTED\" "
                         "\"$VELMORA_FAILED\" > vars.txt; pwd >> vars.txt";
    TCompletionCommand command(line, out + "/", 3, 1);
    const auto problem = RunToEnd(command);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(*problem, "");
    // The folder without the trailing "/", so "$VELMORA_OUTPUT_DIR/name" is a clean path.
    EXPECT_EQ(Read(out + "/vars.txt"), out + "|3|1\n" + out + "\n");
}

TEST_F(CompletionCommandTest, TheVariablesJoinTheProgramsEnvironment)
{
    QProcessEnvironment base;
    base.insert("HOME", "/home/someone");
    base.insert("VELMORA_FAILED", "stale");
    const QProcessEnvironment env = TCompletionCommand::Environment(base, "/videos/rips//", 0, 2);
    EXPECT_EQ(env.value("HOME"), "/home/someone");
    EXPECT_EQ(env.value("VELMORA_OUTPUT_DIR"), "/videos/rips");
    EXPECT_EQ(env.value("VELMORA_CONVERTED"), "0");
    EXPECT_EQ(env.value("VELMORA_FAILED"), "2");
    EXPECT_EQ(env.value("VELMORA_OUTPUT_DIRS"), "/videos/rips");
    // A queue's jobs that wrote into several folders: each once, in order, the first being the output folder.
    const QProcessEnvironment several = TCompletionCommand::Environment(
        base, "/videos/rips/", 3, 0, {"/videos/rips/", "/videos/series//", "/videos/rips"});
    EXPECT_EQ(several.value("VELMORA_OUTPUT_DIR"), "/videos/rips");
    EXPECT_EQ(several.value("VELMORA_OUTPUT_DIRS"), "/videos/rips\n/videos/series");
}

TEST_F(CompletionCommandTest, FailuresAreReportedWithTheCommandAndItsLastErrorOutput)
{
    struct Case
    {
        const char *what;
        QString line;
        bool folderGone;
        QStringList said;    // parts of the report
        QStringList notSaid; // and what it leaves out
    };
    const QList<Case> cases = {
        {"non-zero exit", "exit 3", false, {"ended with exit code 3", "Command: exit 3"}, {"error output"}},
        {"no such program",
         "velmora-no-such-program --now",
         false,
         {"ended with exit code 127", "Command: velmora-no-such-program --now",
          "Its last error output:", "velmora-no-such-program: not found"},
         {}},
        {"the last lines of a long error output",
         "i=0; while [ $i -lt 50 ]; do echo \"line $i\" >&2; i=$((i+1)); done; exit 1",
         false,
         {"ended with exit code 1", "line 47\nline 48\nline 49"},
         {"line 46"}},
        {"the output folder is gone",
         "true",
         true,
         {"could not be started", "the output folder", "is gone", "Command: true"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = c.folderGone ? out + "/gone" : out;
        TCompletionCommand command(c.line, folder, 1, 0);
        const auto problem = RunToEnd(command);
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->startsWith("The command run after the conversion ")) << problem->toStdString();
        for (const QString &part : c.said)
            EXPECT_TRUE(problem->contains(part)) << problem->toStdString();
        for (const QString &part : c.notSaid)
            EXPECT_FALSE(problem->contains(part)) << problem->toStdString();
    }
}

// The program may close while the command runs (the "exit" completion choice
// does so at once): the command is not ended with it.
TEST_F(CompletionCommandTest, TheCommandGoesOnWhenTheProgramCloses)
{
    // It says it runs, waits for the test's go (for 30 s at most), then writes.
    const QString line = "echo running > running.txt; i=0; "
                         "while [ ! -e go ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; "
                         "echo done > done.txt";
    {
        TCompletionCommand command(line, out, 1, 0);
        bool ended = false;
        QObject::connect(&command, &TCompletionCommand::finished, [&](const QString &) { ended = true; });
        command.Start();
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(out + "/running.txt"); }));
        EXPECT_FALSE(ended);
    } // the program lets go of it here
    QFile go(out + "/go");
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    EXPECT_TRUE(WaitFor([&] { return Read(out + "/done.txt") == "done\n"; }));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
