/*
 * Parses the bytes of a DVD title-set information file into a TIFO record: video, audio and
 * subtitle attributes, and every program chain with its cells, chapters and palette. ReadIfoFile
 * loads the file under a size cap and passes the bytes to ReadIfoData. ReadIfoData walks the
 * attribute area and the chain table through one TIfoReader, and ReadChain decodes each chain.
 * Every read is bounds-checked, and any fault throws TIfoError naming the file, so a caller gets a
 * whole record or an exception. The reader's entry budget is shared by all chains of one file.
 */
#include "core/dvd/Ifo.h"

#include "base/Helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <cstring>

namespace {

// "h:mm:ss.zzz"; written by hand because an open formats thousands of these.
QString ClockText(quint64 hours, quint64 minutes, quint64 seconds, quint64 ms)
{
    // Forty bytes hold the widest text the callers here can produce: a 20-digit hour plus
    // separators and the small fields, about 30 characters. n is the count snprintf wrote and is
    // used as the string's length.
    char text[40];
    const int n =
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%03llu", static_cast<unsigned long long>(hours),
                      static_cast<unsigned long long>(minutes), static_cast<unsigned long long>(seconds),
                      static_cast<unsigned long long>(ms));
    return QString::fromLatin1(text, n);
}

// A language table entry: a code compared as exactly two bytes, and its display name.
struct TLanguage
{
    const char *Code;
    const char *Name;
};

// Two-letter codes of ISO 639 with the withdrawn "in", "iw" and "ji", and two
// blanks for a stream whose language is not given.
const TLanguage Languages[] = {
    {"  ", "Not Specified"},
    {"aa", "Afar"},
    {"ab", "Abkhazian"},
    {"af", "Afrikaans"},
    {"am", "Amharic"},
    {"ar", "Arabic"},
    {"as", "Assamese"},
    {"ay", "Aymara"},
    {"az", "Azerbaijani"},
    {"ba", "Bashkir"},
    {"be", "Byelorussian"},
    {"bg", "Bulgarian"},
    {"bh", "Bihari"},
    {"bi", "Bislama"},
    {"bn", "Bengali; Bangla"},
    {"bo", "Tibetan"},
    {"br", "Breton"},
    {"ca", "Catalan"},
    {"co", "Corsican"},
    {"cs", "Czech(Ceske)"},
    {"cy", "Welsh"},
    {"da", "Dansk"},
    {"de", "Deutsch"},
    {"dz", "Bhutani"},
    {"el", "Greek"},
    {"en", "English"},
    {"eo", "Esperanto"},
    {"es", "Espanol"},
    {"et", "Estonian"},
    {"eu", "Basque"},
    {"fa", "Persian"},
    {"fi", "Suomi"},
    {"fj", "Fiji"},
    {"fo", "Faroese"},
    {"fr", "French"},
    {"fy", "Frisian"},
    {"ga", "Irish"},
    {"gd", "Scots Gaelic"},
    {"gl", "Galician"},
    {"gn", "Guarani"},
    {"gu", "Gujarati"},
    {"ha", "Hausa"},
    {"he", "Hebrew"},
    {"hi", "Hindi"},
    {"hr", "Hrvatski"},
    {"hu", "Magyar"},
    {"hy", "Armenian"},
    {"ia", "Interlingua"},
    {"id", "Indonesian"},
    {"ie", "Interlingue"},
    {"ik", "Inupiak"},
    {"in", "Indonesian"},
    {"is", "Islenska"},
    {"it", "Italiano"},
    {"iu", "Inuktitut"},
    {"iw", "Hebrew"},
    {"ja", "Japanese"},
    {"ji", "Yiddish"},
    {"jw", "Javanese"},
    {"ka", "Georgian"},
    {"kk", "Kazakh"},
    {"kl", "Greenlandic"},
    {"km", "Cambodian"},
    {"kn", "Kannada"},
    {"ko", "Korean"},
    {"ks", "Kashmiri"},
    {"ku", "Kurdish"},
    {"ky", "Kirghiz"},
    {"la", "Latin"},
    {"ln", "Lingala"},
    {"lo", "Laothian"},
    {"lt", "Lithuanian"},
    {"lv", "Latvian, Lettish"},
    {"mg", "Malagasy"},
    {"mi", "Maori"},
    {"mk", "Macedonian"},
    {"ml", "Malayalam"},
    {"mn", "Mongolian"},
    {"mo", "Moldavian"},
    {"mr", "Marathi"},
    {"ms", "Malay"},
    {"mt", "Maltese"},
    {"my", "Burmese"},
    {"na", "Nauru"},
    {"ne", "Nepali"},
    {"nl", "Nederlands"},
    {"no", "Norsk"},
    {"oc", "Occitan"},
    {"om", "(Afan) Oromo"},
    {"or", "Oriya"},
    {"pa", "Punjabi"},
    {"pl", "Polish"},
    {"ps", "Pashto, Pushto"},
    {"pt", "Portugues"},
    {"qu", "Quechua"},
    {"rm", "Rhaeto-Romance"},
    {"rn", "Kirundi"},
    {"ro", "Romanian"},
    {"ru", "Russian"},
    {"rw", "Kinyarwanda"},
    {"sa", "Sanskrit"},
    {"sd", "Sindhi"},
    {"sg", "Sangho"},
    {"sh", "Serbo-Croatian"},
    {"si", "Sinhalese"},
    {"sk", "Slovak"},
    {"sl", "Slovenian"},
    {"sm", "Samoan"},
    {"sn", "Shona"},
    {"so", "Somali"},
    {"sq", "Albanian"},
    {"sr", "Serbian"},
    {"ss", "Siswati"},
    {"st", "Sesotho"},
    {"su", "Sundanese"},
    {"sv", "Svenska"},
    {"sw", "Swahili"},
    {"ta", "Tamil"},
    {"te", "Telugu"},
    {"tg", "Tajik"},
    {"th", "Thai"},
    {"ti", "Tigrinya"},
    {"tk", "Turkmen"},
    {"tl", "Tagalog"},
    {"tn", "Setswana"},
    {"to", "Tonga"},
    {"tr", "Turkish"},
    {"ts", "Tsonga"},
    {"tt", "Tatar"},
    {"tw", "Twi"},
    {"ug", "Uighur"},
    {"uk", "Ukrainian"},
    {"ur", "Urdu"},
    {"uz", "Uzbek"},
    {"vi", "Vietnamese"},
    {"vo", "Volapuk"},
    {"wo", "Wolof"},
    {"xh", "Xhosa"},
    {"yi", "Yiddish"},
    {"yo", "Yoruba"},
    {"za", "Zhuang"},
    {"zh", "Chinese"},
    {"zu", "Zulu"},
};

// Each chapter, flag and map entry that the chains describe is held in
// memory. A genuine file spends far more than two bytes per entry, so a file
// whose chains claim more than this is refused rather than letting a few
// hundred overlapping bytes expand into gigabytes.
constexpr quint64 EntriesPerFileByte = 2;
// Example: a 1,000-byte file may hold 1,000 × 2 + 65,536 = 67,536 entries in total before Spend
// refuses it. The fixed allowance keeps the limit well above zero for small files.
constexpr quint64 EntryAllowance = 65536;

// Bounds-checked big-endian reads over the bytes of one file.
class TIfoReader
{
public:
    // Data is held by reference, so the reader must not outlive the byte array it was given. Name
    // is used only in error texts.
    TIfoReader(const QByteArray &data, const QString &name) : Data(data), Name(name) {}

    // Need throws before any indexing, so a read at or past the end never touches Data.
    quint8 U8(quint64 offset) const
    {
        Need(offset, 1);
        return static_cast<quint8>(Data[static_cast<qsizetype>(offset)]);
    }
    quint16 U16(quint64 offset) const
    {
        Need(offset, 2);
        // Big-endian: the byte at offset is the high byte, so bytes 0x12 0x34 give 0x1234.
        return static_cast<quint16>((Byte(offset) << 8) | Byte(offset + 1));
    }
    quint32 U32(quint64 offset) const
    {
        Need(offset, 4);
        return (quint32(Byte(offset)) << 24) | (quint32(Byte(offset + 1)) << 16) |
               (quint32(Byte(offset + 2)) << 8) | quint32(Byte(offset + 3));
    }
    // Returns exactly count bytes, since Need has already checked the whole range.
    QByteArray Bytes(quint64 offset, int count) const
    {
        Need(offset, quint64(count));
        return Data.mid(static_cast<qsizetype>(offset), count);
    }

    // Milliseconds of the coded time at offset; `clock` receives it as a
    // clock text of the decoded fields.
    quint64 CodedTime(quint64 offset, QString *clock = nullptr) const
    {
        // Four BCD bytes: hours, minutes, seconds, then a byte whose top two bits pick the rate
        // and whose low six bits hold the frames. Both nibbles of the first three bytes must be
        // decimal digits. Only the low nibble of the last byte is checked, because its high nibble
        // carries the rate bits and a frame tens digit of 0 to 3.
        Need(offset, 4);
        const quint8 b[4] = {Byte(offset), Byte(offset + 1), Byte(offset + 2), Byte(offset + 3)};
        for (int k = 0; k < 3; ++k)
            if ((b[k] >> 4) > 9 || (b[k] & 0x0F) > 9)
                Fail(QStringLiteral("a coded time at offset %1 holds a digit above 9").arg(offset));
        if ((b[3] & 0x0F) > 9)
            Fail(QStringLiteral("a coded time at offset %1 holds a digit above 9").arg(offset));
        const quint64 hours = (b[0] >> 4) * 10 + (b[0] & 0x0F);
        const quint64 minutes = (b[1] >> 4) * 10 + (b[1] & 0x0F);
        const quint64 seconds = (b[2] >> 4) * 10 + (b[2] & 0x0F);
        // Only the value 3 in the top two bits means 30 frames per second; every other value,
        // including 0, is taken as 25.
        const int rate = (b[3] >> 6) == 3 ? 30 : 25;
        const int frames = ((b[3] >> 4) & 0x03) * 10 + (b[3] & 0x0F);
        // Example: bytes 0x01 0x23 0x45 0xC3 give rate 30 and 3 frames, so 3 × 1000 / 30 = 100 ms.
        // That makes a total of 5,025,100 ms and the clock text "1:23:45.100". With 0x52 as the
        // last byte, the rate is 25 and 12 frames give 480 ms.
        const quint64 ms = quint64(RoundHalfEven(frames * 1000.0 / rate));
        if (clock)
            *clock = ClockText(hours, minutes, seconds, ms);
        return hours * 3600000 + minutes * 60000 + seconds * 1000 + ms;
    }

    // Counts the entries about to be held against what the file can justify.
    void Spend(quint64 entries)
    {
        // The count accumulates over every call on this reader, so all chains of one file share a
        // single limit. Callers here spend before they append, so a refused count throws before
        // its lists grow.
        Spent += entries;
        if (Spent > quint64(Data.size()) * EntriesPerFileByte + EntryAllowance)
            Fail(QStringLiteral("its program chains describe more entries than the file's %1 bytes can hold")
                     .arg(Data.size()));
    }

    // Every fault in this file ends here, with the file's name in front of the fault text.
    [[noreturn]] void Fail(const QString &fault) const
    {
        throw TIfoError(QStringLiteral("Error reading \"%1\": %2").arg(Name, fault));
    }

private:
    // Unchecked; used only after Need has covered the range.
    quint8 Byte(quint64 offset) const { return static_cast<quint8>(Data[static_cast<qsizetype>(offset)]); }
    void Need(quint64 offset, quint64 count) const
    {
        // Written as two comparisons so that offset + count can never overflow. With a 10-byte
        // file, offset 8 and count 4 fail because 4 exceeds the 2 bytes left.
        if (offset > quint64(Data.size()) || count > quint64(Data.size()) - offset)
            Fail(QStringLiteral("read past the end of the file at offset %1 (the file has %2 bytes)")
                     .arg(offset)
                     .arg(Data.size()));
    }

    const QByteArray &Data;
    QString Name;
    quint64 Spent = 0;
};

// Each attribute is a two-bit field of the word, so every index stays inside its four-entry table.
// Example: 0x4C00 has coding bits 01, standard bits 00 and aspect bits 11, giving MPEG2, NTSC and
// 16:9. Its size bits 00 then give 720x480.
TVideoStream DecodeVideo(quint16 word)
{
    static const char *const Coding[] = {"MPEG1", "MPEG2", "???", "???"};
    static const char *const Standard[] = {"NTSC", "PAL", "???", "???"};
    static const char *const Aspect[] = {"4:3", "???", "???", "16:9"};
    static const char *const NtscSize[] = {"720x480", "704x480", "352x480", "352x240"};
    static const char *const PalSize[] = {"720x576", "704x576", "352x576", "352x288"};
    TVideoStream video;
    video.CodingMode = QLatin1String(Coding[(word >> 14) & 3]);
    video.VideoStandard = QLatin1String(Standard[(word >> 12) & 3]);
    video.DisplayAspect = QLatin1String(Aspect[(word >> 10) & 3]);
    const int size = (word >> 2) & 3;
    // The size table depends on the standard decoded just above, which is why the standard is set
    // first.
    if (video.VideoStandard == QLatin1String("NTSC"))
        video.PictureSize = QLatin1String(NtscSize[size]);
    else if (video.VideoStandard == QLatin1String("PAL"))
        video.PictureSize = QLatin1String(PalSize[size]);
    else
        video.PictureSize = QStringLiteral("???");
    return video;
}

// Decodes one 8-byte audio entry. The format is the top three bits of its first word, indexing all
// eight table slots. The channel count is the low three bits plus one, so 1 to 8. The language
// code is the two bytes at entry + 2, and the extension byte is at entry + 5.
TAudioStream DecodeAudio(const TIfoReader &in, quint64 entry)
{
    static const char *const Formats[] = {"AC3", "???", "MPEG1", "MPEG2", "LPCM", "???", "DTS", "???"};
    static const char *const Extensions[] = {"unspecified", "normal", "for visually impaired",
                                             "director's comments", "alternate director's comments"};
    TAudioStream audio;
    const quint16 word = in.U16(entry);
    audio.AudioFormat = QLatin1String(Formats[(word >> 13) & 7]);
    audio.Channels = (word & 7) + 1;
    const QByteArray code = in.Bytes(entry + 2, 2);
    audio.LanguageCode = QString::fromLatin1(code);
    audio.LanguageName = LanguageNameOfCode(code);
    const quint8 extension = in.U8(entry + 5);
    audio.CodeExtension = extension < 5 ? QLatin1String(Extensions[extension]) : QStringLiteral("???");
    return audio;
}

// All offsets are relative to g, the chain's start. The control entries are indexed by the title
// set's stream counts, so each per-stream list of the chain has exactly AudioCount or
// SubtitleCount entries.
TProgramChain ReadChain(TIfoReader &in, quint64 g, const TVTS_VOBS &vobs)
{
    TProgramChain chain;
    chain.ProgramCount = in.U8(g + 2);
    chain.CellCount = in.U8(g + 3);
    in.CodedTime(g + 4, &chain.PlaybackTime);
    // Spent before any list grows: one entry per audio and subtitle stream, and three per program
    // (map entry, length and start).
    in.Spend(quint64(vobs.AudioCount) + vobs.SubtitleCount + 3 * quint64(chain.ProgramCount));

    chain.AudioAvailable.reserve(int(vobs.AudioCount));
    for (unsigned k = 0; k < vobs.AudioCount; ++k)
        chain.AudioAvailable += (in.U8(g + 12 + 2 * quint64(k)) & 0x80) ? QLatin1Char('1') : QLatin1Char('0');
    chain.SubtitleAvailable.reserve(int(vobs.SubtitleCount));
    for (unsigned k = 0; k < vobs.SubtitleCount; ++k)
        chain.SubtitleAvailable +=
            (in.U8(g + 28 + 4 * quint64(k)) & 0x80) ? QLatin1Char('1') : QLatin1Char('0');

    for (unsigned k = 0; k < vobs.AudioCount; ++k) {
        const quint8 control = in.U8(g + 12 + 2 * quint64(k));
        // Example: a control byte of 0x82 marks the stream available with number 2, while 0x02
        // gives -1.
        chain.AudioStreamNumbers.append((control & 0x80) ? control & 7 : -1);
    }
    for (unsigned k = 0; k < vobs.SubtitleCount; ++k) {
        const quint64 control = g + 28 + 4 * quint64(k);
        const bool available = in.U8(control) & 0x80;
        // The first byte of a four-byte subtitle control entry gives the 4:3 stream and the second
        // byte the wide one, each in its low five bits, so 0 to 31.
        chain.SubtitleStreams4x3.append(available ? in.U8(control) & 0x1f : -1);
        chain.SubtitleStreamsWide.append(available ? in.U8(control + 1) & 0x1f : -1);
    }
    for (unsigned k = 0; k < 16; ++k)
        chain.Palette.append(in.U32(g + 164 + 4 * quint64(k)) & 0xffffff);

    // The offsets at g + 230, 232 and 234 are 16-bit and relative to the chain, so each of those
    // tables starts within 64 KiB of g.
    const quint64 map = g + in.U16(g + 230);
    for (unsigned j = 0; j < chain.ProgramCount; ++j)
        chain.ProgramMap.append(in.U8(map + j));

    const quint64 playback = g + in.U16(g + 232);
    const quint64 position = g + in.U16(g + 234);
    for (unsigned c = 0; c < chain.CellCount; ++c) {
        // Playback entries are 24 bytes each, with the first and last sectors at entry + 8 and
        // entry + 20.
        const quint64 entry = playback + 24 * quint64(c);
        TCell cell;
        const quint8 category = in.U8(entry);
        // Block mode (first, inner or last cell of a block) and block type 1: an angle block.
        cell.OtherAngle = (category & 0xc0) != 0 && (category & 0xc0) != 0x40 && (category & 0x30) == 0x10;
        cell.FirstSector = in.U32(entry + 8);
        cell.LastSector = in.U32(entry + 20);
        // A zero offset means the position table is absent. position would then equal g, so VobId
        // and CellId stay 0 instead of being read from the chain's header.
        if (in.U16(g + 234) != 0) {
            cell.VobId = in.U16(position + 4 * quint64(c));
            cell.CellId = in.U8(position + 4 * quint64(c) + 3);
        }
        chain.Cells.append(cell);
    }

    // Programs take the cells strictly in sequence: each continues with the
    // entry after the last one the previous program used.
    quint64 cell = playback;
    // cell is a byte cursor into the playback entries. It moves 24 bytes per cell counted,
    // independently of first.
    quint64 start = 0;
    for (unsigned j = 0; j < chain.ProgramCount; ++j) {
        const unsigned first = chain.ProgramMap[int(j)];
        const unsigned last =
            j + 1 < chain.ProgramCount ? quint8(chain.ProgramMap[int(j) + 1] - 1) : chain.CellCount;
        quint64 length = 0;
        if (last >= first) {
            for (unsigned c = first; c <= last; ++c) {
                // The angles of a block play side by side: only the first counts.
                const quint64 time = in.CodedTime(cell + 4);
                // The cursor's entry index finds the decoded cell. A cursor past the decoded cells
                // has no OtherAngle flag to consult, so its time is counted.
                const quint64 entry = (cell - playback) / 24;
                if (entry >= quint64(chain.Cells.size()) || !chain.Cells[int(entry)].OtherAngle)
                    length += time;
                cell += 24;
            }
        }
        chain.ChapterLengths.append(MillisecondsToClockText(length));
        chain.ChapterStarts.append(MillisecondsToClockText(start));
        // Starts accumulate the lengths: lengths of 300,000 and 200,000 ms give starts
        // "0:00:00.000" and "0:05:00.000".
        start += length;
    }
    return chain;
}

} // namespace

QString LanguageNameOfCode(const QByteArray &code)
{
    if (code.size() == 2)
        for (const TLanguage &language : Languages)
            if (std::memcmp(language.Code, code.constData(), 2) == 0)
                return QString::fromLatin1(language.Name);
    return QStringLiteral("???");
}

QString Iso639Part2Code(const QString &code)
{
    const QString two = code.trimmed().toLower();
    // Input is trimmed and lowered first, so " EN " is treated as "en". Anything that is not two
    // letters, such as the two blanks of an unspecified stream, gives "und".
    if (two.size() != 2 || !two.at(0).isLetter() || !two.at(1).isLetter())
        return QStringLiteral("und");
    const QLocale::Language language = QLocale::codeToLanguage(two, QLocale::ISO639Part1);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return QStringLiteral("und");
    // Matroska and MP4 players read the bibliographic code ("fre", "ger")
    // where a language has one.
    for (const QLocale::LanguageCodeTypes type : {QLocale::LanguageCodeTypes(QLocale::ISO639Part2B),
                                                  QLocale::LanguageCodeTypes(QLocale::ISO639Part2T)}) {
        // The bibliographic code is tried first. When it is not three characters, the terminology
        // code is tried, and "und" follows when neither is.
        const QString three = QLocale::languageToCode(language, type);
        if (three.size() == 3)
            return three;
    }
    return QStringLiteral("und");
}

QString MillisecondsToClockText(quint64 ms)
{
    // Example: 5,025,100 ms gives 1 hour, 23 minutes, 45 seconds and 100 ms, so "1:23:45.100".
    // Hours are not wrapped and can exceed 24.
    return ClockText(ms / 3600000, (ms % 3600000) / 60000, (ms % 60000) / 1000, ms % 1000);
}

TIFO ReadIfoData(const QByteArray &data, const QString &name)
{
    // The reader borrows data, which outlives it as a parameter of this call.
    TIfoReader in(data, name);
    TIFO ifo;

    // The chain table's byte offset and each chain's offset in it are read at
    // their full width, so tables and chains past 64 KiB are found.
    const quint64 p = quint64(in.U32(204)) * 2048;

    TVTS_VOBS &vobs = ifo.VOBS;
    // The attribute fields sit at fixed offsets: the video word at 512, 8-byte audio entries from
    // 516, the subtitle count at 596 and 6-byte subtitle entries from 598.
    vobs.Video = DecodeVideo(in.U16(512));
    vobs.AudioCount = in.U16(514);
    // Each count is spent before its loop, so an inflated count is refused before any list grows.
    in.Spend(vobs.AudioCount);
    for (unsigned k = 0; k < vobs.AudioCount; ++k)
        vobs.Audio.append(DecodeAudio(in, 516 + 8 * quint64(k)));
    // Only the low byte of the 16-bit count is kept, so a stored 0x0103 yields 3 streams.
    vobs.SubtitleCount = in.U16(596) & 0xFF;
    in.Spend(vobs.SubtitleCount);
    for (unsigned k = 0; k < vobs.SubtitleCount; ++k) {
        // The two language bytes sit 2 bytes into each subtitle entry.
        const QByteArray code = in.Bytes(598 + 6 * quint64(k) + 2, 2);
        vobs.SubtitleLanguages.append(LanguageNameOfCode(code));
        vobs.SubtitleLanguageCodes.append(QString::fromLatin1(code));
    }

    TVTS_PGCI &pgci = ifo.PGCI;
    // p is the 32-bit value at 204 times 2048. The table's first word is its chain count, and the
    // 32-bit offset at p + 12 + 8i is added to p. Example: p = 4096 and an offset of 16 put chain
    // 0 at byte 4112.
    pgci.ChainCount = in.U16(p);
    in.Spend(pgci.ChainCount);
    for (unsigned i = 0; i < pgci.ChainCount; ++i) {
        const quint64 g = p + in.U32(p + 12 + 8 * quint64(i));
        pgci.Chains.append(ReadChain(in, g, vobs));
    }
    return ifo;
}

TIFO ReadIfoFile(const QString &path)
{
    // Title-set information files are a few hundred kilobytes at most; a far
    // larger file is refused before it is read into memory.
    constexpr qint64 LargestIfoFile = 64 * 1024 * 1024;
    const QFileInfo info(path);
    QFile file(path);
    // The folder test comes first, so a directory gets its own message rather than whatever open
    // would report.
    if (info.isDir())
        throw TIfoError(QStringLiteral("Cannot open file \"%1\". It is a folder.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw TIfoError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    // The size is checked on the opened file, so the limit applies before any byte is read.
    if (file.size() > LargestIfoFile)
        throw TIfoError(
            QStringLiteral("Error reading \"%1\": the file has %2 bytes, too many for a title-set "
                           "information file")
                .arg(path)
                .arg(file.size()));
    const QByteArray data = file.read(file.size());
    // A failed read shows in the device's error state, which is checked before the bytes are
    // parsed with path as their name in error texts.
    if (file.error() != QFileDevice::NoError)
        throw TIfoError(QStringLiteral("Error reading \"%1\": %2").arg(path, file.errorString()));
    file.close();
    return ReadIfoData(data, path);
}
