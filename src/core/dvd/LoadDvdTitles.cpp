/*
 * Builds the titles and chapters of a DVD folder or disc image. LoadDvdTitles finds the VIDEO_TS
 * folder, or copies an image's information files out, and parses every title-set IFO before
 * opening the disc's title table. Each title is mapped to a parsed file and chain and becomes a
 * node from AddTitleNode and AddChapterNodes, or a placeholder when the mapping fails. JudgeTitles
 * then marks the nodes from their cells. Errors and warnings go to a TDiscReport, and a fatal
 * error returns an empty list.
 */
#include "core/dvd/LoadDvdTitles.h"

#include "base/Helpers.h"
#include "base/RunFiles.h"
#include "core/dvd/DiscImage.h"
#include "core/dvd/DiscReader.h"
#include "core/dvd/TitleAnalysis.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Pads to at least two digits: 3 gives "03", while 123 stays "123".
QString TwoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Invokes the caller's progress callback between steps of a load; a null callback is skipped.
void Pump(const TProgressCallback &progress)
{
    if (progress)
        progress();
}

// Hidden and system files are included, as in every directory listing here.
bool HoldsVideoTsIfo(const QString &folder)
{
    return !QDir(folder)
                .entryList({QStringLiteral("VIDEO_TS.IFO")}, QDir::Files | QDir::Hidden | QDir::System)
                .isEmpty();
}

// The id under which an audio stream numbered `number` (0..7) in the VOBs
// appears in the program stream: a private substream for AC-3, DTS and
// LPCM, an MPEG audio stream of its own for MPEG audio.
int AudioStreamId(const TAudioStream &audio, int number)
{
    if (number < 0 || number > 7)
        return -1;
    if (audio.AudioFormat == QLatin1String("AC3"))
        return 0x80 + number;
    if (audio.AudioFormat == QLatin1String("DTS"))
        return 0x88 + number;
    if (audio.AudioFormat == QLatin1String("LPCM"))
        return 0xa0 + number;
    if (audio.AudioFormat.startsWith(QLatin1String("MPEG")))
        return 0x1c0 + number;
    return -1;
}

} // namespace

TaskItem AddTitleNode(const TIFO &ifo, const TProgramChain &chain, int number, int angleCount,
                      const TProgressCallback &progress)
{
    const TVideoStream &video = ifo.VOBS.Video;
    // Title numbers are 1-based, so number 3 gives "Title03".
    const QString name = QStringLiteral("Title") + TwoDigits(number);
    const QString startText = QStringLiteral("00:00:00");
    // ExactLength parses PlaybackTime directly, whereas Duration is derived from this formatted
    // end text.
    const QString endText = FormatSeconds(ParseTimeText(chain.PlaybackTime));

    TaskItem item;
    item.IsTitle = true;
    item.Number = number;
    item.DisplayName = name + QLatin1Char(' ') + QLatin1Char('[') + video.CodingMode + QLatin1Char(' ') +
                       video.PictureSize + QLatin1Char(' ') + video.VideoStandard + QLatin1Char(' ') +
                       video.DisplayAspect + QLatin1Char(']');
    item.AspectRatio = video.DisplayAspect;
    item.PictureSize = video.PictureSize;
    item.DiscStartText = item.TrimStartText = startText;
    item.DiscEndText = item.TrimEndText = endText;
    item.DiscStart = item.TrimStart = ParseTimeText(startText);
    item.DiscEnd = item.TrimEnd = ParseTimeText(endText);
    item.Duration = item.DiscEnd - item.DiscStart;
    item.ExactLength = ParseTimeText(chain.PlaybackTime);
    for (const QString &start : chain.ChapterStarts)
        item.ChapterStartSeconds.append(ParseTimeText(start));
    item.OutputName = name;
    item.ImageIndex = 0;

    // Only streams the chain marks '1' are added, and the six audio lists grow together, so index
    // n of each describes the same track. A chain string shorter than the stream list leaves the
    // remaining streams out.
    for (int k = 0; k < ifo.VOBS.Audio.size(); ++k) {
        Pump(progress);
        if (k < chain.AudioAvailable.size() && chain.AudioAvailable.at(k) == QLatin1Char('1')) {
            const TAudioStream &audio = ifo.VOBS.Audio[k];
            item.AudioTracks.append(audio.LanguageName + QLatin1Char(' ') + audio.AudioFormat +
                                    QLatin1Char(' ') + QString::number(audio.Channels) +
                                    QStringLiteral("ch"));
            item.AudioLanguages.append(audio.LanguageCode);
            item.AudioFormats.append(audio.AudioFormat);
            item.AudioChannels.append(int(audio.Channels));
            // "director's comments" and "alternate director's comments" both contain "comments"
            // and make the track a commentary; every other track gets an empty kind.
            item.AudioKinds.append(audio.CodeExtension.contains(QLatin1String("comments"))
                                       ? QStringLiteral("commentary")
                                       : QString());
            // The chain's stream number, or -1 when the chain has none for k, becomes the
            // program-stream id.
            item.AudioStreamIds.append(
                AudioStreamId(audio, k < chain.AudioStreamNumbers.size() ? chain.AudioStreamNumbers[k] : -1));
        }
    }
    // Entry 0 of the three subtitle lists is the "None" choice, with id -1 and no code. Index n ≥
    // 1 is then the n-th available stream.
    item.Subtitles.append(QCoreApplication::translate("LoadDvdTitles", "None"));
    item.SubtitleStreamIds.append(-1);
    item.SubtitleLanguageCodes.append(QString());
    for (int k = 0; k < ifo.VOBS.SubtitleLanguages.size(); ++k) {
        Pump(progress);
        if (k < chain.SubtitleAvailable.size() && chain.SubtitleAvailable.at(k) == QLatin1Char('1')) {
            item.Subtitles.append(ifo.VOBS.SubtitleLanguages[k]);
            item.SubtitleLanguageCodes.append(
                k < ifo.VOBS.SubtitleLanguageCodes.size() ? ifo.VOBS.SubtitleLanguageCodes[k] : QString());
            // A 16:9 title shows the stream made for the wide picture.
            const QList<int> &streams = video.DisplayAspect == QLatin1String("16:9")
                                            ? chain.SubtitleStreamsWide
                                            : chain.SubtitleStreams4x3;
            const int stream = k < streams.size() ? streams[k] : -1;
            // Subpicture stream 3 becomes id 0x23; an unavailable stream stays -1.
            item.SubtitleStreamIds.append(stream >= 0 ? 0x20 + stream : -1);
        }
    }
    item.SubtitlePalette = chain.Palette;
    item.AngleCount = angleCount;
    return item;
}

QList<TaskItem> AddChapterNodes(const TProgramChain &chain, int titleNumber)
{
    QList<TaskItem> chapters;
    // Only as many chapters as both lists cover are built.
    const int count = qMin(chain.ChapterStarts.size(), chain.ChapterLengths.size());
    for (int j = 0; j < count; ++j) {
        const int c = j + 1;
        const QString name = QStringLiteral("Chapter") + TwoDigits(c);
        const QString startText = FormatSeconds(ParseTimeText(chain.ChapterStarts[j]));
        // The end counts from the start as already rounded to a whole second.
        const QString endText =
            FormatSeconds(ParseTimeText(startText) + ParseTimeText(chain.ChapterLengths[j]));

        TaskItem item;
        item.IsTitle = false;
        item.Number = c;
        item.DisplayName = name;
        item.DiscStartText = item.TrimStartText = startText;
        item.DiscEndText = item.TrimEndText = endText;
        item.DiscStart = item.TrimStart = ParseTimeText(startText);
        item.DiscEnd = item.TrimEnd = ParseTimeText(endText);
        // Example: chapter 2 of title 3 is output as "Title03-Chapter02". ImageIndex 1 sets
        // chapters apart from titles, which use 0.
        item.OutputName = QStringLiteral("Title") + TwoDigits(titleNumber) + QLatin1Char('-') + name;
        item.ImageIndex = 1;
        chapters.append(item);
    }
    return chapters;
}

QList<TTitleNode> LoadDvdTitles(const QString &folderIn, const TProgressCallback &progress,
                                const TDiscOpener &openDisc, bool *discOpened, TDiscReport *reportOut,
                                const QString &readerProgram)
{
    // The report is the caller's when given, otherwise a local one. It is reset so nothing from an
    // earlier load remains. discOpened reads false unless the disc is later opened.
    TDiscReport ownReport;
    TDiscReport &report = reportOut ? *reportOut : ownReport;
    report = TDiscReport();
    if (discOpened)
        *discOpened = false;
    TDVDInformation &info = report.Info;
    // What the disc readers of a run that was killed left in the temporary folder.
    RemoveLeftovers(QDir::tempPath());

    QString folder;
    QString device;
    // An image's information files, copied out for the parser; the library reads the image itself.
    std::unique_ptr<TImageInfoFiles> imageFiles;
    if (IsDiscImage(folderIn)) {
        device = QFileInfo(WithoutTrailingSeparator(folderIn)).absoluteFilePath();
        info.VideoTsPath = device;
        // The absolute image path is both the shown path and the device handed to the disc opener.
        // A failing image check ends the load with its message.
        report.Error = CheckDiscImage(device);
        if (!report.Error.isEmpty())
            return {};
        imageFiles = std::make_unique<TImageInfoFiles>(device, readerProgram);
        if (!imageFiles->Error().isEmpty()) {
            report.Error = imageFiles->Error();
            return {};
        }
        // As for a disc in a drive, the label names the outputs.
        info.VolumeName = DiscImageLabel(device);
        // From here on, the parser reads the copies in this temporary folder.
        folder = AddTrailingBackslash(imageFiles->Folder());
    } else {
        folder = AddTrailingBackslash(folderIn);
        // When the given folder lacks VIDEO_TS.IFO, FindVideoTsFolder is asked for one. If it
        // returns the folder unchanged, the folder's VIDEO_TS subfolder is assumed.
        if (!HoldsVideoTsIfo(folder)) {
            const QString sub = FindVideoTsFolder(folder);
            folder = AddTrailingBackslash(sub == folder ? folder + QStringLiteral("VIDEO_TS") : sub);
        }
        info.VideoTsPath = folder;
        device = WithoutTrailingSeparator(folder);
    }

    // A FIFO or a device among the disc's files would block whatever reads it.
    report.Error = IrregularDiscFileMessage(folder);
    if (!report.Error.isEmpty())
        return {};
    const QStringList ifoFiles = ListIfoFiles(folder);
    // Either the menu IFO or its BUP counts; only a folder with neither, and with no title-set
    // IFOs, is refused.
    const bool hasMenu = !QDir(folder)
                              .entryList({QStringLiteral("VIDEO_TS.IFO"), QStringLiteral("VIDEO_TS.BUP")},
                                         QDir::Files | QDir::Hidden | QDir::System)
                              .isEmpty();
    if (!hasMenu && ifoFiles.isEmpty()) {
        report.Error = NoDvdVideoMessage();
        return {};
    }

    // Every file is read before the first title is built. A damaged file is
    // read from its .BUP; a set that neither can be read of keeps its place
    // in the list, empty, and its titles are marked.
    QList<TIFO> ifos;
    QStringList setErrors;
    // ifos and setErrors get exactly one entry per name in ifoFiles, so a position from the title
    // table indexes all three lists.
    for (const QString &name : ifoFiles) {
        Pump(progress);
        TIFO ifo;
        QString error;
        try {
            ifo = ReadIfoFile(folder + name);
        } catch (const TIfoError &e) {
            error = e.Text();
            // The backup name replaces the last three characters, so VTS_01_0.IFO looks for
            // VTS_01_0.BUP. If that read fails too, the IFO's own error is kept.
            const QStringList copies =
                QDir(folder).entryList({name.left(name.size() - 3) + QStringLiteral("BUP")},
                                       QDir::Files | QDir::Hidden | QDir::System);
            if (!copies.isEmpty()) {
                try {
                    ifo = ReadIfoFile(folder + copies.first());
                    report.Warnings << QStringLiteral("%1 is damaged; its copy %2 was read instead.")
                                           .arg(name, copies.first());
                    error.clear();
                } catch (const TIfoError &) {
                }
            }
        }
        // An image's files were read from a temporary copy, gone once the disc is open.
        if (imageFiles)
            error.replace(folder, QFileInfo(device).fileName() + QLatin1Char(':'));
        ifos.append(ifo);
        setErrors.append(error);
    }
    report.IfoList = ifos;
    const QStringList menu =
        QDir(folder).entryList({QStringLiteral("VIDEO_TS.IFO")}, QDir::Files | QDir::Hidden | QDir::System);
    if (!menu.isEmpty()) {
        QFile file(folder + menu.first());
        // The menu file is only checked, reading at most 64 MiB; a non-empty result adds a warning
        // and does not stop the load.
        if (file.open(QIODevice::ReadOnly) && !CheckVideoTsIfo(file.read(64 * 1024 * 1024)).isEmpty())
            report.Warnings << QStringLiteral(
                "VIDEO_TS.IFO is damaged; its copy VIDEO_TS.BUP is read instead.");
    }

    std::unique_ptr<TDiscInfoSource> disc;
    // The source is chosen in order: the caller's opener, then readerProgram run as a child, then
    // a reader in this process.
    if (openDisc)
        disc = openDisc(device);
    else if (!readerProgram.isEmpty())
        disc = ChildDiscOpener(readerProgram)(device);
    else
        disc = ReadTitleTableHere(device);
    QList<TTitleNode> titles;
    // No disc source means an empty list with no error recorded.
    if (!disc)
        return titles;
    // Set before the error checks, so a caller learns the disc opened even when it then reports an
    // error.
    if (discOpened)
        *discOpened = disc->IsOpen();
    if (!disc->Error().isEmpty()) {
        report.Error = disc->Error();
        return titles;
    }
    if (!disc->IsOpen()) {
        report.Error = DamagedDiscMessage();
        return titles;
    }
    // titles and played grow together, one entry per title in table order, so verdict i belongs to
    // title i.
    const int count = DVD_GetTitleNum(*disc);
    QList<TTitleCells> played;
    for (int i = 0; i < count; ++i) {
        Pump(progress);
        int v = -1, p = -1;
        // v and p come back as a position in ifoFiles and a chain index, or -1 when the table gave
        // none.
        DVD_GetIndexInfo(*disc, i, v, p);
        const int set = disc->TitleSet(i);
        if (v < 0 && set > 0)
            v = IfoPositionOfTitleSet(ifoFiles, set); // the table may still name the set
        QString error;
        // The first failing check sets the error: no file for the title, then a file that could
        // not be read, then a chain index outside the file's chains.
        if (v < 0 || v >= ifos.size())
            error = set > 0 ? QStringLiteral("its title set VTS_%1_0.IFO is missing")
                                  .arg(set, 2, 10, QLatin1Char('0'))
                            : QStringLiteral("the disc's title table places it in no title set");
        else if (!setErrors[v].isEmpty())
            error = setErrors[v];
        else if (p < 0 || p >= ifos[v].PGCI.Chains.size())
            error = QStringLiteral("its program chain is missing from %1").arg(ifoFiles[v]);
        if (!error.isEmpty()) {
            TTitleNode node;
            node.title.IsTitle = true;
            node.title.Number = i + 1;
            node.title.DisplayName =
                QStringLiteral("Title") + TwoDigits(i + 1) + QStringLiteral(" [cannot be read]");
            node.title.OutputName = QStringLiteral("Title") + TwoDigits(i + 1);
            node.title.Error = error;
            node.title.AngleCount = DVD_GetTitleAngle(*disc, i);
            // The placeholder has zero times and no chapters, and its entry in played is empty.
            node.title.DiscStartText = node.title.TrimStartText = node.title.DiscEndText =
                node.title.TrimEndText = QStringLiteral("00:00:00");
            report.Warnings << QStringLiteral("Title%1 cannot be read: %2").arg(TwoDigits(i + 1), error);
            titles.append(node);
            played.append(TTitleCells());
            continue;
        }
        const TIFO &ifo = ifos[v];
        const TProgramChain &chain = ifo.PGCI.Chains[p];
        const bool pal = ifo.VOBS.Video.VideoStandard == QLatin1String("PAL");
        // Each readable title overwrites the disc's standard and frame rate, so the last readable
        // title decides them. Anything not PAL counts as NTSC.
        info.Standard = pal ? QStringLiteral("PAL") : QStringLiteral("NTSC");
        info.FrameRate = pal ? 25 : 29.97;

        TTitleNode node;
        node.title = AddTitleNode(ifo, chain, i + 1, DVD_GetTitleAngle(*disc, i), progress);
        node.chapters = AddChapterNodes(chain, i + 1);
        titles.append(node);
        // The judge receives each title's file position, the chain's cells, the exact length and
        // the chapter count.
        played.append({v, chain.Cells, node.title.ExactLength, int(node.chapters.size())});
    }
    const QList<TTitleVerdict> verdicts = JudgeTitles(played);
    // Both sizes bound the loop, so a shorter verdict list leaves the remaining titles unmarked.
    for (int i = 0; i < titles.size() && i < verdicts.size(); ++i) {
        titles[i].title.DuplicateOf = verdicts[i].DuplicateOf;
        titles[i].title.Suspect = verdicts[i].Suspect;
        titles[i].title.MainFeature = verdicts[i].MainFeature;
        titles[i].title.PlayAllOf = verdicts[i].PlayAllOf;
        titles[i].title.Episode = verdicts[i].Episode;
    }
    return titles;
}

QList<int> TitlesToCheck(const QList<TTitleNode> &titles)
{
    // Titles with a positive Episode are returned in episode order; the stable sort keeps disc
    // order among equal numbers.
    QList<int> episodes;
    for (int t = 0; t < titles.size(); ++t)
        if (titles[t].title.Episode > 0)
            episodes.append(t);
    std::stable_sort(episodes.begin(), episodes.end(),
                     [&](int a, int b) { return titles[a].title.Episode < titles[b].title.Episode; });
    if (!episodes.isEmpty())
        return episodes;
    // Without episodes, the single title chosen by CheckLongestTitle is returned, or an empty list
    // when none qualifies.
    const int longest = CheckLongestTitle(titles);
    return longest >= 0 ? QList<int>{longest} : QList<int>();
}

int CheckLongestTitle(const QList<TTitleNode> &titles)
{
    // The first title marked as the main feature is returned at once, whether or not it has an
    // error.
    for (int t = 0; t < titles.size(); ++t)
        if (titles[t].title.MainFeature)
            return t;
    // Chapters have no Duration of their own (0), so only a title can be kept.
    int kept = -1;
    double longest = 0;
    for (int t = 0; t < titles.size(); ++t) {
        if (!titles[t].title.Error.isEmpty())
            continue;
        // Titles with an error are skipped, and the strict comparison keeps the earlier title on
        // equal durations. -1 remains when every title has an error or the list is empty.
        if (kept < 0 || titles[t].title.Duration > longest) {
            kept = t;
            longest = titles[t].title.Duration;
        }
    }
    return kept;
}
