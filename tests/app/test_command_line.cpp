// The executable's own switches, without a display: --help, --version, and a
// mistyped switch, which must never be taken for a folder to open in a window.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

struct TRun
{
    int Status = -1;
    QString Out, Err;
};

TRun RunProgram(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper"), arguments);
    TRun run;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.Status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

} // namespace

TEST(CommandLine, HelpVersionAndUnknownSwitches)
{
    const TRun help = RunProgram({"--help"});
    EXPECT_EQ(help.Status, 0);
    for (const char *piece : {"--list FOLDER", "--rip FOLDER --output DIR", "--road two-stage|direct",
                              "--audio N", "--version", "exit status: 0"})
        EXPECT_TRUE(help.Out.contains(QLatin1String(piece))) << piece;

    const TRun version = RunProgram({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "velmora-ripper 2.0\n");

    // The desktop entry's "Open DVD" action opens the window with the disc chooser: it takes no path.
    const TRun openDvd = RunProgram({"--open-dvd", "/some/folder"});
    EXPECT_EQ(openDvd.Status, 2);
    EXPECT_TRUE(openDvd.Err.contains(QStringLiteral("usage: velmora-ripper --open-dvd")))
        << openDvd.Err.toStdString();

    for (const char *wrong : {"--frobnicate", "--lsit"}) {
        const TRun run = RunProgram({wrong, "/some/folder"});
        EXPECT_EQ(run.Status, 2) << wrong;
        EXPECT_TRUE(run.Err.contains(QStringLiteral("unknown switch ") + QLatin1String(wrong)))
            << run.Err.toStdString();
        EXPECT_TRUE(run.Out.isEmpty());
    }
}

// The manual page names every switch that --help names.
TEST(CommandLine, TheManualPageKeepsUpWithTheSwitches)
{
    QFile page(QStringLiteral(VELMORA_SOURCE_DIR "/docs/velmora-ripper.1"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString manual =
        QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QString help = RunProgram({"--help"}).Out;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("--[a-z][a-z-]+")).globalMatch(help);
    int switches = 0;
    while (it.hasNext()) {
        const QString name = it.next().captured(0);
        if (name.startsWith(QLatin1String("--read")) || name == QLatin1String("--stream-title"))
            continue; // the program's own child processes
        ++switches;
        EXPECT_TRUE(manual.contains(name)) << name.toStdString();
    }
    EXPECT_GT(switches, 10);
}
