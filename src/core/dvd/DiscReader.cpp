/*
 * Checks a DVD-Video folder's or image's information files before libdvdread sees them, using
 * bounds-checked big-endian reads, and reads the disc's title table either in this process or
 * through a child process. CheckHeader and CheckTable back CheckVideoTsIfo and CheckTitleSetIfo,
 * and TCheckedDiscFolder runs those on each IFO file. Where a file is damaged, it builds a
 * temporary folder of links in which that file is replaced by its whole .BUP. ReadTitleTableHere
 * opens the checked folder, and RunTitleTableReader prints the result as lines of text.
 * TChildDiscSource runs the child, parses those lines with ParseAnswer and turns a failure into a
 * message from UnreadableDiscMessage.
 */
#include "core/dvd/DiscReader.h"

#include "core/dvd/DiscImage.h"
#include "core/dvd/Ifo.h"
#include "core/dvd/ReaderChild.h"

#include "base/RunFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One disc sector in bytes; table pointers in the headers count sectors, so sector 3 starts at
// byte 6144.
constexpr int Sector = 2048;

// Any read that would reach outside `b` gives 0, which callers take as an absent table or a
// failing count, so a damaged offset never reads past the buffer.
quint32 U32(const QByteArray &b, qint64 at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    // Most significant byte first: the bytes 00 00 01 02 give 258.
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

quint16 U16(const QByteArray &b, qint64 at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16((p[0] << 8) | p[1]);
}

quint8 U8(const QByteArray &b, qint64 at)
{
    // A single byte, 0 outside the buffer just as U32 and U16 give.
    return at >= 0 && at < b.size() ? quint8(b[int(at)]) : 0;
}

// A table whose start sector is stored at `pointer`: where it lies and where
// its own "last byte" field says it ends must both be inside the file.
// `lastByteAt` is the field's place in the table's header.
QString CheckTable(const QByteArray &b, qint64 pointer, const char *name, qint64 lastByteAt, bool required)
{
    const quint32 sector = U32(b, pointer);
    // A pointer of 0 means the table is absent, which is a problem only for a required table.
    if (sector == 0)
        return required ? QStringLiteral("its %1 table is missing").arg(QLatin1String(name)) : QString();
    const qint64 start = qint64(sector) * Sector;
    // The table's header must reach at least past its last-byte field before that field is read;
    // sector 2 with lastByteAt 4 needs more than 4096 + 8 - 1 bytes.
    if (start + lastByteAt + 4 > b.size())
        return QStringLiteral("its %1 table lies past the end of the file").arg(QLatin1String(name));
    // The last-byte field is relative to the table's start and names the last byte itself, so the
    // end must be strictly below b.size().
    const qint64 end = start + qint64(U32(b, start + lastByteAt));
    if (end >= b.size())
        return QStringLiteral("its %1 table runs past the end of the file").arg(QLatin1String(name));
    return QString();
}

// What the header of an information file says of its size, and its tables.
QString CheckHeader(const QByteArray &b, const char *signature,
                    const QList<std::tuple<int, const char *, int, bool>> &tables)
{
    // Fewer bytes than one sector cannot hold the header fields read below.
    if (b.size() < Sector)
        return QStringLiteral("it is cut short (%1 bytes)").arg(b.size());
    if (!b.startsWith(signature))
        return QStringLiteral("it is no DVD-Video information file");
    // The value at 0x1C is taken as the index of the file's last sector, so 3 claims (3 + 1) *
    // 2048 = 8192 bytes; a longer file passes, a shorter one is cut short.
    const qint64 claimed = (qint64(U32(b, 0x1C)) + 1) * Sector;
    if (claimed > b.size())
        return QStringLiteral("it is cut short (%1 of %2 bytes)").arg(b.size()).arg(claimed);
    // The value at 0x80 must name a byte inside the file.
    if (U32(b, 0x80) >= quint32(b.size()))
        return QStringLiteral("its header says it is longer than it is");
    // Tables are checked in list order, and the first problem found is the one returned.
    for (const auto &[pointer, name, lastByteAt, required] : tables) {
        const QString problem = CheckTable(b, pointer, name, lastByteAt, required);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

bool LinkOrCopy(const QString &from, const QString &to)
{
    // Tries a link first and falls back to a copy; false only when both fail.
    return QFile::link(from, to) || QFile::copy(from, to);
}

// The file of `folder` called `name`, whatever its letter case; empty when absent.
QString FileIn(const QString &folder, const QString &name)
{
    // QDir name filters ignore case unless QDir::CaseSensitive is given, so "VIDEO_TS.IFO" also
    // finds video_ts.ifo; when several files match, the first one listed is taken.
    const QStringList found = QDir(folder).entryList({name}, QDir::Files | QDir::Hidden | QDir::System);
    return found.isEmpty() ? QString() : QDir(folder).filePath(found.first());
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // An empty path (FileIn found nothing) or a failed open gives empty bytes, which CheckHeader
    // reports as cut short at 0 bytes.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QByteArray();
    // An information file is small; anything huge is not one.
    return f.read(64 * 1024 * 1024);
}

} // namespace

QString DamagedDiscMessage(const QString &fileName)
{
    // Translated under the "DiscReader" context; `fileName` is inserted as given.
    return QCoreApplication::translate("DiscReader", "The disc's files are damaged: %1 could not be read.")
        .arg(fileName);
}

QString IrregularDiscFileMessage(const QString &videoTs)
{
    const QDir dir(videoTs);
    // Only names with an IFO, BUP or VOB suffix in any case are looked at; QDir::System lets
    // FIFOs, devices and sockets into the listing so that isFile can catch them.
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name)) {
        const QString suffix = entry.suffix().toUpper();
        if (suffix != QLatin1String("IFO") && suffix != QLatin1String("BUP") &&
            suffix != QLatin1String("VOB"))
            continue;
        // The first offending entry in name order is the one reported; a link to a regular file
        // counts as a file.
        if (!entry.isFile())
            return QCoreApplication::translate(
                       "DiscReader", "The disc's files cannot be read: %1 is not a regular file (a FIFO, a "
                                     "device or a socket).")
                .arg(entry.fileName());
    }
    return QString();
}

namespace {

// The message for a disc whose title table the reader could not give: the
// file at fault and why, when one of the disc's files cannot be opened or
// VIDEO_TS.IFO is missing; else the table's file itself is damaged.
QString UnreadableDiscMessage(const QString &folder)
{
    // An image gets no per-file diagnosis, only the general damaged-file message.
    if (IsDiscImage(folder))
        return DamagedDiscMessage();
    const QString videoTs = FindVideoTsFolder(folder);
    // Only when neither the file nor its copy exists in any letter case.
    if (FileIn(videoTs, QStringLiteral("VIDEO_TS.IFO")).isEmpty() &&
        FileIn(videoTs, QStringLiteral("VIDEO_TS.BUP")).isEmpty())
        return QStringLiteral(
            "The disc's files are incomplete: VIDEO_TS.IFO (and its copy VIDEO_TS.BUP) is missing.");
    const QDir dir(videoTs);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString suffix = entry.suffix().toUpper();
        if (suffix != QLatin1String("IFO") && suffix != QLatin1String("BUP") &&
            suffix != QLatin1String("VOB"))
            continue;
        // Each disc file is opened once to learn whether the system lets it be read; O_NONBLOCK
        // keeps a FIFO from blocking the open, and the descriptor is closed right after.
        const int fd = ::open(QFile::encodeName(entry.absoluteFilePath()).constData(),
                              O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // errno is saved before the translate and arg calls can change it.
            const int cause = errno;
            return QCoreApplication::translate("DiscReader", "The disc's files cannot be read: %1: %2.")
                .arg(entry.fileName(), cause == EACCES
                                           ? QCoreApplication::translate("DiscReader", "permission denied")
                                           : QString::fromLocal8Bit(std::strerror(cause)));
        }
        ::close(fd);
    }
    // Every file could be opened, so the fault is put down to the contents of VIDEO_TS.IFO.
    return DamagedDiscMessage();
}

} // namespace

QString NoDvdVideoMessage()
{
    return QCoreApplication::translate("DiscReader", "This folder holds no DVD-Video files.");
}

QString CheckVideoTsIfo(const QByteArray &b)
{
    // Only the title table is required; the others may have a pointer of 0. A lastByteAt of 0
    // makes the table's first 32-bit field its last-byte value.
    const QString header = CheckHeader(b, "DVDVIDEO-VMG",
                                       {{0xC4, "title", 4, true},
                                        {0xC8, "menu", 4, false},
                                        {0xCC, "parental", 4, false},
                                        {0xD0, "title set attribute", 4, false},
                                        {0xD8, "menu cell address", 4, false},
                                        {0xDC, "menu VOBU address", 0, false}});
    if (!header.isEmpty())
        return header;
    const quint32 firstPlay = U32(b, 0x84);
    // A non-zero first-play pointer is a byte offset, not a sector, and 236 bytes from it must lie
    // inside the file.
    if (firstPlay != 0 && qint64(firstPlay) + 236 > b.size())
        return QStringLiteral("its first-play program chain lies past the end of the file");
    const qint64 table = qint64(U32(b, 0xC4)) * Sector;
    const int titles = U16(b, table);
    // The table's first 16-bit field is the title count, which must be 1 to 99.
    if (titles < 1 || titles > 99)
        return QStringLiteral("its title table holds %1 titles").arg(titles);
    // Entries of 12 bytes follow an 8-byte header, and the field at +4 is the last byte, so the
    // length is that value + 1; 3 titles need 8 + 36 = 44 bytes, a last-byte value of at least 43.
    if (8 + 12 * titles > qint64(U32(b, table + 4)) + 1)
        return QStringLiteral("its title table is shorter than its %1 titles").arg(titles);
    for (int t = 0; t < titles; ++t) {
        const qint64 e = table + 8 + 12 * t;
        // Per entry: angles at +1, chapter count at +2, title set at +6, title within the set at
        // +7.
        const int angles = U8(b, e + 1), chapters = U16(b, e + 2), set = U8(b, e + 6),
                  titleInSet = U8(b, e + 7);
        // Angles must be 1 to 9, the set 1 to 99, and the chapter count and title within the set
        // at least 1; the first bad entry is reported counting from 1.
        if (angles < 1 || angles > 9 || chapters < 1 || set < 1 || set > 99 || titleInSet < 1)
            return QStringLiteral("title %1 of its title table is damaged").arg(t + 1);
    }
    return QString();
}

QString CheckTitleSetIfo(const QByteArray &b, const QString &name)
{
    // The chapter, program chain, cell address and VOBU address tables are required here; the menu
    // and time map tables may be absent.
    const QString header = CheckHeader(b, "DVDVIDEO-VTS",
                                       {{0xC8, "chapter", 4, true},
                                        {0xCC, "program chain", 4, true},
                                        {0xD0, "menu", 4, false},
                                        {0xD4, "time map", 4, false},
                                        {0xD8, "menu cell address", 4, false},
                                        {0xDC, "menu VOBU address", 0, false},
                                        {0xE0, "cell address", 4, true},
                                        {0xE4, "VOBU address", 0, true}});
    if (!header.isEmpty())
        return header;
    const qint64 ptt = qint64(U32(b, 0xC8)) * Sector;
    const int units = U16(b, ptt);
    const qint64 pttEnd = ptt + qint64(U32(b, ptt + 4));
    // Units must be 1 to 99, and the list of 4-byte offsets after the 8-byte header must end
    // within the table's last byte.
    if (units < 1 || units > 99 || ptt + 8 + 4 * units > pttEnd + 1)
        return QStringLiteral("its chapter table is damaged");
    for (int u = 0; u < units; ++u) {
        // Each unit's offset is relative to the table's start and must land after the header and
        // no further than the last byte.
        const qint64 offset = ptt + U32(b, ptt + 8 + 4 * u);
        if (offset < ptt + 8 || offset > pttEnd)
            return QStringLiteral("its chapter table is damaged");
    }
    try {
        // The program's own parser gets the last word; its result is dropped and only its
        // TIfoError text is kept as the problem.
        ReadIfoData(b, name);
    } catch (const TIfoError &e) {
        return e.Text();
    }
    return QString();
}

TCheckedDiscFolder::TCheckedDiscFolder(const QString &videoTs) : m_folder(videoTs)
{
    // Found in any letter case; an empty string when absent.
    const QString menu = FileIn(videoTs, QStringLiteral("VIDEO_TS.IFO"));
    const QString menuCopy = FileIn(videoTs, QStringLiteral("VIDEO_TS.BUP"));
    QStringList fromCopy; // the files whose .BUP stands in for them
    // With neither file present, m_menuReadable stays false and no set is checked.
    if (menu.isEmpty() && menuCopy.isEmpty()) {
        m_menuProblem = QStringLiteral("VIDEO_TS.IFO is missing");
        return;
    }
    // A missing VIDEO_TS.IFO beside a present .BUP takes the same repair path as a damaged one.
    m_menuProblem = menu.isEmpty() ? QStringLiteral("it is missing") : CheckVideoTsIfo(ReadAll(menu));
    if (!m_menuProblem.isEmpty()) {
        // The copy must pass the same check; the original's fault is then kept in m_repaired and
        // the problem is cleared.
        if (!menuCopy.isEmpty() && CheckVideoTsIfo(ReadAll(menuCopy)).isEmpty()) {
            m_repaired << QStringLiteral("VIDEO_TS.IFO (%1; read from VIDEO_TS.BUP)").arg(m_menuProblem);
            fromCopy << QStringLiteral("VIDEO_TS.IFO");
            m_menuProblem.clear();
        } else {
            // Both files failed; the file's name is put in front, and the constructor stops with
            // MenuReadable false.
            m_menuProblem = QStringLiteral("VIDEO_TS.IFO: ") + m_menuProblem;
            return;
        }
    }
    // The menu file or its copy is now whole; each title set is checked in turn, each with its own
    // .BUP to fall back on.
    m_menuReadable = true;
    for (const QString &name : ListIfoFiles(videoTs)) {
        const QString problem = CheckTitleSetIfo(ReadAll(QDir(videoTs).filePath(name)), name);
        if (problem.isEmpty())
            continue;
        // VTS_01_0.IFO becomes VTS_01_0.BUP by replacing its last three letters.
        const QString copy = FileIn(videoTs, name.left(name.size() - 3) + QStringLiteral("BUP"));
        if (!copy.isEmpty() && CheckTitleSetIfo(ReadAll(copy), name).isEmpty()) {
            m_repaired << QStringLiteral("%1 (%2; read from its .BUP)").arg(name, problem);
            fromCopy << name;
        } else {
            // m_unreadableSets and m_setProblems grow together, so an index into one finds its
            // match in the other, as SetProblem relies on.
            m_unreadableSets << name;
            m_setProblems << problem;
        }
    }
    // Nothing was repaired or dropped, so m_folder stays the original folder and no temporary
    // folder is made.
    if (fromCopy.isEmpty() && m_unreadableSets.isEmpty())
        return;
    // A folder of links the library reads instead: a damaged file is its
    // copy there, an unreadable set's files are left out.
    RemoveLeftovers(QDir::tempPath()); // those of readers that were killed
    // The folder is named after this process's id, with a random suffix filled in for the Xs.
    QTemporaryDir shadow(QDir::tempPath() +
                         QStringLiteral("/velmora-disc-%1-XXXXXX").arg(QCoreApplication::applicationPid()));
    // If the folder cannot be made, m_folder stays the original and m_shadow stays empty.
    if (!shadow.isValid())
        return;
    // Auto-removal is turned off so the folder outlives this local QTemporaryDir; the destructor
    // removes it instead.
    shadow.setAutoRemove(false);
    m_shadow = shadow.path();
    const QDir source(videoTs);
    for (const QString &name : source.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString upper = name.toUpper();
        bool skip = false;
        // A file is left out when its name starts with the first seven letters of an unreadable
        // set, e.g. "VTS_03_" for VTS_03_0.IFO, which drops that set's IFO, BUP and every VOB.
        for (const QString &set : m_unreadableSets)
            skip = skip || upper.startsWith(set.left(7).toUpper());
        if (skip)
            continue;
        // Every entry is written under its upper-case name.
        const QString target = QDir(m_shadow).filePath(upper);
        // A repaired IFO gets a real copy of its .BUP under the IFO's name; the .BUP itself is
        // linked like any other file.
        if (fromCopy.contains(upper, Qt::CaseInsensitive))
            QFile::copy(FileIn(videoTs, upper.left(upper.size() - 3) + QStringLiteral("BUP")), target);
        else
            LinkOrCopy(source.absoluteFilePath(name), target);
    }
    // From here Folder() gives the temporary folder.
    m_folder = m_shadow;
}

TCheckedDiscFolder::~TCheckedDiscFolder()
{
    // Only a temporary folder made by the constructor is removed; the original folder is never
    // touched.
    if (!m_shadow.isEmpty())
        QDir(m_shadow).removeRecursively();
}

QString TCheckedDiscFolder::SetProblem(const QString &ifoName) const
{
    // Exact, case-sensitive match on the name as listed; a set that is not unreadable gives an
    // empty string.
    const int k = m_unreadableSets.indexOf(ifoName);
    return k < 0 ? QString() : m_setProblems.at(k);
}

namespace {

// An image's table: its information files are copied out and checked as a
// folder's are; the library reads the image itself when they are whole, else
// the checked copies (a damaged file replaced by its .BUP).
std::unique_ptr<TTitleTable> ReadImageTitleTable(const QString &image)
{
    auto table = std::make_unique<TTitleTable>();
    // On an error from TImageInfoFiles, the table is returned with no titles.
    const TImageInfoFiles files(image, QString());
    if (!files.Error().isEmpty())
        return table;
    const TCheckedDiscFolder checked(files.Folder());
    if (!checked.MenuReadable())
        return table;
    const QStringList ifoFiles = ListIfoFiles(files.Folder());
    // When nothing needed repair, the library reads the image itself; otherwise it reads the
    // folder of checked copies.
    const std::unique_ptr<TDiscInfoSource> disc =
        DVD_OpenDVD(checked.Folder() == files.Folder() ? image : checked.Folder());
    table->Opened = disc->IsOpen();
    // Titles are kept in the order the source gives them.
    for (int t = 0; t < disc->TitleCount(); ++t) {
        TTitleEntry title;
        title.Index = disc->IndexInfo(t);
        title.Set = disc->TitleSet(t);
        // An image has no folder listing for the layer to place sets in.
        title.Index.IfoPosition =
            title.Index.ChainIndex >= 0 ? IfoPositionOfTitleSet(ifoFiles, title.Set) : -1;
        title.Angles = disc->TitleAngle(t);
        table->Titles.push_back(title);
    }
    return table;
}

} // namespace

std::unique_ptr<TTitleTable> ReadTitleTableHere(const QString &folder)
{
    if (IsDiscImage(folder))
        return ReadImageTitleTable(folder);
    auto table = std::make_unique<TTitleTable>();
    const QString videoTs = FindVideoTsFolder(folder);
    const TCheckedDiscFolder checked(videoTs);
    if (!checked.MenuReadable())
        return table;
    const QStringList ifoFiles = ListIfoFiles(videoTs);
    // The library reads the checked folder, whose listing can lack dropped sets, so the positions
    // it gives index readFiles and are mapped back by name to the real folder's list.
    const std::unique_ptr<TDiscInfoSource> disc = DVD_OpenDVD(checked.Folder());
    const QStringList readFiles = ListIfoFiles(checked.Folder());
    table->Opened = disc->IsOpen();
    for (int t = 0; t < disc->TitleCount(); ++t) {
        TTitleEntry title;
        title.Index = disc->IndexInfo(t);
        // Positions outside readFiles are left as the library gave them.
        if (title.Index.IfoPosition >= 0 && title.Index.IfoPosition < readFiles.size())
            title.Index.IfoPosition = ifoFiles.indexOf(readFiles.at(title.Index.IfoPosition));
        title.Angles = disc->TitleAngle(t);
        title.Set = disc->TitleSet(t);
        table->Titles.push_back(title);
    }
    return table;
}

int RunTitleTableReader(const QString &folder, QTextStream &out)
{
    // The table is used here through its TDiscInfoSource interface.
    const std::unique_ptr<TDiscInfoSource> disc = ReadTitleTableHere(folder);
    // ParseAnswer requires this first line exactly.
    out << "velmora-title-table 1\n";
    out << "opened " << (disc->IsOpen() ? 1 : 0) << '\n';
    for (int t = 0; t < disc->TitleCount(); ++t) {
        const TTitleIndex index = disc->IndexInfo(t);
        // The fields are written in the order ParseAnswer reads them: position, chain index,
        // angles, set.
        out << "title " << index.IfoPosition << ' ' << index.ChainIndex << ' ' << disc->TitleAngle(t) << ' '
            << disc->TitleSet(t) << '\n';
    }
    out << "end\n";
    out.flush();
    // Always 0; a disc that could not be read shows as "opened 0" instead.
    return 0;
}

bool TChildDiscSource::ParseAnswer(const QByteArray &answer, TTitleTable &table, QString &error)
{
    // The table is reset first, so a refused answer never leaves titles from an earlier answer.
    table.Opened = false;
    table.Titles.clear();
    const QList<QByteArray> lines = answer.split('\n');
    // The first line must be exactly the version tag, or nothing else is read.
    if (lines.isEmpty() || lines.first() != "velmora-title-table 1") {
        error = QStringLiteral("the disc reader gave no title table");
        return false;
    }
    bool ended = false;
    // Lines after "end" are ignored, including the empty piece after the final newline; a blank
    // line before "end" is refused as unknown.
    for (int i = 1; i < lines.size() && !ended; ++i) {
        const QList<QByteArray> words = lines.at(i).split(' ');
        if (words.first() == "opened" && words.size() == 2) {
            table.Opened = words.at(1) == "1";
        } else if (words.first() == "title" && words.size() == 5) {
            bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
            TTitleEntry title;
            title.Index.IfoPosition = words.at(1).toInt(&ok1);
            title.Index.ChainIndex = words.at(2).toInt(&ok2);
            title.Angles = words.at(3).toInt(&ok3);
            title.Set = words.at(4).toInt(&ok4);
            // A bad number in any field, or a 100th title, refuses the whole answer; the bound
            // matches CheckVideoTsIfo's 99 titles.
            if (!ok1 || !ok2 || !ok3 || !ok4 || table.Titles.size() >= 99) {
                error = QStringLiteral("the disc reader's title table is not readable");
                return false;
            }
            table.Titles.push_back(title);
        } else if (words.first() == "end") {
            ended = true;
        } else {
            error = QStringLiteral("the disc reader's title table is not readable");
            return false;
        }
    }
    // An answer cut off before "end", for example by a crash after some titles, is refused rather
    // than taken as a shorter table.
    if (!ended) {
        error = QStringLiteral("the disc reader stopped before the end of the title table");
        return false;
    }
    return true;
}

TChildDiscSource::TChildDiscSource(const QString &readerProgram, const QString &folder, int timeLimitMs)
{
    QProcess child;
    const TReaderChildEnd end = RunReaderChild(
        child, readerProgram, {QStringLiteral("--read-title-table"), folder}, timeLimitMs, m_error);
    // A reader that crashed inside the library, or was killed, could not remove its temporary folders.
    if (end == TReaderChildEnd::TimedOut ||
        (end == TReaderChildEnd::Ended && child.exitStatus() != QProcess::NormalExit))
        RemoveLeftovers(QDir::tempPath());
    // Only a timeout gets the disc-specific message here; other ends leave m_error as it stands.
    if (end != TReaderChildEnd::Ended) {
        if (end == TReaderChildEnd::TimedOut)
            m_error = UnreadableDiscMessage(folder);
        return;
    }
    const QByteArray answer = child.readAllStandardOutput();
    QString problem;
    // A crash, an abort, a nonzero exit code or an unreadable answer all empty the table and give
    // the same disc message.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
        !ParseAnswer(answer, *this, problem)) {
        Opened = false;
        Titles.clear();
        m_error = UnreadableDiscMessage(folder);
    }
}

TDiscOpener ChildDiscOpener(const QString &readerProgram)
{
    // The program path is captured by value, so the opener does not depend on its argument; each
    // call runs a new child with the default time limit.
    return [readerProgram](const QString &folder) -> std::unique_ptr<TDiscInfoSource> {
        return std::make_unique<TChildDiscSource>(readerProgram, folder);
    };
}
