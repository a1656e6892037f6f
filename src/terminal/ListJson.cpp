/*
 * Turns a disc folder or image into the JSON document that --list prints. RunListCommand resolves
 * the given path to a disc folder, loads its titles through LoadDvdTitles with the session's disc
 * reader program, and returns 1 on a path problem, a thrown exception or an error in the report.
 * Each title becomes an object with its Start, End and Output File texts, its chapters, its
 * optional flags and, when asked, the picture analysis that PictureJson shapes. Warnings go to err
 * as soon as they are known and also into the document. The document reaches out only at the very
 * end, so a failed run leaves out empty.
 */
#include "terminal/ListJson.h"

#include "base/RunFiles.h"
#include "core/conversion/PictureAnalysis.h"
#include "core/dvd/DiscImage.h"
#include "core/dvd/LoadDvdTitles.h"
#include "core/session/Session.h"
#include "core/tasks/OutputFileName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// The texts of the tree's Start, End and Output File columns.
QString StartColumnText(const TaskItem &item)
{
    // A trimmed start is marked by a leading bracket: when TrimStart differs from DiscStart the
    // text becomes "[ " followed by TrimStartText, and an untrimmed item shows TrimStartText bare.
    return item.TrimStart != item.DiscStart ? QStringLiteral("[ ") + item.TrimStartText : item.TrimStartText;
}

QString EndColumnText(const TaskItem &item)
{
    // The end mirrors the start: a trimmed end gets a trailing " ]" after TrimEndText.
    return item.TrimEnd != item.DiscEnd ? item.TrimEndText + QStringLiteral(" ]") : item.TrimEndText;
}

QJsonArray ToArray(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

} // namespace

namespace {

// The summary key is always present. A title that was not analysed carries only the summary and
// its error, so a reader should test for "scan" before expecting the other keys.
QJsonObject PictureJson(const TPictureFacts &f)
{
    QJsonObject picture{{QStringLiteral("summary"), PictureSummary(f)}};
    if (!f.Analysed) {
        picture.insert(QStringLiteral("error"), f.Error);
        return picture;
    }
    picture.insert(QStringLiteral("scan"), ScanName(f.Scan));
    // Field order is written only for interlaced, telecine and mixed scans; any other scan gets no
    // fieldOrder key.
    if (f.Scan == TScanType::Interlaced || f.Scan == TScanType::Telecine || f.Scan == TScanType::Mixed)
        picture.insert(QStringLiteral("fieldOrder"),
                       f.TopFieldFirst ? QStringLiteral("tff") : QStringLiteral("bff"));
    picture.insert(QStringLiteral("shares"),
                   QJsonObject{{QStringLiteral("progressive"), f.ProgressiveShare},
                               {QStringLiteral("interlaced"), f.InterlacedShare},
                               {QStringLiteral("telecine"), f.TelecineShare},
                               {QStringLiteral("softPulldown"), f.SoftPulldownShare}});
    picture.insert(QStringLiteral("crop"), QJsonObject{{QStringLiteral("top"), f.Crop.Top},
                                                       {QStringLiteral("bottom"), f.Crop.Bottom},
                                                       {QStringLiteral("left"), f.Crop.Left},
                                                       {QStringLiteral("right"), f.Crop.Right}});
    picture.insert(QStringLiteral("samples"), f.Samples);
    picture.insert(QStringLiteral("scanSamples"), f.ScanSamples);
    picture.insert(QStringLiteral("cropSamples"), f.CropSamples);
    // Seconds are rounded to two decimals, for example 12.3456 becomes 1234.56, rounds to 1235 and
    // ends as 12.35.
    picture.insert(QStringLiteral("seconds"), std::round(f.Seconds * 100) / 100);
    return picture;
}

} // namespace

int RunListCommand(const TSession &session, const QString &given, QTextStream &out, QTextStream &err,
                   bool analyse)
{
    // The given path is first mapped to the folder to read and only then checked. A non-empty
    // DiscPathProblem text names what is wrong and goes into the error line.
    const QString folder = DiscFolderOf(given);
    const QString problem = DiscPathProblem(folder);
    if (!problem.isEmpty()) {
        err << DisplayPathsIn(QStringLiteral("Cannot open %1.").arg(problem)) << Qt::endl;
        return 1;
    }
    QList<TTitleNode> titles;
    TDiscReport report;
    // Loading can fail in two ways, by throwing or by filling report.Error. Both end with status 1
    // and nothing on out.
    try {
        titles = LoadDvdTitles(folder, {}, {}, nullptr, &report, session.DiscReaderProgram);
    } catch (const std::exception &error) {
        err << DisplayPathsIn(QString::fromStdString(error.what())) << Qt::endl;
        return 1;
    }
    if (!report.Error.isEmpty()) {
        err << DisplayPathsIn(report.Error) << Qt::endl;
        return 1;
    }
    QStringList warnings;
    // Each warning has its paths made displayable once. The same text is printed on err right away
    // and kept for the document's "warnings" array.
    for (const QString &warning : report.Warnings) {
        warnings << DisplayPathsIn(warning);
        err << QStringLiteral("warning: ") << warnings.last() << Qt::endl;
    }

    // The checked list holds indexes into titles, so it is matched against the loop index t below
    // and not against title numbers.
    const QList<int> checked = TitlesToCheck(titles);
    // The names the window's Output File column shows: the Settings template, today's date.
    const QString nameTemplate = session.NameTemplate;
    // An image names its outputs by its label; a folder by what the session holds.
    const QString volumeName =
        report.Info.VolumeName.isEmpty() ? session.DVDInfo.VolumeName : report.Info.VolumeName;
    // The date is taken once, so every name in one listing uses the same day even if the run
    // crosses midnight.
    const QDate today = QDate::currentDate();
    const auto NameOf = [&](const TaskItem &item, const TaskItem &title) {
        // An empty template, or one that NameTemplateError rejects, falls back to the plain name
        // form. A bad template in the preferences therefore never stops the listing.
        return nameTemplate.isEmpty() || !NameTemplateError(nameTemplate).isEmpty()
                   ? OutputFileName(item, volumeName, session.OutputExtension)
                   : OutputFileName(nameTemplate, item, title, volumeName, session.OutputExtension, today,
                                    session.FirstEpisode);
    };
    QJsonArray titleArray;
    bool series = false;
    for (int t = 0; t < titles.size(); ++t) {
        const TaskItem &title = titles[t].title;
        QJsonArray chapterArray;
        for (const TaskItem &chapter : titles[t].chapters) {
            chapterArray.append(QJsonObject{
                {QStringLiteral("number"), chapter.Number},
                {QStringLiteral("displayName"), chapter.DisplayName},
                {QStringLiteral("start"), StartColumnText(chapter)},
                {QStringLiteral("end"), EndColumnText(chapter)},
                {QStringLiteral("outputName"), NameOf(chapter, title)},
            });
        }
        // These keys are always present. The optional ones below are added only when they carry
        // something, so a missing key stands for false, zero or empty.
        QJsonObject entry{
            {QStringLiteral("number"), title.Number},
            {QStringLiteral("displayName"), title.DisplayName},
            {QStringLiteral("aspect"), title.AspectRatio},
            {QStringLiteral("start"), StartColumnText(title)},
            {QStringLiteral("end"), EndColumnText(title)},
            {QStringLiteral("outputName"), NameOf(title, title)},
            {QStringLiteral("audioTracks"), ToArray(title.AudioTracks)},
            {QStringLiteral("audioLanguages"), ToArray(title.AudioLanguages)},
            {QStringLiteral("subtitles"), ToArray(title.Subtitles)},
            {QStringLiteral("angleCount"), title.AngleCount},
            {QStringLiteral("checked"), checked.contains(t)},
            {QStringLiteral("chapters"), chapterArray},
        };
        if (!title.Error.isEmpty())
            entry.insert(QStringLiteral("error"), title.Error);
        if (title.DuplicateOf > 0)
            entry.insert(QStringLiteral("duplicateOf"), title.DuplicateOf);
        if (!title.Suspect.isEmpty())
            entry.insert(QStringLiteral("suspect"), title.Suspect);
        if (title.MainFeature)
            entry.insert(QStringLiteral("mainFeature"), true);
        if (!title.PlayAllOf.isEmpty()) {
            QJsonArray parts;
            for (const int part : title.PlayAllOf)
                parts.append(part);
            entry.insert(QStringLiteral("playAll"), parts);
        }
        // A single title with a positive episode number is enough to mark the whole disc with
        // "series".
        if (title.Episode > 0) {
            entry.insert(QStringLiteral("episode"), title.Episode);
            series = true;
        }
        // Titles with an error are not analysed. When the session names no tools, the analysis
        // falls back to this executable as the disc reader and to "ffmpeg" looked up by name.
        if (analyse && title.Error.isEmpty()) {
            TAnalysisTools tools;
            tools.Reader = session.DiscReaderProgram.isEmpty() ? QCoreApplication::applicationFilePath()
                                                               : session.DiscReaderProgram;
            tools.Ffmpeg = session.SecondStageToolPath.isEmpty() ? QStringLiteral("ffmpeg")
                                                                 : session.SecondStageToolPath;
            entry.insert(QStringLiteral("picture"),
                         PictureJson(AnalysePicture(tools, report.Info.VideoTsPath, title)));
        }
        titleArray.append(entry);
    }
    const TDVDInformation &info = report.Info;
    QJsonObject disc{
        {QStringLiteral("standard"), info.Standard},
        {QStringLiteral("frameRate"), info.FrameRate},
        {QStringLiteral("videoTsPath"), DisplayPath(info.VideoTsPath)},
        {QStringLiteral("titles"), titleArray},
    };
    // A folder whose name is not UTF-8 is shown by its name and read through a link.
    if (DisplayPath(info.VideoTsPath) != info.VideoTsPath)
        disc.insert(QStringLiteral("videoTsLink"), info.VideoTsPath);
    if (series)
        disc.insert(QStringLiteral("series"), true);
    // The array holds the displayable copies gathered above, and only when there was at least one
    // warning.
    if (!report.Warnings.isEmpty())
        disc.insert(QStringLiteral("warnings"), ToArray(warnings));
    out << QString::fromUtf8(QJsonDocument(disc).toJson(QJsonDocument::Indented));
    out.flush();
    return 0;
}
