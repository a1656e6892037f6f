// How long the log's view takes to open on very large logs, and how long
// scrolling through them takes: a job's log can hold megabytes of a tool's
// status lines, or one endless line of a tool that never ends its lines.
// For each kind of log, the time from "Show Log" until the view is painted,
// and the time to go to its top and back to its end (Ctrl+Home, Ctrl+End).
//
// Usage: log_view [MEGABYTES]   (default 50), on any Qt platform (offscreen works).

#include "windows/tasks/JobLogDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool Write(const QString &path, const QByteArray &unit, qint64 bytes, const QByteArray &tail)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    while (f.size() < bytes)
        if (f.write(unit) != unit.size())
            return false;
    return f.write(tail) == tail.size();
}

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void Press(QWidget *w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(w, &press);
    Settle();
    w->repaint();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50;
    QTemporaryDir dir;
    const QByteArray result = "\n[velmora 99.0 s] result: failed: the second stage exited with code 1\n";
    QByteArray status;
    for (int i = 0; i < 100; ++i)
        status += "frame=  " + QByteArray::number(i) +
                  " fps= 25 q=2.0 size=    1024kB time=00:00:01.00 bitrate=8000.0kbits/s speed=1.0x\r";
    status += '\n';
    QByteArray lines;
    for (int i = 0; i < 100; ++i)
        lines += "[mpeg2video @ 0x55d5] ac-tex damaged at " + QByteArray::number(i) + " 17\n";
    const struct
    {
        const char *name;
        QByteArray unit;
    } kinds[] = {{"status lines ending in CR", status},
                 {"short lines", lines},
                 {"one line without an end", QByteArray(4096, 'x')}};
    std::printf("%-28s %10s %10s %12s %14s\n", "log", "size MB", "loaded MB", "open ms", "top+end ms");
    for (const auto &kind : kinds) {
        const QString path = dir.filePath(QStringLiteral("job.log"));
        if (!Write(path, kind.unit, megabytes * 1024 * 1024, result))
            return 1;
        QWidget owner;
        QElapsedTimer clock;
        clock.start();
        TJobLogDialog *view = TJobLogDialog::ShowLogs(&owner, {{QStringLiteral("Title01"), path}});
        Settle();
        view->repaint();
        const qint64 open = clock.elapsed();
        clock.restart();
        Press(view->memLog, Qt::Key_Home);
        Press(view->memLog, Qt::Key_End);
        const qint64 scroll = clock.elapsed();
        std::printf("%-28s %10.1f %10.1f %12lld %14lld\n", kind.name, double(QFile(path).size()) / 1048576,
                    double(view->memLog->toPlainText().size()) / 1048576, open, scroll);
        delete view;
    }
    return 0;
}
