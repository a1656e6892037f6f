/*
 * Holds Linux process and path helpers for work folders, leftover files, placing output files and
 * child processes. Work folders and other temporary names carry the id of the process that made
 * them; LeftoverOwner reads that id back so RemoveLeftovers deletes only entries whose process has
 * ended. When a file name's bytes do not decode as text, TextPathFor makes a symbolic link with a
 * text name in a per-user state folder. TextPathForChosen finds the real bytes behind a path from
 * a dialog or a URL, and DisplayPath and DisplayPathsIn turn such link paths back into the real
 * name, showing bytes that do not decode as \xNN.
 */
#include "base/RunFiles.h"

#include "base/Helpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The digits after the prefix and "-" are captured as the owner's process id. After them may come
// "-" or "." and any text, or nothing.
const QRegularExpression &LeftoverName()
{
    static const QRegularExpression re(QStringLiteral(
        "^(?:\\.velmora-(?:run|partial|chapters)|velmora-(?:image|disc))-([0-9]+)(?:[-.].*)?$"));
    return re;
}

} // namespace

QString MakeRunFolder(const QString &workDir, QString *error)
{
    // The process id sits before the six X's that mkdtemp replaces, and mkdtemp creates the folder
    // with a unique name.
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
    // Signal 0 only checks whether the process exists. EPERM means a process that exists but
    // belongs to someone else, so it counts as alive; only ESRCH means gone. A pid of 0 or below
    // would address process groups, so it is refused.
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
        // Entries with no owner id, entries of this process, and entries whose owner still runs
        // are kept.
        if (owner <= 0 || owner == ::getpid() || !ProcessIsGone(owner))
            continue;
        bool ok = false;
        // A symbolic link to a folder is removed as a link; the folder it points to is left alone.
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
        // Replacing uses plain rename, which swaps in the new file in one step over any existing
        // target.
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
    // These errors mean the call or the flag is not supported here, so the code falls back to a
    // hard link; any other error is final.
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
    // link fails with EEXIST when the target name is taken, so this path never replaces a file
    // either. After a successful link the source name is removed, leaving the file under the
    // target alone.
    if (errno == EEXIST)
        return TPlaceResult::Exists;
    if (error)
        *error = errno;
    return TPlaceResult::Failed;
}

// Runs in the child before exec. PR_SET_PDEATHSIG has the kernel kill the child when its parent
// ends, and exit code 127 covers a parent that was already gone, since getppid then differs from
// parentPid.
void EndWithParent(qint64 parentPid)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before the line above took effect.
    if (::getppid() != static_cast<pid_t>(parentPid))
        ::_exit(127);
}

void EndWithThisProcess(QProcess &process)
{
    // The id is taken here, in the parent, because getpid inside the modifier would return the
    // child's own id.
    const pid_t parent = ::getpid();
    // The modifier runs in the child between fork and exec, and setpgid(0, 0) makes the child the
    // leader of a new process group.
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        EndWithParent(parent);
    });
}

QString TextPathFor(const QByteArray &raw, const QString &linkFolder)
{
    const QString decoded = QFile::decodeName(raw);
    struct stat info = {};
    // Bytes that survive decoding and encoding again are named exactly by their text, so no link
    // is needed.
    if (QFile::encodeName(decoded) == raw)
        return decoded;
    if (::lstat(raw.constData(), &info) != 0) {
        // A path not made yet in a folder that exists: the folder's link and
        // the rest, when the rest is text, so that what is said of it names it.
        const int cut = raw.lastIndexOf('/', raw.endsWith('/') ? raw.size() - 2 : -1);
        // Example: for raw "/d/out/" the search starts before the trailing "/", so cut is 2 and
        // the rest is "/out/". A cut of 0 or -1 leaves no folder to link.
        if (cut <= 0)
            return decoded;
        const QByteArray rest = raw.mid(cut);
        if (QFile::encodeName(QFile::decodeName(rest)) != rest)
            return decoded;
        const QString folder = TextPathFor(raw.left(cut), linkFolder);
        // A folder path that still holds replacement characters got no link, so the decoded path
        // is returned instead.
        return folder.contains(QChar::ReplacementCharacter) ? decoded : folder + QFile::decodeName(rest);
    }
    QByteArray absolute = raw;
    // A relative path is made absolute against the working directory, so the link target and its
    // hash stay the same if that directory changes.
    if (!absolute.startsWith('/')) {
        char here[4096];
        if (!::getcwd(here, sizeof here))
            return decoded;
        absolute = QByteArray(here) + '/' + absolute;
    }
    // Trailing slashes are removed so that "/d/x/" and "/d/x" share one link.
    while (absolute.size() > 1 && absolute.endsWith('/'))
        absolute.chop(1);
    QString name = QFile::decodeName(absolute.mid(absolute.lastIndexOf('/') + 1));
    name.replace(QChar::ReplacementCharacter, QLatin1Char('_'));
    // The link's name is the first 16 hex digits of the SHA-1 of the absolute bytes, a "-", and up
    // to 100 characters of the last name. The hash keeps targets with similar names apart.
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
    // readlink does not add a terminating NUL, so the link target is taken by its length n. A link
    // that already points here is reused; any other one is replaced.
    if (n >= 0 && QByteArray(target, int(n)) == absolute)
        return link;
    ::unlink(linkBytes.constData());
    return ::symlink(absolute.constData(), linkBytes.constData()) == 0 ? link : decoded;
}

QString TextPathLinkFolder()
{
    return UserFolder("XDG_STATE_HOME", QStringLiteral(".local/state")) + QStringLiteral("links");
}

QByteArray LocalPathBytes(const QUrl &url)
{
    if (!url.isLocalFile())
        return QByteArray();
    // The fully encoded path keeps bytes that are not UTF-8 as %XX, and fromPercentEncoding turns
    // them back into the exact original bytes.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

QByteArray FindPathBytes(const QString &decoded)
{
    QByteArray found;
    // The path is walked one part at a time, and a part whose encoded bytes exist is followed as
    // it is.
    for (const QString &part : QDir::cleanPath(QDir(decoded).absolutePath()).split(QLatin1Char('/'))) {
        if (part.isEmpty())
            continue;
        const QByteArray whole = found + '/' + QFile::encodeName(part);
        struct stat info = {};
        if (::lstat(whole.constData(), &info) == 0) {
            found = whole;
            continue;
        }
        if (!part.contains(QChar::ReplacementCharacter))
            return QByteArray();
        // A part that held undecodable bytes is found by listing its folder for names that decode
        // to the same text.
        DIR *folder = ::opendir(found.isEmpty() ? "/" : found.constData());
        if (!folder)
            return QByteArray();
        QList<QByteArray> matches;
        while (const dirent *entry = ::readdir(folder)) {
            const QByteArray name(entry->d_name);
            if (QFile::decodeName(name) == part)
                matches << name;
        }
        ::closedir(folder);
        // Several byte names can decode to the same text, so only a single match is accepted.
        if (matches.size() != 1)
            return QByteArray();
        found += '/' + matches.first();
    }
    // A path made only of "/" leaves found empty and comes back as "/".
    return found.isEmpty() ? QByteArray("/") : found;
}

QString TextPathForChosen(const QString &path)
{
    struct stat info = {};
    // An empty path, one without replacement characters, or one that exists as encoded is already
    // right and is returned unchanged.
    if (path.isEmpty() || !path.contains(QChar::ReplacementCharacter) ||
        ::lstat(QFile::encodeName(path).constData(), &info) == 0)
        return path;
    const QByteArray bytes = FindPathBytes(path);
    return bytes.isEmpty() ? path : TextPathFor(bytes, TextPathLinkFolder());
}

QString TextPathForChosen(const QUrl &url)
{
    const QByteArray bytes = LocalPathBytes(url);
    if (bytes.isEmpty())
        return QString();
    const QString decoded = QFile::decodeName(bytes);
    // A URL path that is plain text goes through the path lookup; otherwise its exact bytes are
    // linked directly.
    return QFile::encodeName(decoded) == bytes ? TextPathForChosen(decoded)
                                               : TextPathFor(bytes, TextPathLinkFolder());
}

namespace {

// A name's bytes as text: what is UTF-8 as it is, each other byte as \xNN.
QString EscapedName(const QByteArray &bytes)
{
    QString text;
    for (int i = 0; i < bytes.size();) {
        const uchar lead = uchar(bytes.at(i));
        // The lead byte gives the sequence length, and 0 marks a continuation byte or a byte that
        // cannot lead.
        const int length = lead < 0x80             ? 1
                           : (lead & 0xE0) == 0xC0 ? 2
                           : (lead & 0xF0) == 0xE0 ? 3
                           : (lead & 0xF8) == 0xF0 ? 4
                                                   : 0;
        if (length > 0 && i + length <= bytes.size()) {
            const QByteArray piece = bytes.mid(i, length);
            const QString decoded = QString::fromUtf8(piece);
            // The round trip turns away pieces that are not valid UTF-8. Example: "a\xff" shows as
            // "a\xFF".
            if (decoded.toUtf8() == piece) {
                text += decoded;
                i += length;
                continue;
            }
        }
        text +=
            QStringLiteral("\\x") + QString::number(lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        ++i;
    }
    return text;
}

} // namespace

QString DisplayPath(const QString &path)
{
    const QString links = TextPathLinkFolder() + QLatin1Char('/');
    if (!path.startsWith(links))
        return path;
    // The first part after the link folder is the link's name; anything after it stays as it is.
    const QString name = path.mid(links.size()).section(QLatin1Char('/'), 0, 0);
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(links + name).constData(), target, sizeof target);
    // When readlink fails or returns nothing, the path is shown as it is.
    if (n <= 0)
        return path;
    return EscapedName(QByteArray(target, int(n))) + path.mid(links.size() + name.size());
}

QString DisplayPathsIn(QString text)
{
    const QString links = TextPathLinkFolder() + QLatin1Char('/');
    if (!text.contains(links))
        return text;
    // The link folder is listed on each call, and every link name found in the text is replaced by
    // the path its link points to.
    const QStringList names = QDir(links).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (text.contains(links + name))
            text.replace(links + name, DisplayPath(links + name));
    }
    return text;
}
