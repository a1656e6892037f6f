#include "base/RunFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const QRegularExpression &LeftoverName()
{
    static const QRegularExpression re(QStringLiteral(
        "^(?:\\.velmora-(?:run|partial|chapters)|velmora-(?:image|disc))-([0-9]+)(?:[-.].*)?$"));
    return re;
}

} // namespace

QString MakeRunFolder(const QString &workDir, QString *error)
{
    QByteArray buffer = QFile::encodeName(QDir(workDir).absolutePath() +
                                          QStringLiteral("/.velmora-run-%1-XXXXXX").arg(::getpid()));
    if (!::mkdtemp(buffer.data())) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    return QFile::decodeName(buffer);
}

bool ProcessIsGone(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

qint64 LeftoverOwner(const QString &name)
{
    const QRegularExpressionMatch m = LeftoverName().match(name);
    if (!m.hasMatch())
        return -1;
    bool ok = false;
    const qint64 pid = m.captured(1).toLongLong(&ok);
    return ok ? pid : -1;
}

int RemoveLeftovers(const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    const QDir dir(folder);
    int removed = 0;
    const QFileInfoList entries = dir.entryInfoList(
        {QStringLiteral(".velmora-*"), QStringLiteral("velmora-image-*"), QStringLiteral("velmora-disc-*")},
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const qint64 owner = LeftoverOwner(entry.fileName());
        if (owner <= 0 || owner == ::getpid() || !ProcessIsGone(owner))
            continue;
        bool ok = false;
        if (entry.isDir() && !entry.isSymLink())
            ok = QDir(entry.absoluteFilePath()).removeRecursively();
        else
            ok = QFile::remove(entry.absoluteFilePath());
        if (ok)
            ++removed;
    }
    return removed;
}

TPlaceResult PlaceFile(const QString &from, const QString &to, bool replace, int *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (replace) {
        if (std::rename(source.constData(), target.constData()) == 0)
            return TPlaceResult::Placed;
        if (error)
            *error = errno;
        return TPlaceResult::Failed;
    }
#ifdef SYS_renameat2
    constexpr unsigned NoReplace = 1; // RENAME_NOREPLACE
    if (::syscall(SYS_renameat2, AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), NoReplace) == 0)
        return TPlaceResult::Placed;
    if (errno == EEXIST)
        return TPlaceResult::Exists;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        if (error)
            *error = errno;
        return TPlaceResult::Failed;
    }
#endif
    // A file system without the flag: a hard link is made only where no name is.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return TPlaceResult::Placed;
    }
    if (errno == EEXIST)
        return TPlaceResult::Exists;
    if (error)
        *error = errno;
    return TPlaceResult::Failed;
}

void EndWithParent(qint64 parentPid)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before the line above took effect.
    if (::getppid() != static_cast<pid_t>(parentPid))
        ::_exit(127);
}

void EndWithThisProcess(QProcess &process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        EndWithParent(parent);
    });
}

QString TextPathFor(const QByteArray &raw, const QString &linkFolder)
{
    const QString decoded = QFile::decodeName(raw);
    struct stat info = {};
    if (QFile::encodeName(decoded) == raw || ::lstat(raw.constData(), &info) != 0)
        return decoded;
    QByteArray absolute = raw;
    if (!absolute.startsWith('/')) {
        char here[4096];
        if (!::getcwd(here, sizeof here))
            return decoded;
        absolute = QByteArray(here) + '/' + absolute;
    }
    while (absolute.size() > 1 && absolute.endsWith('/'))
        absolute.chop(1);
    QString name = QFile::decodeName(absolute.mid(absolute.lastIndexOf('/') + 1));
    name.replace(QChar::ReplacementCharacter, QLatin1Char('_'));
    const QString link =
        QDir(linkFolder)
            .filePath(QString::fromLatin1(
                          QCryptographicHash::hash(absolute, QCryptographicHash::Sha1).toHex().left(16)) +
                      QLatin1Char('-') + name.left(100));
    if (!QDir().mkpath(linkFolder))
        return decoded;
    const QByteArray linkBytes = QFile::encodeName(link);
    char target[4096];
    const ssize_t n = ::readlink(linkBytes.constData(), target, sizeof target);
    if (n >= 0 && QByteArray(target, int(n)) == absolute)
        return link;
    ::unlink(linkBytes.constData());
    return ::symlink(absolute.constData(), linkBytes.constData()) == 0 ? link : decoded;
}
