/*
 * Recognises and checks DVD-Video disc images and copies their information files out for the
 * program's own parser. The checks read the image's raw bytes: first the ISO 9660 primary volume
 * descriptor at sector 16, and failing that a UDF marker in the volume recognition sequence. They
 * then compare the size the file system claims with the file's size. CopyImageInfoFiles opens the
 * image with libdvdread and writes each IFO and BUP it can read into a folder, and
 * RunInfoFileCopier is the child's side of that, printing the count as one line. TImageInfoFiles
 * makes a temporary folder and fills it either in this process or through the child, turning the
 * child's answer line and exit code into an error text.
 */
#include "core/dvd/DiscImage.h"

#include "base/Helpers.h"
#include "base/RunFiles.h"

#include "core/dvd/ReaderChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <dvdread/dvd_reader.h>

#include <cstdarg>

namespace {

// One logical sector of the image, in bytes; descriptors are read a sector apart.
constexpr qint64 Sector = 2048;
// The volume descriptors start at sector 16, after the system area.
constexpr qint64 DescriptorsAt = 16 * Sector;
// An information file is small (a few hundred kilobytes for a long disc);
// these bounds keep a crafted image from filling the temporary folder.
constexpr qint64 MaxInfoFile = 16 * 1024 * 1024;
// The cap on all copied files together; a file that would pass it is skipped, but a smaller later
// one may still fit.
constexpr qint64 MaxInfoFiles = 128 * 1024 * 1024;

// Discards every libdvdread message, so missing or unreadable files do not show on stderr.
void QuietLog(void *, dvd_logger_level_t, const char *, va_list) {}
const dvd_logger_cb QuietLogger = {QuietLog};

QString Quoted(const QString &path)
{
    // Only the file name is shown, in double quotes: "/media/a/Film.iso" gives "Film.iso" with its
    // quotes.
    return QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
}

quint32 LittleEndian32(const QByteArray &b, int at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    // Least significant byte first: bytes 01 02 00 00 give 513. The caller keeps `at + 4` within
    // the array; the 2048-byte descriptor covers offsets 80 and 128.
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

quint16 LittleEndian16(const QByteArray &b, int at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | (p[1] << 8));
}

// The ISO 9660 primary volume descriptor, or empty when the image has none there.
QByteArray PrimaryVolumeDescriptor(QFile &file)
{
    // Empty on a failed seek, a short read, a type byte other than 1 (primary) or an identifier
    // other than CD001.
    if (!file.seek(DescriptorsAt))
        return QByteArray();
    const QByteArray descriptor = file.read(Sector);
    if (descriptor.size() < Sector || descriptor[0] != 1 || descriptor.mid(1, 5) != "CD001")
        return QByteArray();
    return descriptor;
}

// Whether the volume recognition sequence names a UDF file system (images
// written without the ISO 9660 bridge have only that).
bool HoldsUdf(QFile &file)
{
    // At most 32 descriptors from sector 16 are looked at; a short read or an identifier outside
    // the known set ends the sequence with false.
    for (int k = 0; k < 32; ++k) {
        if (!file.seek(DescriptorsAt + k * Sector))
            return false;
        const QByteArray descriptor = file.read(8);
        if (descriptor.size() < 6)
            return false;
        const QByteArray id = descriptor.mid(1, 5);
        if (id == "NSR02" || id == "NSR03")
            return true;
        if (id != "BEA01" && id != "CD001" && id != "TEA01" && id != "BOOT2" && id != "CDW02")
            return false;
    }
    return false;
}

QString InfoFileName(int set, dvd_read_domain_t domain)
{
    const QString extension =
        domain == DVD_READ_INFO_BACKUP_FILE ? QStringLiteral("BUP") : QStringLiteral("IFO");
    // Set 0 is the video manager; set 3 with the backup domain gives VTS_03_0.BUP.
    return set == 0 ? QStringLiteral("VIDEO_TS.") + extension
                    : QStringLiteral("VTS_%1_0.").arg(set, 2, 10, QLatin1Char('0')) + extension;
}

} // namespace

bool IsDiscImage(const QString &path)
{
    const QFileInfo info(WithoutTrailingSeparator(path));
    return info.isFile() && info.suffix().compare(QLatin1String("iso"), Qt::CaseInsensitive) == 0;
}

QString CheckDiscImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("DiscImage", "The image %1 cannot be read: %2.")
            .arg(Quoted(path), file.errorString());
    const qint64 size = file.size();
    // At least the 16 system-area sectors plus one descriptor, 34816 bytes, are needed before
    // sector 16 can be read.
    if (size < DescriptorsAt + Sector)
        return QCoreApplication::translate("DiscImage", "%1 is not a DVD image: it is only %2 bytes long.")
            .arg(Quoted(path))
            .arg(size);
    const QByteArray descriptor = PrimaryVolumeDescriptor(file);
    if (descriptor.isEmpty())
        return HoldsUdf(file)
                   ? QString()
                   : QCoreApplication::translate(
                         "DiscImage", "%1 is not a DVD image: it holds no ISO 9660 or UDF file system.")
                         .arg(Quoted(path));
    // Volume space size at offset 80 and logical block size at 128: 2,000,000 blocks of 2048 need
    // 4,096,000,000 bytes, computed in qint64 so it does not overflow.
    const qint64 blocks = LittleEndian32(descriptor, 80);
    const qint64 blockSize = LittleEndian16(descriptor, 128);
    const qint64 needed = blocks * blockSize;
    if (needed > size)
        return QCoreApplication::translate("DiscImage",
                                           "The image %1 is cut short: it holds %2 of its %3 bytes.")
            .arg(Quoted(path))
            .arg(size)
            .arg(needed);
    return QString();
}

QString DiscPathProblem(const QString &path)
{
    const QString bare = WithoutTrailingSeparator(path);
    const QFileInfo info(bare);
    // The messages quote the path as the user gave it, not the stripped form.
    if (bare.isEmpty() || !info.exists())
        return QStringLiteral("\"%1\" does not exist").arg(path);
    if (info.isDir() || IsDiscImage(bare))
        return QString();
    // Something that exists and is neither a folder nor a regular file.
    if (!info.isFile())
        return QStringLiteral("\"%1\" is not a regular file (a FIFO, a device or a socket), nor a folder")
            .arg(path);
    return QStringLiteral("\"%1\" is neither a disc folder nor a disc image (.iso)").arg(path);
}

QString DiscFolderOf(const QString &path)
{
    const QFileInfo info(WithoutTrailingSeparator(path));
    // Compared in upper case, so vts_01_0.ifo is recognised too.
    const QString suffix = info.suffix().toUpper();
    if (info.isFile() &&
        (suffix == QLatin1String("IFO") || suffix == QLatin1String("BUP") || suffix == QLatin1String("VOB")))
        return info.absolutePath();
    // Any other path comes back as given, trailing separator included.
    return path;
}

QString DiscImageLabel(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray descriptor = PrimaryVolumeDescriptor(file);
    if (descriptor.isEmpty())
        return QString();
    // The volume identifier is the 32 bytes at offset 40, padded with spaces or NULs, which are
    // chopped.
    QString label = QString::fromLatin1(descriptor.mid(40, 32));
    while (!label.isEmpty() && (label.endsWith(QLatin1Char(' ')) || label.endsWith(QChar(0))))
        label.chop(1);
    return label;
}

int CopyImageInfoFiles(const QString &image, const QString &folder)
{
    // The image path itself is handed to libdvdread as the device.
    dvd_reader_t *dvd = DVDOpen2(nullptr, &QuietLogger, QFile::encodeName(image).constData());
    if (!dvd)
        return -1;
    int copied = 0;
    qint64 total = 0;
    // Title sets 0 to 99, each with its IFO and BUP; files whose stat fails, that are empty or too
    // big, or that pass the total cap are skipped.
    for (int set = 0; set <= 99; ++set) {
        for (const dvd_read_domain_t domain : {DVD_READ_INFO_FILE, DVD_READ_INFO_BACKUP_FILE}) {
            dvd_stat_t stat;
            if (DVDFileStat(dvd, set, domain, &stat) != 0 || stat.size <= 0 || stat.size > MaxInfoFile ||
                total + stat.size > MaxInfoFiles)
                continue;
            dvd_file_t *source = DVDOpenFile(dvd, set, domain);
            if (!source)
                continue;
            // The int conversion holds because the size is at most MaxInfoFile.
            QByteArray bytes(int(stat.size), '\0');
            const ssize_t read = DVDReadBytes(source, bytes.data(), size_t(bytes.size()));
            DVDCloseFile(source);
            // What could be read, even nothing, is kept: the checks then say the
            // file is damaged and read its .BUP instead, as for a folder.
            bytes.truncate(read > 0 ? int(read) : 0);
            QFile target(QDir(folder).filePath(InfoFileName(set, domain)));
            // A file counts, and adds to the total, only when it opened and every byte was
            // written.
            if (target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size()) {
                ++copied;
                total += bytes.size();
            }
        }
    }
    DVDClose(dvd);
    return copied;
}

int RunInfoFileCopier(const QString &image, const QString &folder, QTextStream &out)
{
    const int copied = CopyImageInfoFiles(image, folder);
    // Exit code 1 means the library could not open the image; the parent turns it into its "no
    // DVD-Video files" message.
    if (copied < 0)
        return 1;
    out << "velmora-info-files " << copied << '\n';
    out.flush();
    return 0;
}

// The folder name carries this process's id, and QTemporaryDir replaces the X's with a unique
// suffix.
TImageInfoFiles::TImageInfoFiles(const QString &image, const QString &readerProgram, int timeLimitMs)
    : m_folder(std::make_unique<QTemporaryDir>(
          QDir::tempPath() +
          QStringLiteral("/velmora-image-%1-XXXXXX").arg(QCoreApplication::applicationPid())))
{
    // The folders of readers that crashed or were killed before they could remove theirs.
    RemoveLeftovers(QDir::tempPath());
    const QString noDvdVideo =
        QCoreApplication::translate("DiscImage", "The image %1 holds no DVD-Video files.").arg(Quoted(image));
    const QString damaged =
        QCoreApplication::translate("DiscImage",
                                    "The image %1 is damaged: its DVD-Video files could not be read.")
            .arg(Quoted(image));
    // Without a folder nothing is copied and Error() explains why.
    if (!m_folder->isValid()) {
        m_error = QCoreApplication::translate("DiscImage",
                                              "No temporary folder could be made for the image's files: %1")
                      .arg(m_folder->errorString());
        return;
    }
    int copied = 0;
    if (readerProgram.isEmpty()) {
        copied = CopyImageInfoFiles(image, m_folder->path());
    } else {
        QProcess child;
        const TReaderChildEnd end = RunReaderChild(
            child, readerProgram, {QStringLiteral("--copy-info-files"), image, m_folder->path()}, timeLimitMs,
            m_error);
        // RunReaderChild has already filled m_error for other endings; only a timeout is reported
        // as a damaged image.
        if (end != TReaderChildEnd::Ended) {
            if (end == TReaderChildEnd::TimedOut)
                m_error = damaged;
            return;
        }
        const QByteArray answer = child.readAllStandardOutput().trimmed();
        bool ok = false;
        // The count follows the 19-character prefix: "velmora-info-files 7" gives 7 with ok true;
        // any other answer gives -1.
        copied = answer.startsWith("velmora-info-files ") ? answer.mid(19).toInt(&ok) : -1;
        // A crash, an exit code other than 0 or 1, or exit 0 without a readable count means the
        // child could not read the image.
        if (child.exitStatus() != QProcess::NormalExit || (child.exitCode() != 0 && child.exitCode() != 1) ||
            (child.exitCode() == 0 && !ok)) {
            m_error = damaged;
            return;
        }
        // Exit 1 means the library could not open the image, which is reported like an image with
        // no files.
        if (child.exitCode() == 1)
            copied = -1;
    }
    // Zero files copied means the image holds no DVD-Video files either.
    if (copied <= 0)
        m_error = noDvdVideo;
}

TImageInfoFiles::~TImageInfoFiles() = default;

QString TImageInfoFiles::Folder() const
{
    return m_folder->path();
}
