// How well the main window keeps up while a tool floods it with status: the
// whole window converts two chapters of a test disc with stand-in tools that
// print a status line every millisecond, and a 10 ms timer in the window
// records the gaps between its ticks. Also counted: how often the current
// progress bar was repainted.
//
// The same executable is the stand-in tool: run under the name "mencoder" or
// "ffmpeg" (the program folder's links to it), it prints that tool's status.
//
// Usage: ui_latency [SECONDS_PER_STAGE]   (default 3)

#include "core/session/ProgramInfo.h"
#include "core/session/Session.h"
#include "windows/common/Dialogs.h"
#include "windows/main/MainForm.h"
#include "core/conversion/BatchDriver.h"
#include "windows/profiles/SettingForm.h"
#include "core/tasks/TaskModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// ---------------------------------------------------------------- the stand-in tool

void Print(const std::string &text)
{
    // Writes straight to the standard output descriptor, without buffering, so each status line
    // reaches the window reading the tool as soon as it is printed; a short or failed write is
    // ignored.
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    (void)written;
}

// Pauses about 1 ms between two status lines; an early return after a signal is not retried.
void SleepOneMillisecond()
{
    timespec t{0, 1000000};
    nanosleep(&t, nullptr);
}

// Monotonic seconds, so a change of the wall clock does not lengthen or shorten a stage.
double Seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Acts as the first stage (mencoder) or the second (ffmpeg). It picks only a few options from the
// arguments, prints a banner and then CR-ended status lines for the set number of seconds, writes
// the output file and returns 0. It returns 1 only when a first stage is given no -ovc.
int RunTool(bool firstStage, int argc, char **argv)
{
    std::string output, input, aspect = "5:4", length;
    // Used when no -endpos is passed: it scales the printed position, and it becomes the stream
    // length the second stage writes when no -t is given.
    double endpos = 2;
    bool ovc = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-aspect") && i + 1 < argc)
            aspect = argv[i + 1];
        if (!std::strcmp(argv[i], "-t") && i + 1 < argc)
            length = argv[i + 1];
        if (!std::strcmp(argv[i], "-endpos") && i + 1 < argc)
            endpos = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            output = argv[i + 1];
        if (!std::strcmp(argv[i], "-ovc"))
            ovc = true;
        if (!std::strcmp(argv[i], "-i") && i + 1 < argc)
            input = argv[i + 1];
    }
    // The second stage takes its output file as its last argument, not after -o.
    if (!firstStage)
        output = argv[argc - 1];
    if (firstStage && !ovc) {
        Print("No video encoder (-ovc) selected.\n\nExiting...\n");
        return 1;
    }
    // RunWindow sets this before the batch starts the tools, and they inherit it; when it is
    // unset, each stage runs 3 s.
    const char *secondsText = std::getenv("UI_LATENCY_SECONDS");
    const double seconds = secondsText ? std::atof(secondsText) : 3.0;
    Print(firstStage ? "MEncoder (stand-in)\n" : "ffmpeg version 5.1 (stand-in)\n");
    for (int i = 0; i < 30; ++i)
        Print("banner line\n");
    const double start = Seconds();
    char line[256];
    // Each pass prints one line, and position runs from 0 toward endpos as now runs toward
    // seconds: with endpos 2 and 3 s, at 1.5 s the first stage prints 1.0 s, frame 25 and 50 %.
    for (double now = 0; now < seconds; now = Seconds() - start) {
        const double position = endpos * now / seconds;
        if (firstStage)
            std::snprintf(line, sizeof line,
                          "Pos: %5.1fs %6df (%2d%%)  50.00fps Trem:   0min   0mb  A-V:0.000 [0:0]\r",
                          position, int(position * 25), int(100 * now / seconds));
        else
            std::snprintf(line, sizeof line,
                          "frame=%5d fps=50 q=28.0 size=   100kB time=00:00:%05.2f bitrate= 700.1kbits/s "
                          "speed=1x    \r",
                          int(position * 25), position);
        Print(line);
        SleepOneMillisecond();
    }
    // The second stage's file is what the fake ffprobe of the tests reads, so
    // the batch's check of each output passes: both streams of the asked length.
    if (FILE *f = std::fopen(output.c_str(), "w")) {
        if (firstStage) {
            std::fputs("stand-in output\n", f);
        } else {
            // -t wins over -endpos; std::to_string gives six decimals, so an endpos of 2 is
            // written as "2.000000".
            const std::string seconds = length.empty() ? std::to_string(endpos) : length;
            std::fprintf(f, "fake output\nvideo %s %s\naudio %s\n", seconds.c_str(), aspect.c_str(),
                         seconds.c_str());
        }
        std::fclose(f);
    }
    // The first stage's closing stream summary is printed after its output file is written.
    if (firstStage)
        Print("\nVideo stream:  266.224 kbit/s  size: 67887 bytes  2.000 secs  50 frames\n"
              "Audio stream:   58.848 kbit/s  size: 14796 bytes  2.000 secs\n");
    return 0;
}

// ---------------------------------------------------------------- the window

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Counts the paint events of one widget.
class TPaintCounter : public QObject
{
public:
    // Paint events seen since the last reset; RunWindow sets it to zero just before the batch
    // starts.
    int Count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        // Returning false lets every paint go through to the widget; the filter only counts.
        return false;
    }
};

// Runs the real main window on a temporary program folder whose tools are links to this
// executable, converts two chapters of the fixture disc and prints the gap and repaint figures. It
// returns 1 when a temporary folder, the open or the batch fails.
int RunWindow(int argc, char **argv)
{
    // Without a display the window runs on the offscreen platform; a platform already chosen in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1)
        qputenv("UI_LATENCY_SECONDS", argv[1]);
    QApplication app(argc, argv);
    QTemporaryDir program, out, work;
    if (!program.isValid() || !out.isValid() || !work.isValid())
        return 1;
    const QString self = QCoreApplication::applicationFilePath();
    // ToolPath takes a tool from the program folder when it is executable there, so the batch
    // starts this executable under each tool's name, and main dispatches on that name.
    for (const char *tool : {"mencoder", "ffmpeg"})
        QFile::link(self, program.filePath(QLatin1String(tool)));
    QFile::link(QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/fake_ffprobe"),
                program.filePath(QStringLiteral("ffprobe")));
    QDir(program.path()).mkdir(QStringLiteral("Profiles"));
    QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/Profiles/AVI - MPEG-4 MP3.apf"),
                program.filePath(QStringLiteral("Profiles/AVI - MPEG-4 MP3.apf")));
    // A fresh temporary folder is writable and holds no installed marker, so start-up reads its
    // preferences from this file. Overwrite=1 lets the batch replace existing outputs.
    WriteBytes(program.filePath(QStringLiteral("Preferences.ini")),
               "[Main]\r\nProfile=0\r\nOutput Path=" + QFile::encodeName(out.path()) + "/\r\nWork Dir=" +
                   QFile::encodeName(work.path()) + "/\r\nAuto Open Dir=0\r\nOverwrite=1\r\n");
    TSession session = ProgramInfo::StartSession(program.path());
    // Every message request is printed and answered Ok, so no dialog waits for a user during the
    // run.
    SetMessageHandler([](const TMessageRequest &request) {
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(request.caption), qPrintable(request.text));
        return QMessageBox::Ok;
    });

    TMainForm form(session);
    TSettingForm settings(session, &form);
    form.AttachDialogs(nullptr, &settings, nullptr, nullptr, nullptr);
    form.show();
    app.processEvents();
    form.OpenDvdFolder(QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets"));
    TTaskModel *model = form.Tasks()->Model();
    if (!model || model->TitleCount() < 1) {
        std::fprintf(stderr, "ui_latency: the test disc did not open\n");
        return 1;
    }
    // Only the first two items under the first title are checked, which makes the two-item batch
    // that the summary reports.
    model->RunCheckCommand(TTaskModel::CheckCommand::UncheckAll);
    const QModelIndex title = model->index(0, 0);
    model->SetChecked(model->index(0, 0, title), true);
    model->SetChecked(model->index(1, 0, title), true);

    TPaintCounter paints;
    // Only the current item's progress bar is counted, not the other widgets.
    form.Progress()->pgbCurrent->installEventFilter(&paints);
    std::vector<qint64> gaps;
    qint64 longest = -1, longestAt = 0; // the longest gap, and when it ended (ms into the batch)
    QElapsedTimer sinceTick, batch;
    QTimer ticker(&form);
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    // The first tick only starts sinceTick. Each later tick records the time since the tick before
    // it, so a stalled event loop shows up as one long gap.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (sinceTick.isValid()) {
            const qint64 gap = sinceTick.elapsed();
            if (gap > longest) {
                longest = gap;
                longestAt = batch.elapsed();
            }
            gaps.push_back(gap);
        }
        sinceTick.start();
    });
    TBatchSummary summary;
    // The quit is queued with a zero timer, so the handlers of the finishing signal return before
    // exec ends.
    QObject::connect(form.BatchDriver(), &TBatchDriver::batchFinished, &app, [&](const TBatchSummary &s) {
        summary = s;
        ticker.stop();
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    });
    // Queued so that it runs once exec has started the event loop; the counter and clocks are
    // reset right before the start click, so only the batch is measured.
    QTimer::singleShot(0, &form, [&] {
        paints.Count = 0;
        batch.start();
        ticker.start();
        form.imgStartClick();
    });
    app.exec();
    // Time from the start click until exec returns.
    const double seconds = batch.elapsed() / 1000.0;

    // Any outcome other than Completed, or a batch too short for a second tick, fails the run.
    if (summary.Outcome != TBatchOutcome::Completed || gaps.empty()) {
        std::fprintf(stderr, "ui_latency: the batch did not complete\n");
        return 1;
    }
    std::vector<qint64> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    qint64 total = 0;
    for (qint64 g : gaps)
        total += g;
    std::printf("batch:                 2 items, %.1f s, stand-in tools printing a status line every 1 ms\n",
                seconds);
    std::printf("10 ms timer ticks:     %zu\n", gaps.size());
    std::printf("longest gap:           %lld ms (aim: under 50 ms), ending %.2f s into the batch\n",
                static_cast<long long>(sorted.back()), longestAt / 1000.0);
    // The index is size*99/100 in the sorted gaps: 300 gaps give index 297.
    std::printf("99th percentile gap:   %lld ms\n", static_cast<long long>(sorted[sorted.size() * 99 / 100]));
    std::printf("mean gap:              %.1f ms\n", double(total) / gaps.size());
    std::printf("progress bar repaints: %d (%.1f a second)\n", paints.Count, paints.Count / seconds);
    return 0;
}

} // namespace

// One binary is both window and tools: run through the links named mencoder or ffmpeg it acts as
// that stage, and under any other name it runs the window.
int main(int argc, char **argv)
{
    const std::string name = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString();
    if (name == "mencoder")
        return RunTool(true, argc, argv);
    if (name == "ffmpeg")
        return RunTool(false, argc, argv);
    return RunWindow(argc, argv);
}
