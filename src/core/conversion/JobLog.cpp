/*
 * Writes one log file per job and reads a log's end back for display. TJobLog::Open prunes the
 * folder's oldest logs and opens a new stamped file; Note and Command append the program's own
 * lines, each marked with the seconds since Open, while Device hands the same unbuffered file to
 * the tools, so their bytes fall between the notes in order. ReadJobLog reads the tail of such a
 * file without blocking, starts it at a whole line, turns every line end into "\n", breaks very
 * long lines and finds the line of the last result note.
 */
#include "core/conversion/JobLog.h"

#include "base/Helpers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString DefaultLogFolder()
{
    return UserFolder("XDG_STATE_HOME", QStringLiteral(".local/state")) + QStringLiteral("logs/");
}

bool TJobLog::Open(const QString &folder, const QString &outputName, int keep)
{
    Close();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QDir dir(folder);
    // The oldest go first; this job's log makes one more.
    QStringList logs = dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    // Removes until fewer than keep remain, leaving room for the new log: with keep 100 and 100
    // logs, one goes; a keep of 0 or less removes them all.
    while (!logs.isEmpty() && logs.size() >= keep) {
        dir.remove(logs.takeFirst());
    }
    QString name = QFileInfo(outputName).fileName();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // The process id keeps apart two programs opening logs in the same millisecond; the output
    // name is cut to 120 characters.
    m_path = dir.filePath(QStringLiteral("%1-%2-%3.log")
                              .arg(stamp)
                              .arg(QCoreApplication::applicationPid())
                              .arg(name.left(120)));
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        // On failure Path() is empty again.
        m_path.clear();
        return false;
    }
    m_clock.start();
    Note(QStringLiteral("log of %1, started %2")
             .arg(outputName, QDateTime::currentDateTime().toString(Qt::ISODate)));
    return true;
}

void TJobLog::Note(const QString &text)
{
    if (!m_file.isOpen())
        return;
    // The leading "\n" puts the note on a line of its own even after a tool's unfinished line;
    // ReadJobLog searches for this very prefix. 12345 ms shows as "12.3 s".
    const QString line =
        QStringLiteral("\n[velmora %1 s] ").arg(double(m_clock.elapsed()) / 1000, 0, 'f', 1) + text +
        QLatin1Char('\n');
    m_file.write(line.toUtf8());
}

void TJobLog::Command(const QString &what, const QString &program, const QStringList &arguments)
{
    QString line = program;
    for (QString a : arguments) {
        // An empty argument, or one with any character outside the plain set, is single-quoted as
        // a shell reads it, an inner quote written as '\'': it's becomes 'it'\''s'.
        if (a.isEmpty() || a.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_@%+=:,./-]")))) {
            a.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
            a = QLatin1Char('\'') + a + QLatin1Char('\'');
        }
        line += QLatin1Char(' ') + a;
    }
    Note(what + QStringLiteral(": ") + line);
}

void TJobLog::Close()
{
    if (m_file.isOpen())
        m_file.close();
}

TJobLogText ReadJobLog(const QString &path, qint64 limit)
{
    TJobLogText log;
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        // A missing file or path part is Missing; any other failure, such as denied permission, is
        // Unreadable.
        log.Problem = cause == ENOENT || cause == ENOTDIR ? TJobLogText::TProblem::Missing
                                                          : TJobLogText::TProblem::Unreadable;
        log.Error = QString::fromLocal8Bit(std::strerror(cause));
        return log;
    }
    struct stat st = {};
    // fstat on the open descriptor checks the very file opened; anything but a regular file is
    // closed unread.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        log.Problem = TJobLogText::TProblem::NotRegularFile;
        return log;
    }
    log.FileSize = st.st_size;
    // Only the last `limit` bytes are read, a negative limit counting as 0: 10000 bytes with limit
    // 4096 start at 5904.
    const qint64 start = std::max<qint64>(0, st.st_size - std::max<qint64>(0, limit));
    QByteArray bytes(st.st_size - start, Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, size_t(bytes.size() - got), off_t(start + got));
        // pread at absolute offsets is retried on EINTR; 0 means the file shrank, and what was got
        // is kept.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int cause = errno;
            ::close(fd);
            log.Problem = TJobLogText::TProblem::Unreadable;
            log.Error = QString::fromLocal8Bit(std::strerror(cause));
            return log;
        }
        if (n == 0)
            break; // cut short while read
        got += n;
    }
    ::close(fd);
    bytes.truncate(got);
    log.LeftOut = start;
    if (start > 0) {
        // Begin at a whole line where the cut falls inside one (of a sane length:
        // the end of an endless line is still worth showing).
        qsizetype cut = 0;
        // The cut is the first line end within 64 KiB, a "\r\n" counting as one; nothing is
        // dropped when none is found or nothing follows it. Example: "abc\nxyz" drops 4 bytes and
        // LeftOut grows by 4.
        const qsizetype longest = std::min<qsizetype>(bytes.size(), 64 * 1024);
        while (cut < longest && bytes.at(cut) != '\n' && bytes.at(cut) != '\r')
            ++cut;
        if (cut == longest)
            cut = -1;
        if (cut >= 0 && cut + 1 < bytes.size() && bytes.at(cut) == '\r' && bytes.at(cut + 1) == '\n')
            ++cut;
        if (cut >= 0 && cut + 1 < bytes.size()) {
            bytes.remove(0, cut + 1);
            log.LeftOut += cut + 1;
        }
    }
    // "\r\n" goes first, so it becomes one line end rather than two.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    log.Text = QString::fromUtf8(bytes);
    // A line of megabytes (a tool that never ends its lines) takes a text
    // view seconds to lay out and to paint: such a line is broken up.
    constexpr qsizetype LongestLine = 4096;
    // broken stays null until the first line over the limit; from there every line is rebuilt in
    // pieces of at most 4096 characters, so text with no such line stays as read. A
    // 10000-character line becomes lines of 4096, 4096 and 1808.
    QString broken;
    qsizetype from = 0;
    while (from < log.Text.size()) {
        qsizetype end = log.Text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = log.Text.size();
        if (end - from > LongestLine && broken.isNull())
            broken = log.Text.left(from);
        if (!broken.isNull()) {
            for (qsizetype at = from; at < end; at += LongestLine) {
                broken += QStringView(log.Text).mid(at, std::min(LongestLine, end - at));
                if (at + LongestLine < end)
                    broken += QLatin1Char('\n');
            }
            if (end < log.Text.size())
                broken += QLatin1Char('\n');
        }
        from = end + 1;
    }
    if (!broken.isNull())
        log.Text = broken;
    // The result is the last of the program's own notes of a finished job.
    const qsizetype result = log.Text.lastIndexOf(QLatin1String("\n[velmora "));
    if (result >= 0) {
        const qsizetype end = log.Text.indexOf(QLatin1Char('\n'), result + 1);
        const QString note = log.Text.mid(result + 1, end < 0 ? -1 : end - result - 1);
        // Only the last note is checked, so a later note that is not a result leaves ResultLine at
        // -1; the count of "\n" before the note is its zero-based line.
        if (note.contains(QLatin1String(" s] result: ")))
            log.ResultLine = int(QStringView(log.Text).left(result + 1).count(QLatin1Char('\n')));
    }
    return log;
}
