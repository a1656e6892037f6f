#include "base/Helpers.h"
#include "base/RunFiles.h"
#include "core/session/ProgramInfo.h"
#include "core/session/Session.h"
#include "terminal/RipCommand.h"
#include "core/dvd/DiscImage.h"
#include "core/dvd/DiscReader.h"
#include "terminal/ListJson.h"
#include "terminal/QueueCommand.h"
#include "core/preview/TitleBlockReader.h"
#include "core/profiles/ProfileFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>

namespace {

const char *const Version = "2.0";

QString HelpText()
{
    return QStringLiteral(
               "Velmora DVD to MPEG Ripper %1: rips the titles and chapters of a DVD-Video disc or folder.\n"
               "\n"
               "usage: velmora-ripper [FOLDER | IMAGE | LIST.tmp]\n"
               "                                            open the window (with a disc folder or image,\n"
               "                                            or the folders listed in a .tmp file)\n"
               "       velmora-ripper --open-dvd            open the window and its disc chooser\n"
               "       velmora-ripper --list FOLDER [--analyse]  the disc's titles and chapters as JSON\n"
               "                                            (--analyse: with each title's picture analysis)\n"
               "       velmora-ripper --rip FOLDER ...      convert without a window (below)\n"
               "       velmora-ripper --queue-add FOLDER ... | --queue-list | --queue-run | --queue-clear\n"
               "                                            the queue of jobs (below)\n"
               "       velmora-ripper --help | --version\n"
               "\n")
               .arg(QLatin1String(Version)) +
           RipUsage() + QStringLiteral("\n") + QueueUsage() +
           QStringLiteral(
               "\n"
               "exit status: 0 success; 1 a disc that cannot be read, an item that failed or a\n"
               "cancelled run; 2 bad arguments.\n"
               "The program runs itself with --read-title-table, --stream-title, --read-samples and\n"
               "--read-title to read discs in child processes; those are not meant to be typed.\n");
}

// The commands that run without a window or a display.
bool RunCommand(int argc, char **argv, int &status)
{
    if (argc < 2)
        return false;
    const QString command = QString::fromLocal8Bit(argv[1]);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        QTextStream(stdout) << HelpText();
        status = 0;
        return true;
    }
    if (command == QLatin1String("--version")) {
        std::printf("velmora-ripper %s\n", Version);
        status = 0;
        return true;
    }
    if (command == QLatin1String("--list")) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        const bool analyse = argc == 4 && QLatin1String(argv[3]) == QLatin1String("--analyse");
        if (argc != 3 && !analyse) {
            err << "usage: velmora-ripper --list FOLDER|IMAGE [--analyse]\n";
            status = 2;
            return true;
        }
        // The Output File texts end in the extension of the remembered profile, as in the window.
        TSession session = ProgramInfo::StartSession(QCoreApplication::applicationDirPath());
        const QString profile = PreferredProfileName(session.PreferencesPath(), session.ProfileFolders());
        if (!profile.isEmpty())
            session.OutputExtension = OutputExtension(ReadProfile(session.ProfilePath(profile)));
        session.NameTemplate = PreferredNameTemplate(session.PreferencesPath());
        session.FirstEpisode = PreferredFirstEpisode(session.PreferencesPath());
        status = RunListCommand(session, QString::fromLocal8Bit(argv[2]), out, err, analyse);
        return true;
    }
    if (command == QLatin1String("--read-title-table") && argc == 3) {
        // The disc reader: the title table through libdvdread, in a process
        // of its own so that a damaged disc can only take this one down.
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        status = RunTitleTableReader(QString::fromLocal8Bit(argv[2]), out);
        return true;
    }
    if (command == QLatin1String("--copy-info-files") && argc == 4) {
        // A disc image's information files copied out for the parser, in a
        // process of its own for the same reason.
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        status = RunInfoFileCopier(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), out);
        return true;
    }
    if (command == QLatin1String("--stream-title")) {
        // The preview's disc reader: one title's blocks on standard output.
        status = RunTitleStream(argc - 2, argv + 2, STDOUT_FILENO);
        return true;
    }
    if (command == QLatin1String("--read-title")) {
        // The direct road's disc reader: one item's blocks into the converter.
        status = RunTitleRead(argc - 2, argv + 2, STDOUT_FILENO, STDERR_FILENO);
        return true;
    }
    if (command == QLatin1String("--read-samples")) {
        // The picture analysis's disc reader: short samples spread over a title.
        status = RunTitleSample(argc - 2, argv + 2, STDOUT_FILENO, STDERR_FILENO);
        return true;
    }
    if (command == QLatin1String("--rip")) {
        // A conversion on the terminal: no window, no display needed.
        QCoreApplication app(argc, argv);
        TSession session = ProgramInfo::StartSession(QCoreApplication::applicationDirPath());
        QTextStream out(stdout);
        QTextStream err(stderr);
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        status = RunRipCommand(session, arguments, out, err);
        return true;
    }
    if (IsQueueCommand(command)) {
        // The queue of jobs (queue.json in the user's state folder).
        QCoreApplication app(argc, argv);
        TSession session = ProgramInfo::StartSession(QCoreApplication::applicationDirPath());
        QTextStream out(stdout);
        QTextStream err(stderr);
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        status = RunQueueCommand(session, arguments, out, err);
        return true;
    }
    if (command == QLatin1String("--open-dvd")) {
        if (argc == 2)
            return false; // the window takes it from here
        std::fprintf(stderr, "usage: velmora-ripper --open-dvd\n");
        status = 2;
        return true;
    }
    if (command.startsWith(QLatin1String("--"))) {
        // A mistyped switch is not a folder to open in a window.
        std::fprintf(stderr, "velmora-ripper: unknown switch %s (velmora-ripper --help lists them)\n",
                     argv[1]);
        status = 2;
        return true;
    }
    return false;
}

// The folder of the running executable, before any application object exists.
QString ExecutableDir()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(path, static_cast<int>(n))).absolutePath();
}

int RunWindows(int argc, char **argv)
{
    const QString module = ExecutableDir() + QStringLiteral("/velmora-windows.so");
    void *handle = dlopen(QFile::encodeName(module).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "velmora-ripper: cannot load the windows (%s)\n", dlerror());
        return 1;
    }
    using TRunWindows = int (*)(int, char **);
    auto run = reinterpret_cast<TRunWindows>(dlsym(handle, "VelmoraRunWindows"));
    if (!run) {
        std::fprintf(stderr, "velmora-ripper: %s holds no windows\n", QFile::encodeName(module).constData());
        return 1;
    }
    // The module stays loaded until the process ends: Qt's objects of it live that long.
    return run(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    // A disc or folder whose name is not UTF-8 goes on as a link with a UTF-8 name.
    std::vector<QByteArray> textArguments;
    textArguments.reserve(size_t(argc));
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        if (QFile::encodeName(QFile::decodeName(raw)) == raw)
            continue;
        textArguments.push_back(QFile::encodeName(TextPathFor(raw, TextPathLinkFolder())));
        argv[i] = textArguments.back().data();
    }
    int status = 0;
    if (RunCommand(argc, argv, status))
        return status;
    return RunWindows(argc, argv);
}
