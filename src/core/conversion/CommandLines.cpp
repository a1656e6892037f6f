/*
 * Builds the argument lists and option texts for the two stages of a conversion from a profile's
 * parameters and the main window's grid rows. ResolveParameterAt turns each parameter into a
 * switch and a value, and ForEachSwitch feeds those pairs to the builders. BuildEncoderOptions
 * also fills TMencOutputSettings, which BuildFirstStageArguments and TwoStageAspect read later.
 * PlanItemSpan decides where the first stage starts and how long it runs, and the second stage's
 * "-ss" and "-t" undo that lead. SplitArguments turns option texts into arguments, and CommandText
 * turns arguments back into readable text.
 */
#include "core/conversion/CommandLines.h"

#include "base/Helpers.h"
#include "core/profiles/ProfileFormat.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// A disc may store two zero bytes or blanks where a stream has no language;
// only letters make a code that the first stage can look for.
bool IsLanguageCode(const QString &code)
{
    // Only ASCII letters pass, so "en" is accepted, while "" and a code holding a blank, a digit
    // or a zero character are not, and "-alang" is then left out.
    if (code.isEmpty())
        return false;
    for (const QChar c : code)
        if (!c.isLetter() || c.unicode() > 127)
            return false;
    return true;
}

// Shared by CommandText and SplitArguments, so both treat the same character as the quote.
const QChar Quote = QLatin1Char('"');

// Used only in error sentences, so a parameter is always named inside double quotes there.
QString DescribeParameter(const TProfileParameter &p)
{
    return QStringLiteral("\"%1\"").arg(p.Name);
}

// A whole number written with decimal digits only.
bool IsWholeNumber(const QString &text, int &value)
{
    // Nine digits at most keeps toInt below 1,000,000,000, so it cannot overflow an int; a sign,
    // blank or "x" also fails.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    value = text.toInt();
    return true;
}

// Walks the parameters that carry a switch, resolving each; stops at the
// first one that cannot be resolved. A parameter without a switch adds
// nothing to either command line, so its value is never needed.
template <class Action>
QString ForEachSwitch(const TProfile &profile, const TGridLookup &lookup, Action action)
{
    // Parameters are visited in profile order, so when two parameters share a switch, the later
    // one's action runs last and its value wins.
    for (int i = 0; i < profile.Parameters.size(); ++i) {
        if (profile.Parameters.at(i).Cmd.isEmpty())
            continue;
        const TResolvedParameter r = ResolveParameterAt(profile, i, lookup);
        // Actions for the parameters before the failing one have already run, so callers must drop
        // whatever they collected when an error comes back.
        if (!r.Ok())
            return r.Error;
        action(r.Switch, r.Value);
    }
    return QString();
}

} // namespace

TResolvedParameter ResolveParameterAt(const TProfile &profile, int index, const TGridLookup &lookup)
{
    TResolvedParameter r;
    if (index < 0 || index >= profile.Parameters.size()) {
        r.Error = QStringLiteral("The profile has no parameter at position %1.").arg(index);
        return r;
    }
    const TProfileParameter &p = profile.Parameters.at(index);
    r.Switch = p.Cmd;
    // A read-only scalar passes its stored Value without any grid or lookup, so it cannot fail on
    // a missing grid.
    if (!p.List && p.ReadOnly) {
        r.Value = p.Value;
        return r;
    }
    const int grid = EffectiveGrid(profile, index);
    if (grid == 0) {
        r.Error = QStringLiteral("The profile parameter %1 belongs to no grid (its Sort is %2, and no "
                                 "parameter before it names a grid).")
                      .arg(DescribeParameter(p))
                      .arg(p.Sort);
        return r;
    }
    // With no lookup function, every row reads as empty text, which a list parameter then has to
    // find among its choices.
    const QString rowText = lookup ? lookup(grid, p.Name) : QString();
    if (!p.List) {
        r.Value = rowText;
        return r;
    }
    // Choices and converter values are matched by position. For example, Caption "Low,High" and
    // Value "500k,1500k" with the row showing "High" give position 1 and the value "1500k".
    const int position = IndexOfChoice(SplitCommaList(p.Caption), rowText);
    if (position < 0) {
        r.Error = QStringLiteral("The value \"%1\" of the profile parameter %2 is not one of its choices.")
                      .arg(rowText, DescribeParameter(p));
        return r;
    }
    const QStringList values = SplitCommaList(p.Value);
    if (position >= values.size()) {
        r.Error = QStringLiteral("The profile parameter %1 has no converter value for its choice \"%2\".")
                      .arg(DescribeParameter(p), rowText);
        return r;
    }
    r.Value = values.at(position);
    return r;
}

TResolvedParameter ResolveParameterValue(const TProfile &profile, const QString &name,
                                         const TGridLookup &lookup)
{
    // The first parameter whose name matches wins, ignoring letter case, so a later duplicate is
    // reached only through ResolveParameterAt.
    for (int i = 0; i < profile.Parameters.size(); ++i)
        if (profile.Parameters.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return ResolveParameterAt(profile, i, lookup);
    TResolvedParameter r;
    r.Error = QStringLiteral("The profile has no parameter \"%1\".").arg(name);
    return r;
}

TBuildResult BuildEncoderOptions(const TProfile &profile, const TGridLookup &lookup,
                                 TMencOutputSettings &settings)
{
    // `settings` is emptied first, and the collected values go into `found`, so an error leaves
    // the caller's settings empty rather than half filled.
    settings = TMencOutputSettings();
    TMencOutputSettings found;
    QString bitrate, sampleRate;
    const QString error = ForEachSwitch(profile, lookup, [&](const QString &sw, const QString &value) {
        if (sw == QLatin1String("-s")) {
            QString size = value;
            // "352x288" becomes "352:288", so Width "352" and Height "288". A size with no
            // separator, such as "640", gives Width "640" and an empty Height.
            size.replace(QLatin1Char('x'), QLatin1Char(':'), Qt::CaseInsensitive);
            found.VideoSize = size;
            if (!size.isEmpty()) {
                const int colon = size.indexOf(QLatin1Char(':'));
                found.Width = colon < 0 ? size : size.left(colon);
                found.Height = colon < 0 ? QString() : size.mid(colon + 1);
            } else {
                found.Width.clear();
                found.Height.clear();
            }
        } else if (sw == QLatin1String("-aspect")) {
            found.Aspect = value;
        }
        if (sw == QLatin1String("-b")) {
            bitrate = value;
            found.VideoBitrate = value;
        } else if (sw == QLatin1String("-ar")) {
            sampleRate = value;
            found.AudioRate = value;
        }
    });
    TBuildResult result;
    if (!error.isEmpty()) {
        result.Error = error;
        return result;
    }
    int width = 0;
    // This rejects sizes like "abc:288" or "0:288". An empty size skips the check, because the
    // first stage then does no scaling.
    if (!found.VideoSize.isEmpty() && (!IsWholeNumber(found.Width, width) || width == 0)) {
        result.Error = QStringLiteral("The frame size \"%1\" of the profile does not start with a width in "
                                      "whole pixels.")
                           .arg(found.VideoSize);
        return result;
    }
    // A profile without "-b" encodes at 800. "1500k" or "1500K" is cut to "1500" before it goes
    // into vbitrate.
    if (bitrate.isEmpty())
        bitrate = QStringLiteral("800");
    // ffmpeg takes "1500k"; mencoder wants a whole number, and reads one below
    // 16001 as kbit/s.
    if (bitrate.endsWith(QLatin1Char('k'), Qt::CaseInsensitive))
        bitrate.chop(1);
    // The settings are copied out only here, after both checks have passed.
    settings = found;
    result.Text = QStringLiteral(" -ovc lavc -lavcopts vcodec=mpeg4:vbitrate=") + bitrate +
                  QStringLiteral(":mbd=2:autoaspect") + QStringLiteral(" -oac mp3lame -lameopts vbr=2:q=5") +
                  QStringLiteral(" -channels 2") + QStringLiteral(" -srate ") + sampleRate;
    return result;
}

TBuildResult BuildEncoderOptions(const QString &profilePath, const TGridLookup &lookup,
                                 TMencOutputSettings &settings)
{
    settings = TMencOutputSettings();
    // A missing file is not an error: Text is empty and Ok() is true, so the first stage just gets
    // no encoder tail.
    if (!QFileInfo(profilePath).isFile())
        return TBuildResult();
    return BuildEncoderOptions(ReadProfile(profilePath), lookup, settings);
}

TGridLookup ProfileOwnValues(const TProfile &profile)
{
    // The profile is captured by value, so the returned lookup stays usable after the caller's
    // profile is gone.
    return [profile](int sort, const QString &name) -> QString {
        for (int i = 0; i < profile.Parameters.size(); ++i) {
            const TProfileParameter &p = profile.Parameters.at(i);
            // A row must match both the name and the grid that the parameter falls in, as
            // EffectiveGrid works it out, just as ResolveParameterAt asks for it.
            if (p.Name.compare(name, Qt::CaseInsensitive) != 0 || EffectiveGrid(profile, i) != sort)
                continue;
            if (!p.List)
                return p.Caption;
            const QStringList choices = SplitCommaList(p.Caption);
            // An Index outside the choices answers empty text, and ResolveParameterAt then reports
            // that value as not among the choices.
            return p.Index >= 0 && p.Index < choices.size() ? choices.at(p.Index) : QString();
        }
        return QString();
    };
}

TBuildResult BuildConverterOptions(const TProfile &profile, const TGridLookup &lookup)
{
    TBuildResult result;
    const QString error = ForEachSwitch(profile, lookup, [&](const QString &sw, const QString &value) {
        if (value.isEmpty())
            return;
        // A value of "\" leaves a trailing blank, as in " -sw ". SplitArguments drops that blank,
        // so the switch goes through with no argument.
        const QString argument = value == QLatin1String("\\") ? QString() : value;
        result.Text += QLatin1Char(' ') + sw + QLatin1Char(' ') + argument;
    });
    if (!error.isEmpty())
        return TBuildResult{QString(), QStringList(), error};
    return result;
}

TBuildResult BuildConverterOptions(const QString &profilePath, const TGridLookup &lookup)
{
    if (!QFileInfo(profilePath).isFile())
        return TBuildResult();
    return BuildConverterOptions(ReadProfile(profilePath), lookup);
}

QString CommandText(const QStringList &arguments)
{
    QString text;
    for (const QString &argument : arguments) {
        text += QLatin1Char(' ');
        // For example, ["-o", "/w/a b.avi", "x"] gives ' -o "/w/a b.avi" x', and an empty argument
        // shows as "". The result always starts with a blank.
        const bool quoted = argument.isEmpty() || argument.startsWith(QLatin1Char('/')) ||
                            argument.contains(QLatin1Char(' ')) || argument.contains(QLatin1Char('\t')) ||
                            argument.contains(Quote);
        if (!quoted) {
            text += argument;
            continue;
        }
        QString escaped = argument;
        escaped.replace(Quote, QStringLiteral("\\\""));
        text += Quote + escaped + Quote;
    }
    return text;
}

QString IntermediateFilePath(const QString &workDir)
{
    return AddTrailingBackslash(workDir) + QStringLiteral("temp.avi");
}

bool PlanItemSpan(const TaskItem &item, const TaskItem &title, TItemSpan &span, double frameRate)
{
    span = TItemSpan();
    const double start = ParseTimeText(item.TrimStartText);
    const double end = ParseTimeText(item.TrimEndText);
    // A negative parse result is treated as an unreadable clock text.
    if (start < 0 || end < 0 || end < start)
        return false;
    span.Start = start;
    span.End = end;
    const QList<double> &chapters = title.ChapterStartSeconds;
    const bool untrimmedStart = item.TrimStartText == item.DiscStartText;
    const bool untrimmedEnd = item.TrimEndText == item.DiscEndText;
    // A whole title whose end was not trimmed runs to its exact length instead of the whole-second
    // clock text.
    if (item.IsTitle) {
        if (untrimmedEnd && title.ExactLength > 0)
            span.End = title.ExactLength;
    } else if (item.Number >= 1 && item.Number <= chapters.size()) {
        // A part of a split title ends with its last chapter.
        const int last = std::clamp(item.LastChapter, item.Number, int(chapters.size()));
        if (untrimmedStart)
            span.Start = chapters.at(item.Number - 1);
        if (untrimmedEnd) {
            if (last < chapters.size())
                span.End = chapters.at(last);
            else if (title.ExactLength > 0)
                span.End = title.ExactLength;
        }
    }
    // Exact chapter times can reverse a trimmed pair, so End is raised to Start and Length() is
    // never negative.
    if (span.End < span.Start)
        span.End = span.Start;
    // For example, 25 frames per second gives a lead-in of 0.04 s, which the first stage writes
    // and the second stage cuts away.
    if (frameRate > 0)
        span.LeadIn = 1 / frameRate;
    // Items starting within 300 s keep chapter 1 and a first-chapter start of 0, so the first
    // stage reads from the title's start.
    if (span.Start <= TItemSpan::FromTitleStartLimit)
        return true;
    span.FirstChapter = ChapterAt(chapters, span.Start);
    // The minimum keeps CutOffset from going negative. For example, a Start of 400 with the
    // chapters above gives chapter 3, 300.2, and a cut of 99.8 plus the lead-in.
    if (span.FirstChapter > 1)
        span.FirstChapterStart = std::min(chapters.at(span.FirstChapter - 1), span.Start);
    return true;
}

int ChapterAt(const QList<double> &starts, double time)
{
    // The scan runs from the last chapter down and never tests chapter 1, which is the answer for
    // any time before chapter 2 and for an empty list.
    for (int c = int(starts.size()); c > 1; --c)
        if (starts.at(c - 1) <= time + 0.0005)
            return c;
    return 1;
}

int MencoderAudioId(int streamId)
{
    // MPEG audio is 0x1c0 + n in the disc's stream and n to mencoder; AC-3,
    // DTS and LPCM are their private stream's number (0x80 + n, ...).
    return streamId >= 0x100 ? streamId & 0x1f : streamId;
}

TBuildResult BuildFirstStageArguments(const TaskItem &item, const TaskItem &title,
                                      const QString &encoderOptions, const QString &workDir,
                                      const QString &videoTsPath, const TMencOutputSettings &settings,
                                      double frameRate)
{
    TBuildResult result;
    TItemSpan span;
    if (!PlanItemSpan(item, title, span, frameRate)) {
        result.Error = QStringLiteral("The item %1 has no valid span (start \"%2\", end \"%3\").")
                           .arg(item.OutputName, item.TrimStartText, item.TrimEndText);
        return result;
    }
    const QString device = WithoutTrailingSeparator(videoTsPath);
    QStringList &a = result.Arguments;
    a << QStringLiteral("dvd://") + QString::number(title.Number) << QStringLiteral("-dvd-device") << device;
    a << QStringLiteral("-ni") << QStringLiteral("-noskip") << QStringLiteral("-mc") << QStringLiteral("0");
    if (span.FirstChapter > 1)
        a << QStringLiteral("-chapter") << QString::number(span.FirstChapter);
    // For example, a span from 120.5 to 610 with a 0.04 lead-in gives "-endpos 609.540", because
    // the stage reads from the title's start.
    a << QStringLiteral("-endpos") << QString::number(span.FirstStageLength(), 'f', 3);
    a << SplitArguments(encoderOptions);
    // The chosen track by its stream id: by its language, a second track of
    // the same language (a commentary) would give the first.
    const int track = item.AudioIndex;
    const int streamId =
        track >= 0 && track < title.AudioStreamIds.size() ? title.AudioStreamIds.at(track) : -1;
    const int language = item.AudioLanguageIndex;
    // A stream id found through the item's audio index always wins, and "-alang" is used only when
    // there is no such id.
    if (streamId >= 0)
        a << QStringLiteral("-aid") << QString::number(MencoderAudioId(streamId));
    else if (language >= 0 && language < title.AudioLanguages.size() &&
             IsLanguageCode(title.AudioLanguages.at(language)))
        a << QStringLiteral("-alang") << title.AudioLanguages.at(language);
    // The aspect comes from the profile's "-aspect", else from the title's 16:9, else 4:3. With
    // Width "640" and 16:9, 640 / 1.7778 is about 359.99, which rounds to 360, giving
    // "scale=640:360,expand=640:480" for a 640:480 frame.
    if (!settings.VideoSize.isEmpty()) {
        double ratio = 1.3333;
        if (settings.Aspect == QLatin1String("4:3"))
            ratio = 1.3333;
        else if (settings.Aspect == QLatin1String("16:9"))
            ratio = 1.7778;
        else if (title.AspectRatio == QLatin1String("16:9"))
            ratio = 1.7778;
        const long long height = RoundHalfEven(settings.Width.toInt() / ratio);
        a << QStringLiteral("-vf")
          << QStringLiteral("scale=") + settings.Width + QLatin1Char(':') + QString::number(height) +
                 QStringLiteral(",expand=") + settings.VideoSize;
    }
    // Without a word mencoder shows a disc's subtitle of its own choosing.
    if (item.SubtitleIndex != 0)
        a << QStringLiteral("-sid") << QString::number(item.SubtitleIndex - 1);
    else
        a << QStringLiteral("-nosub");
    a << QStringLiteral("-o") << IntermediateFilePath(workDir);
    result.Text = CommandText(a);
    return result;
}

QStringList BuildPreliminaryArguments(const TaskItem &title, const QString &videoTsPath)
{
    // The device of the first stage: for a disc in a drive libdvdread finds
    // the drive from the folder's mount point itself, and the file system that
    // holds a folder copied to disk is no DVD (it would try the system disk's
    // device for CSS authentication and find no VIDEO_TS there).
    return {QStringLiteral("dvd://") + QString::number(title.Number), QStringLiteral("-dvd-device"),
            WithoutTrailingSeparator(videoTsPath), QStringLiteral("-o"), QStringLiteral("temp.avi")};
}

TBuildResult BuildSecondStageArguments(const QString &converterOptions, const QString &workDir,
                                       const QString &outputPath, const TItemSpan &span,
                                       const QString &displayAspect, const QString &chapterFile)
{
    TBuildResult result;
    QStringList &a = result.Arguments;
    a << QStringLiteral("-y");
    // Half a millisecond is below a frame; a cut that small is none.
    if (span.CutOffset() >= 0.0005)
        a << QStringLiteral("-ss") << QString::number(span.CutOffset(), 'f', 3);
    a << QStringLiteral("-i") << IntermediateFilePath(workDir);
    // The marks' file has no streams; ffmpeg takes the chapters of the first input that has some.
    if (!chapterFile.isEmpty())
        a << QStringLiteral("-f") << QStringLiteral("ffmetadata") << QStringLiteral("-i") << chapterFile;
    a << SplitArguments(converterOptions);
    if (!displayAspect.isEmpty())
        a << QStringLiteral("-aspect") << displayAspect;
    // "-t" limits the output to the item's own length after the cut, and the output path is the
    // last argument.
    a << QStringLiteral("-t") << QString::number(span.Length(), 'f', 3) << outputPath;
    result.Text = CommandText(a);
    return result;
}

TProfileEffects ProfileEffects(const TProfile &profile, const TGridLookup &lookup)
{
    TProfileEffects effects;
    // An error from an unresolved parameter is ignored here, so only the switches before it count.
    ForEachSwitch(profile, lookup, [&](const QString &sw, const QString &value) {
        if (value.isEmpty())
            return;
        if (sw == QLatin1String("-vn"))
            effects.VideoDisabled = true;
        else if (sw == QLatin1String("-an"))
            effects.AudioDisabled = true;
        else if (sw == QLatin1String("-s"))
            effects.OwnSize = true;
        else if (sw == QLatin1String("-aspect"))
            effects.OwnAspect = true;
    });
    // Each parameter named Deinterlace is checked, and the last one decides LeavesScan. A profile
    // without one leaves it false.
    for (int i = 0; i < profile.Parameters.size(); ++i) {
        const TProfileParameter &p = profile.Parameters.at(i);
        if (p.Name.compare(QLatin1String("Deinterlace"), Qt::CaseInsensitive) != 0)
            continue;
        const TResolvedParameter r = ResolveParameterAt(profile, i, lookup);
        const QString row = lookup ? lookup(EffectiveGrid(profile, i), p.Name) : QString();
        // LeavesScan is true only when the value resolves to empty text and the row does not read
        // "Auto", ignoring letter case.
        effects.LeavesScan =
            r.Ok() && r.Value.isEmpty() && row.compare(QLatin1String("Auto"), Qt::CaseInsensitive) != 0;
    }
    return effects;
}

QString SecondStageAspect(const QString &titleAspect, const TProfileEffects &effects)
{
    // When the profile removes the video or sets its own size or aspect, no aspect is given.
    if (effects.VideoDisabled || effects.OwnSize || effects.OwnAspect)
        return QString();
    if (titleAspect == QLatin1String("4:3") || titleAspect == QLatin1String("16:9"))
        return titleAspect;
    return QString();
}

QString TwoStageAspect(const QString &titleAspect, const TProfileEffects &effects,
                       const TMencOutputSettings &settings)
{
    // Non-numeric parts make toInt return 0, so Width "640" and Height "360" give "640:360", while
    // an empty Height falls through to SecondStageAspect.
    if (effects.OwnSize && !effects.OwnAspect && !effects.VideoDisabled && settings.Width.toInt() > 0 &&
        settings.Height.toInt() > 0)
        return settings.Width + QLatin1Char(':') + settings.Height;
    return SecondStageAspect(titleAspect, effects);
}

QStringList SplitArguments(const QString &text)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    // A quote switches quoting on and off and also starts an argument, which is why '""' yields
    // one empty argument. Runs of unquoted blanks yield no empty arguments: ' -f  x ' gives "-f"
    // and "x".
    for (const QChar c : text) {
        if (c == Quote) {
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // A last argument with no blank after it is kept, including one left inside an unclosed quote.
    if (inArgument)
        arguments.append(current);
    return arguments;
}
