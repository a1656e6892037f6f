/*
 * Finds the machine's optical drives and turns them into the entries of the disc chooser.
 * TLinuxDriveSource reads drive names from /proc/sys/dev/cdrom/info through CdromDriveNames, or
 * else lists the /dev/sr* entries. It sorts them so that numbered names compare by number, and
 * matches each device to a mounted volume by canonical path to get its mount point and label.
 * BuildDriveList keeps the drives that have a mount point and picks the one to preselect.
 * DiscVideoTsFolder finds a mounted disc's VIDEO_TS folder whatever its letter case.
 */
#include "core/dvd/DriveList.h"

#include "base/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>

namespace {
// Shown for an empty label, and also compared against to decide which entry to preselect.
const QString kNoDisc = QStringLiteral("No Disc");

// sr2 before sr10.
bool DriveNameLess(const QString &a, const QString &b)
{
    // The lazy prefix leaves every trailing digit to the number, so sr2 splits into (sr, 2) and
    // sr10 into (sr, 10); names without trailing digits, or with different prefixes, fall back to
    // plain string order.
    static const QRegularExpression trailingNumber(QStringLiteral("^(.*?)(\\d+)$"));
    const auto ma = trailingNumber.match(a);
    const auto mb = trailingNumber.match(b);
    if (ma.hasMatch() && mb.hasMatch() && ma.captured(1) == mb.captured(1))
        return ma.captured(2).toLongLong() < mb.captured(2).toLongLong();
    return a < b;
}

QString CanonicalDevice(const QString &path)
{
    // A link such as /dev/cdrom resolves to its device; a path that cannot be resolved gives an
    // empty result, and the path itself is used then.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}
} // namespace

QStringList CdromDriveNames(const QString &procInfoText)
{
    QStringList names;
    for (const QString &line : procInfoText.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("drive name:")))
            continue;
        // Only the text after the label is split, so the label itself never becomes a name.
        const QString rest = line.mid(int(qstrlen("drive name:")));
        // Any run of whitespace separates names, and a name already seen is not added again.
        for (const QString &name : rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (!names.contains(name))
                names.append(name);
    }
    std::sort(names.begin(), names.end(), DriveNameLess);
    return names;
}

QList<TOpticalDrive> TLinuxDriveSource::OpticalDrives() const
{
    QStringList names;
    QFile info(QStringLiteral("/proc/sys/dev/cdrom/info"));
    if (info.open(QIODevice::ReadOnly))
        names = CdromDriveNames(QString::fromLatin1(info.readAll()));
    if (names.isEmpty()) {
        // Used only when the info file is absent, unreadable or lists no names.
        names = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sr*")}, QDir::System | QDir::Files);
        std::sort(names.begin(), names.end(), DriveNameLess);
    }

    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    QList<TOpticalDrive> drives;
    for (const QString &name : names) {
        TOpticalDrive drive;
        drive.Device = QStringLiteral("/dev/") + name;
        const QString device = CanonicalDevice(drive.Device);
        for (const QStorageInfo &volume : volumes) {
            // Invalid or not-ready volumes are skipped.
            if (!volume.isValid() || !volume.isReady())
                continue;
            // Both sides are canonicalised, so a volume mounted through a link still matches its
            // /dev/srN device; the first matching volume wins.
            if (CanonicalDevice(QString::fromLocal8Bit(volume.device())) != device)
                continue;
            drive.MountPoint = volume.rootPath();
            drive.Label = volume.name();
            break;
        }
        // A drive with no mounted volume is still listed, with an empty mount point and label.
        drives.append(drive);
    }
    return drives;
}

TDriveList BuildDriveList(const QList<TOpticalDrive> &drives)
{
    TDriveList list;
    int selected = 0;
    for (const TOpticalDrive &drive : drives) {
        if (drive.MountPoint.isEmpty())
            continue; // no disc in the drive
        TDriveEntry entry;
        entry.MountPoint = drive.MountPoint;
        entry.Label = drive.Label.isEmpty() ? kNoDisc : drive.Label;
        entry.Text = drive.MountPoint + QStringLiteral(" [") + entry.Label + QLatin1Char(']');
        list.Entries.append(entry);
        // Each labelled entry overwrites `selected`, so the last labelled one wins; with none
        // labelled it stays 0, the first entry. A label that is literally "No Disc" counts as no
        // label.
        if (entry.Label != kNoDisc)
            selected = int(list.Entries.size()) - 1;
    }
    // An empty list gives -1, since there is no entry 0 to point at.
    list.Selected = list.Entries.isEmpty() ? -1 : selected;
    return list;
}

QString DiscVideoTsFolder(const QString &mountPoint)
{
    const QString root = AddTrailingBackslash(mountPoint);
    QString name = QStringLiteral("VIDEO_TS");
    // Hidden folders are listed too; the first name that matches "VIDEO_TS" without regard to case
    // gives the real spelling, else "VIDEO_TS" is used as it stands.
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &folder : folders)
        if (folder.compare(name, Qt::CaseInsensitive) == 0) {
            name = folder;
            break;
        }
    return root + name + QLatin1Char('/');
}
