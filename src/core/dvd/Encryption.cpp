#include "core/dvd/Encryption.h"

#include "core/dvd/DiscInfo.h"
#include "core/dvd/MpegPack.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// How many sectors of each VOB are looked at: the first scrambled sector of
// a CSS disc comes within its first VOBUs.
constexpr int SectorsLookedAt = 128;

} // namespace

bool VobsAreEncrypted(const QString &folder)
{
    const QDir videoTs(FindVideoTsFolder(folder));
    for (const QString &name : videoTs.entryList(QDir::Files, QDir::Name)) {
        const QString upper = name.toUpper();
        if (!upper.startsWith(QLatin1String("VTS_")) || !upper.endsWith(QLatin1String(".VOB")) ||
            upper.endsWith(QLatin1String("_0.VOB")))
            continue; // menus are often left in the clear
        QFile vob(videoTs.filePath(name));
        if (!vob.open(QIODevice::ReadOnly))
            continue;
        for (int sector = 0; sector < SectorsLookedAt; ++sector) {
            const QByteArray pack = vob.read(2048);
            if (pack.size() < 2048)
                break;
            TPackPacket packet;
            if (FirstStreamPacket(reinterpret_cast<const std::uint8_t *>(pack.constData()),
                                  std::size_t(pack.size()), packet) &&
                packet.Scrambled)
                return true;
        }
    }
    return false;
}

QString EncryptedDiscMessage()
{
    return QCoreApplication::translate(
        "Encryption",
        "the disc is encrypted (CSS) and libdvdcss, which reads such discs, is not installed; on Debian "
        "enable the contrib section and run: sudo apt install libdvd-pkg && sudo dpkg-reconfigure "
        "libdvd-pkg");
}
