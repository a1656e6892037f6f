#include "dvd/Encryption.h"

#include "dvd/DiscInfo.h"

#include <QDir>
#include <QFile>

namespace {

// How many sectors of each VOB are looked at: the first scrambled sector of
// a CSS disc comes within its first VOBUs.
constexpr int SectorsLookedAt = 128;

// Whether a 2048-byte pack carries a stream packet with its scrambling bits set.
bool PackIsScrambled(const QByteArray &pack)
{
    const auto byte = [&](int i) { return quint8(pack.at(i)); };
    if (pack.size() < 2048 || byte(0) != 0 || byte(1) != 0 || byte(2) != 1 || byte(3) != 0xba ||
        (byte(4) & 0xc0) != 0x40)
        return false;
    int at = 14 + (byte(13) & 7);
    while (at + 9 <= pack.size()) {
        if (byte(at) != 0 || byte(at + 1) != 0 || byte(at + 2) != 1)
            return false;
        const int id = byte(at + 3);
        const int length = (byte(at + 4) << 8) | byte(at + 5);
        const bool stream = id == 0xbd || (id & 0xe0) == 0xc0 || (id & 0xf0) == 0xe0;
        if (stream && (byte(at + 6) & 0xc0) == 0x80 && (byte(at + 6) & 0x30) != 0)
            return true;
        at += 6 + length;
    }
    return false;
}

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
            if (PackIsScrambled(pack))
                return true;
        }
    }
    return false;
}

QString EncryptedDiscMessage()
{
    return QStringLiteral(
        "the disc is encrypted (CSS) and libdvdcss, which reads such discs, is not installed; on Debian "
        "enable the contrib section and run: sudo apt install libdvd-pkg && sudo dpkg-reconfigure "
        "libdvd-pkg");
}
