/*
 * Builds the part items that TTaskModel::SplitTitle hangs under a title. Each part covers a run of
 * consecutive chapters, takes its start from the first of them and its end from the last, is
 * numbered as an episode, and carries the title's track and angle choices.
 */
#include "core/tasks/TitleParts.h"

#include <algorithm>

namespace {

QString TwoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

QList<TaskItem> SplitTitleIntoParts(const TaskItem &title, const QList<TaskItem> &chapters,
                                    int chaptersPerPart)
{
    QList<TaskItem> parts;
    if (chaptersPerPart < 1 || chapters.isEmpty() || !title.Error.isEmpty())
        return parts;
    // With 7 chapters and 3 per part, first runs 0, 3, 6 and last runs 2, 5, 6, giving chapters
    // 1-3, 4-6 and 7-7.
    for (int first = 0; first < chapters.size(); first += chaptersPerPart) {
        const int last = std::min(first + chaptersPerPart, int(chapters.size())) - 1;
        const TaskItem &from = chapters[first];
        const TaskItem &to = chapters[last];
        TaskItem part;
        part.IsTitle = false;
        part.Number = from.Number;
        // A nonzero LastChapter is what TTaskModel uses to tell a part from a plain chapter.
        part.LastChapter = to.Number;
        part.Episode = int(parts.size()) + 1;
        // For example, "Part02 [Chapters 04-06]".
        part.DisplayName = QStringLiteral("Part%1 [Chapters %2-%3]")
                               .arg(TwoDigits(part.Episode), TwoDigits(from.Number), TwoDigits(to.Number));
        part.DiscStart = part.TrimStart = from.DiscStart;
        part.DiscEnd = part.TrimEnd = to.DiscEnd;
        part.DiscStartText = part.TrimStartText = from.DiscStartText;
        part.DiscEndText = part.TrimEndText = to.DiscEndText;
        // For example, "Title03-Part02".
        part.OutputName =
            QStringLiteral("Title%1-Part%2").arg(TwoDigits(title.Number), TwoDigits(part.Episode));
        part.ImageIndex = 1;
        // The title's choices carry over, as they do to its chapters.
        part.AudioIndex = title.AudioIndex;
        part.AudioLanguageIndex = title.AudioLanguageIndex;
        part.SubtitleIndex = title.SubtitleIndex;
        part.AngleIndex = title.AngleIndex;
        parts.append(part);
    }
    return parts;
}
