/*
 * Plans which audio and subtitle streams of a DVD title a direct-road output keeps, and turns that
 * plan into ffmpeg arguments. PlanStreams reads the item's choices and the profile's switches,
 * takes out of the caller's list the audio switches that a copy cannot honour or that join a
 * downmix, and fills a TStreamPlan or stops with its Error set. StreamMapArguments and
 * StreamOptionArguments render the same plan, audio before subtitles and each kind in plan order,
 * so the j-th stream mapped of a kind is the one its options number j. DirectRoadReason and
 * OutputTitle stand apart, answering from the item, title and switches alone.
 */
#include "core/conversion/DirectStreams.h"

#include "core/dvd/Ifo.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The id in hexadecimal with a "0x" prefix, as the "0:i:" specifier takes it: id 128 gives "0x80",
// id 32 gives "0x20".
QString Hex(int id)
{
    return QStringLiteral("0x") + QString::number(id, 16);
}

bool IsOneOf(const QString &text, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *n) { return text == QLatin1String(n); });
}

// The value of the last of `names` among the switches; empty when none is there.
QString SwitchValue(const QStringList &switches, std::initializer_list<const char *> names)
{
    QString value;
    // A name in the last place has no value after it and is passed over; each later match
    // overwrites the value, so {"-c:a", "aac", "-acodec", "copy"} asked for both spellings gives
    // "copy".
    for (int i = 0; i + 1 < switches.size(); ++i)
        if (IsOneOf(switches.at(i), names))
            value = switches.at(i + 1);
    return value;
}

// Takes every one of `names` with its value out of the switches; the values, in order.
QStringList TakeSwitches(QStringList &switches, std::initializer_list<const char *> names)
{
    QStringList values;
    // After a removal the next pair has slid into place i, so i moves on only when nothing was
    // taken; a name in the last place, without a value, stays.
    for (int i = 0; i + 1 < switches.size();) {
        if (IsOneOf(switches.at(i), names)) {
            values << switches.at(i + 1);
            switches.remove(i, 2);
        } else {
            ++i;
        }
    }
    return values;
}

bool IsMatroska(const QString &extension)
{
    // The extension carries its dot: ".MKV" matches, "mkv" does not.
    return extension.compare(QLatin1String(".mkv"), Qt::CaseInsensitive) == 0;
}

QString TrackName(const TaskItem &title, int k)
{
    QString name = LanguageNameOfCode(title.AudioLanguages.value(k).toLatin1());
    if (name == QLatin1String("???"))
        name = QStringLiteral("Track %1").arg(k + 1);
    if (title.AudioKinds.value(k) == QLatin1String("commentary"))
        name += QStringLiteral(" (commentary)");
    return name;
}

QList<int> AllOf(int count, int from = 0)
{
    // The positions from..count-1: AllOf(4, 1) is {1, 2, 3}, and AllOf(0) is empty.
    QList<int> all;
    for (int k = from; k < count; ++k)
        all << k;
    return all;
}

// The choices that name a track of the title, each once, in the disc's order.
QList<int> InDiscOrder(QList<int> choices, int from, int count)
{
    // Positions outside [from, count) go before the sort, so unique meets only valid ones: {3, 0,
    // 3, 9} with from 0 and count 4 becomes {0, 3}.
    choices.erase(
        std::remove_if(choices.begin(), choices.end(), [&](int k) { return k < from || k >= count; }),
        choices.end());
    std::sort(choices.begin(), choices.end());
    choices.erase(std::unique(choices.begin(), choices.end()), choices.end());
    return choices;
}

} // namespace

QList<int> ChosenAudioTracks(const TaskItem &item, const TaskItem &title)
{
    // Several choices win over AudioIndex; the single index is passed on unchecked, and
    // PlanStreams reports it when it names no track.
    if (!item.AudioChoices.isEmpty())
        return InDiscOrder(item.AudioChoices, 0, int(title.AudioTracks.size()));
    return {item.AudioIndex};
}

QList<int> ChosenSubtitles(const TaskItem &item, const TaskItem &title)
{
    // Subtitle positions start at 1, so position 0 is never chosen here, and a SubtitleIndex of 0
    // or less means no subtitle at all.
    if (!item.SubtitleChoices.isEmpty())
        return InDiscOrder(item.SubtitleChoices, 1, int(title.Subtitles.size()));
    if (item.SubtitleIndex > 0)
        return {item.SubtitleIndex};
    return {};
}

bool CopiesVideo(const QStringList &switches)
{
    // Any of the three spellings counts, the last one in the list deciding.
    return SwitchValue(switches, {"-vcodec", "-c:v", "-codec:v"}) == QLatin1String("copy");
}

bool CopiesAudio(const QStringList &switches)
{
    return SwitchValue(switches, {"-acodec", "-c:a", "-codec:a"}) == QLatin1String("copy");
}

QString CopiedAudioCodec(const QString &format, const QString &extension)
{
    // The extension is compared in lower case. AC3, DTS and MPEG audio go into every listed
    // container as they are; LPCM becomes FLAC in ".mkv" and ALAC in ".mp4", ".m4v" and ".mov",
    // and has no way into ".avi", ".mpg", ".mpeg" or ".vob". Example: ("LPCM", ".MKV") gives
    // "flac", ("LPCM", ".avi") gives empty, as does any format or extension not named here.
    const QString e = extension.toLower();
    const bool compressed = format == QLatin1String("AC3") || format == QLatin1String("DTS") ||
                            format == QLatin1String("MPEG1") || format == QLatin1String("MPEG2");
    const bool lpcm = format == QLatin1String("LPCM");
    if (e == QLatin1String(".mkv"))
        return compressed ? QStringLiteral("copy") : lpcm ? QStringLiteral("flac") : QString();
    if (e == QLatin1String(".mp4") || e == QLatin1String(".m4v") || e == QLatin1String(".mov"))
        return compressed ? QStringLiteral("copy") : lpcm ? QStringLiteral("alac") : QString();
    if (e == QLatin1String(".avi") || e == QLatin1String(".mpg") || e == QLatin1String(".mpeg") ||
        e == QLatin1String(".vob"))
        return compressed ? QStringLiteral("copy") : QString();
    return QString();
}

QString DownmixFilter(int channels)
{
    // swresample's matrix: centre and surrounds at -3 dB, no LFE; scaled down
    // until no output channel's coefficients add up to more than one.
    return QStringLiteral("aresample=ochl=%1:clev=0.7071:slev=0.7071:lfe_mix_level=0:rematrix_maxval=1")
        .arg(channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"));
}

TStreamPlan PlanStreams(const TaskItem &item, const TaskItem &title, QStringList &switches,
                        const QString &extension, bool audioDisabled, bool videoDisabled)
{
    TStreamPlan plan;
    const bool copyVideo = CopiesVideo(switches);
    const QString ext = extension.mid(1).toUpper();

    // With audio disabled, or a title that lists no audio tracks, plan.Audio stays empty and no
    // audio switch is taken out.
    if (!audioDisabled && !title.AudioTracks.isEmpty()) {
        const int count = int(title.AudioTracks.size());
        // A copied picture makes the output a copy of the title, so every audio track goes in and
        // the item's choices are ignored.
        const QList<int> tracks = copyVideo ? AllOf(count) : ChosenAudioTracks(item, title);
        const bool copy = CopiesAudio(switches);
        // What a copy cannot honour (a bit rate, a rate, channels, a filter) would make ffmpeg refuse it.
        if (copy)
            TakeSwitches(switches, {"-b:a", "-ab", "-ar", "-ac", "-af", "-filter:a", "-aq", "-q:a"});
        // The wanted channel count from "-ac"; 0, which asks for no downmix, when copying (the
        // switch is gone by then) or when it is missing or not a number. "-ac" itself stays among
        // the switches.
        const int target = copy ? 0 : SwitchValue(switches, {"-ac"}).toInt();
        bool anyFilter = false;
        for (const int k : tracks) {
            // A position out of range, such as an AudioIndex of -1, gets id -1 and stops the plan
            // like a track whose stream id is missing.
            const int id = k >= 0 && k < title.AudioStreamIds.size() ? title.AudioStreamIds.at(k) : -1;
            if (id < 0) {
                plan.Error = QStringLiteral("the audio track %1 cannot be found in the disc's stream")
                                 .arg(k >= 0 && k < count ? title.AudioTracks.at(k) : QString::number(k + 1));
                return plan;
            }
            TAudioStreamPlan s;
            s.Track = k;
            s.StreamId = id;
            s.Language = Iso639Part2Code(title.AudioLanguages.value(k));
            s.Name = TrackName(title, k);
            s.Commentary = title.AudioKinds.value(k) == QLatin1String("commentary");
            if (copy) {
                // The first track the container cannot carry stops the plan; the tracks before it
                // stay in plan.Audio, so Error, not an empty list, marks the failure.
                s.Codec = CopiedAudioCodec(title.AudioFormats.value(k), extension);
                if (s.Codec.isEmpty()) {
                    plan.Error =
                        QStringLiteral("%1 files cannot carry the audio track %2 as it is on the disc; "
                                       "choose a profile that encodes the sound")
                            .arg(ext, title.AudioTracks.at(k));
                    return plan;
                }
            } else if ((target == 1 || target == 2) && title.AudioChannels.value(k) > target) {
                s.Filter = DownmixFilter(target);
                anyFilter = true;
            }
            plan.Audio << s;
        }
        // The profile's own sound filter (its volume) follows each stream's downmix.
        if (anyFilter) {
            // Taken out only when some stream has a downmix, joined by commas and set after each
            // stream's chain; a stream without a downmix gets it alone. Example: "volume=2" after
            // a downmix gives "aresample=...,volume=2". With no downmix the switches keep the
            // profile's filter as it is.
            const QString own = TakeSwitches(switches, {"-af", "-filter:a"}).join(QLatin1Char(','));
            if (!own.isEmpty())
                for (TAudioStreamPlan &s : plan.Audio)
                    s.Filter = s.Filter.isEmpty() ? own : s.Filter + QLatin1Char(',') + own;
        }
    }

    if (!videoDisabled) {
        const int count = int(title.Subtitles.size());
        const bool matroska = IsMatroska(extension);
        const QList<int> chosen = ChosenSubtitles(item, title);
        // Only a copied picture in Matroska keeps every subtitle, from position 1; a copied
        // picture in another container still goes by the choices and is refused below.
        const QList<int> subtitles = copyVideo && matroska ? AllOf(count, 1) : chosen;
        QList<int> ids;
        for (const int k : subtitles) {
            // A position past the title's stream ids, such as a SubtitleIndex beyond the list,
            // gets id -1 and stops the plan.
            const int id = k < title.SubtitleStreamIds.size() ? title.SubtitleStreamIds.at(k) : -1;
            if (id < 0) {
                plan.Error = QStringLiteral("the subtitle %1 cannot be found in the disc's stream")
                                 .arg(k < count ? title.Subtitles.at(k) : QString::number(k));
                return plan;
            }
            ids << id;
        }
        if (subtitles.isEmpty()) {
            // nothing to show
        } else if (matroska) {
            // ids was filled in step with subtitles, so ids.at(j) is the stream of
            // subtitles.at(j).
            for (int j = 0; j < subtitles.size(); ++j) {
                TSubtitleStreamPlan s;
                s.Subtitle = subtitles.at(j);
                s.StreamId = ids.at(j);
                s.Language = Iso639Part2Code(title.SubtitleLanguageCodes.value(s.Subtitle));
                s.Name = title.Subtitles.at(s.Subtitle);
                plan.Subtitles << s;
            }
            // A subtitle the user chose is to be seen; a copy's are there to be picked.
            plan.DefaultSubtitle = !copyVideo;
        } else if (copyVideo) {
            // Outside Matroska a subtitle can only be burned in, which needs the picture encoded.
            plan.Error =
                QStringLiteral("the picture is copied as it is on the disc, so the subtitle %1 cannot "
                               "be burned into it; a Matroska (.mkv) profile keeps it as a track")
                    .arg(title.Subtitles.at(subtitles.first()));
            return plan;
        } else if (subtitles.size() > 1) {
            plan.Error = QStringLiteral("%1 files cannot carry subtitle tracks, and only one subtitle can be "
                                        "burned into the picture; choose one subtitle, or a Matroska (.mkv) "
                                        "profile to keep them all")
                             .arg(ext);
            return plan;
        } else {
            // Exactly one subtitle, an encoded picture, no Matroska: its stream id goes to
            // burning, and plan.Subtitles stays empty.
            plan.BurnedSubtitleId = ids.first();
        }
    }
    return plan;
}

QStringList StreamMapArguments(const TStreamPlan &plan, const QString &palette, const QString &pictureSize)
{
    // The picture's own map is not written here; these follow it, audio first, then subtitles, the
    // order StreamOptionArguments numbers them by.
    QStringList a;
    for (const TAudioStreamPlan &s : plan.Audio)
        a << QStringLiteral("-map") << QStringLiteral("0:i:") + Hex(s.StreamId);
    if (plan.Subtitles.isEmpty())
        return a;
    for (const TSubtitleStreamPlan &s : plan.Subtitles)
        a << QStringLiteral("-map") << QStringLiteral("0:i:") + Hex(s.StreamId);
    // Encoded again, a subtitle carries the disc's colours for the player;
    // that needs its canvas, the disc's picture size.
    if (!palette.isEmpty() && QRegularExpression(QStringLiteral("^\\d+x\\d+$")).match(pictureSize).hasMatch())
        a << QStringLiteral("-c:s") << QStringLiteral("dvdsub") << QStringLiteral("-s:s") << pictureSize
          << QStringLiteral("-palette") << palette;
    else
        a << QStringLiteral("-c:s") << QStringLiteral("copy");
    return a;
}

QStringList StreamOptionArguments(const TStreamPlan &plan)
{
    QStringList a;
    // n counts the output's audio streams from 0, so these must be the only audio streams the
    // output maps.
    for (int j = 0; j < plan.Audio.size(); ++j) {
        const TAudioStreamPlan &s = plan.Audio.at(j);
        const QString n = QString::number(j);
        // An empty codec writes no "-c:a:n", leaving the profile's audio codec in force for that
        // stream.
        if (!s.Codec.isEmpty())
            a << QStringLiteral("-c:a:") + n << s.Codec;
        if (!s.Filter.isEmpty())
            a << QStringLiteral("-filter:a:") + n << s.Filter;
        // The first stream is the default and a commentary adds "comment"; a stream with neither
        // gets "0", no flags at all. Example: English then a commentary give "default" and
        // "comment"; a commentary first gives "default+comment".
        QStringList disposition;
        if (j == 0)
            disposition << QStringLiteral("default");
        if (s.Commentary)
            disposition << QStringLiteral("comment");
        a << QStringLiteral("-metadata:s:a:") + n << QStringLiteral("language=") + s.Language
          << QStringLiteral("-metadata:s:a:") + n << QStringLiteral("title=") + s.Name
          << QStringLiteral("-disposition:a:") + n
          << (disposition.isEmpty() ? QStringLiteral("0") : disposition.join(QLatin1Char('+')));
    }
    // Only the first subtitle can be the default, and only when DefaultSubtitle is set, that is
    // for chosen subtitles, not those of a copied picture.
    for (int j = 0; j < plan.Subtitles.size(); ++j) {
        const TSubtitleStreamPlan &s = plan.Subtitles.at(j);
        const QString n = QString::number(j);
        a << QStringLiteral("-metadata:s:s:") + n << QStringLiteral("language=") + s.Language
          << QStringLiteral("-metadata:s:s:") + n << QStringLiteral("title=") + s.Name
          << QStringLiteral("-disposition:s:") + n
          << (j == 0 && plan.DefaultSubtitle ? QStringLiteral("default") : QStringLiteral("0"));
    }
    return a;
}

QStringList OneTrackMetadata(const TaskItem &item, const TaskItem &title)
{
    const int k = item.AudioIndex;
    // An AudioIndex outside the title's tracks gives no arguments at all.
    if (k < 0 || k >= title.AudioTracks.size())
        return {};
    // A one-stream plan with no codec and no filter, so only stream 0's language, title and
    // disposition come out: "default", with "comment" for a commentary.
    TStreamPlan plan;
    TAudioStreamPlan s;
    s.Language = Iso639Part2Code(title.AudioLanguages.value(k));
    s.Name = TrackName(title, k);
    s.Commentary = title.AudioKinds.value(k) == QLatin1String("commentary");
    plan.Audio << s;
    return StreamOptionArguments(plan);
}

QString DirectRoadReason(const TaskItem &item, const TaskItem &title, const QStringList &switches)
{
    // The first reason found, in this order; empty means the two-stage road can take the item.
    if (CopiesVideo(switches))
        return QStringLiteral("the profile copies the picture as it is on the disc");
    if (CopiesAudio(switches))
        return QStringLiteral("the profile copies the sound as it is on the disc");
    if (ChosenAudioTracks(item, title).size() > 1)
        return QStringLiteral("several audio tracks are chosen");
    if (ChosenSubtitles(item, title).size() > 1)
        return QStringLiteral("several subtitles are chosen");
    return QString();
}

QString OutputTitle(const QString &volumeName, const TaskItem &item, const TaskItem &title)
{
    // Numbers are padded to at least two digits: 5 becomes "05", 123 stays "123". Example: volume
    // " FILM " with title 5, chapter 3 gives "FILM - Title 05, Chapter 03"; a blank volume gives
    // the text alone.
    QString text = QStringLiteral("Title %1").arg(title.Number, 2, 10, QLatin1Char('0'));
    if (!item.IsTitle)
        text += QStringLiteral(", Chapter %1").arg(item.Number, 2, 10, QLatin1Char('0'));
    const QString volume = volumeName.trimmed();
    return volume.isEmpty() ? text : volume + QStringLiteral(" - ") + text;
}
