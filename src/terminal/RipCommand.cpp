/*
 * Turns the --rip terminal command into a conversion batch and runs it to its end without a
 * window. ParseRipArguments reads the switches into a TRipArguments. PrepareRipRequest checks the
 * paths, resolves the profile, loads the disc's titles and builds the items through
 * SelectRipItems, SplitRipItems and ChooseRipStreams, taking every unset choice from the
 * preferences. RunRipCommand then drives a TBatchDriver through RunBatchToEnd, a nested event loop
 * that ends on batchFinished while SIGINT and SIGTERM reach Stop through a self-pipe.
 * TTerminalBatchView reports items, progress and messages on the error stream, or as JSON lines on
 * standard output, and asks the overwrite question through a line reader.
 */
#include "terminal/RipCommand.h"

#include "base/Helpers.h"
#include "base/Preferences.h"
#include "base/RunFiles.h"
#include "core/conversion/JobQueue.h"
#include "core/conversion/QueueRunner.h"
#include "core/dvd/DiscImage.h"
#include "core/profiles/ProfileFormat.h"
#include "core/session/Session.h"
#include "core/tasks/OutputFileName.h"
#include "core/tasks/TitleParts.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------- stop signals

// The self-pipe of SIGINT and SIGTERM: the handler only writes a byte, the
// event loop reads it and stops the batch.
int g_stopPipe[2] = {-1, -1};
// Set by the handler and cleared each time a TStopSignals is built; RunRipCommand's reader checks
// it to tell a Ctrl-C at the overwrite question from a plain end of input.
volatile sig_atomic_t g_stopSignalled = 0;

// Runs in signal context, so it only touches a sig_atomic_t and calls write. errno is saved and
// restored so that the code it interrupted finds its own errno unchanged.
extern "C" void OnStopSignal(int)
{
    const int saved = errno;
    g_stopSignalled = 1;
    const char byte = 1;
    // The pipe is non-blocking, so a full pipe makes the write fail instead of hanging the
    // handler; a full pipe already holds a pending wake-up, so the result is ignored.
    const ssize_t written = ::write(g_stopPipe[1], &byte, 1);
    (void)written;
    errno = saved;
}

// Installs the stop handlers for the lifetime of one run and restores the previous ones on
// destruction. The pipe and flag are globals, so only one instance may exist at a time.
class TStopSignals
{
public:
    explicit TStopSignals(std::function<void()> onStop)
    {
        g_stopSignalled = 0;
        // O_NONBLOCK keeps the handler's write from blocking and lets the drain loop end once the
        // pipe is empty; O_CLOEXEC keeps both ends out of the tools the batch launches. If pipe2
        // fails, no handler is installed and the signals keep their previous handling.
        if (::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            g_stopPipe[0] = g_stopPipe[1] = -1;
            return;
        }
        // The notifier watches the read end from the event loop, so onStop runs as ordinary code
        // rather than inside the signal handler.
        m_notifier = std::make_unique<QSocketNotifier>(g_stopPipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [onStop = std::move(onStop)] {
            char bytes[16];
            // Reads until the non-blocking pipe reports empty, so several signals that arrive
            // before the notifier fires lead to a single onStop call.
            while (::read(g_stopPipe[0], bytes, sizeof bytes) > 0) {
            }
            onStop();
        });
        struct sigaction action = {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: a y/n question waiting on the terminal gives up
        // The previous actions are kept so that the destructor can put them back.
        sigaction(SIGINT, &action, &m_oldInt);
        sigaction(SIGTERM, &action, &m_oldTerm);
        m_installed = true;
    }

    ~TStopSignals()
    {
        // m_installed is false when pipe2 failed, and the saved actions are then only zeros, which
        // must not be installed.
        if (m_installed) {
            sigaction(SIGINT, &m_oldInt, nullptr);
            sigaction(SIGTERM, &m_oldTerm, nullptr);
        }
        // The notifier is destroyed before the descriptor it watches is closed.
        m_notifier.reset();
        // Both ends are closed and reset to -1, so the next TStopSignals starts from a clean
        // state.
        for (int &fd : g_stopPipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }

    TStopSignals(const TStopSignals &) = delete;
    TStopSignals &operator=(const TStopSignals &) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
    bool m_installed = false;
};

// One line of standard input, read byte by byte so that nothing beyond it is
// consumed; false at the end of the input or when a signal interrupts the read.
bool ReadStandardInputLine(QString &line)
{
    // Bytes are collected first and decoded once at the end, so a multi-byte character is never
    // split between reads.
    QByteArray bytes;
    while (true) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0)
            return false; // EINTR included: Ctrl-C while the question waits
        // A last line without a newline still counts: "y" followed by end of input returns "y",
        // and only the next call returns false.
        if (n == 0) {
            if (bytes.isEmpty())
                return false;
            break;
        }
        // The newline is dropped. A carriage return from a CRLF line stays in the text, and
        // AskYesNo's trimmed() removes it.
        if (c == '\n')
            break;
        bytes.append(c);
    }
    line = QString::fromLocal8Bit(bytes);
    return true;
}

// A power control whose PowerOff always returns false and does nothing.
class TNoPowerControl : public TPowerControl
{
public:
    bool PowerOff() override { return false; }
};

} // namespace

// ---------------------------------------------------------------- arguments

QString RipUsage()
{
    return QStringLiteral(
        "usage: velmora-ripper --rip FOLDER --output DIR [--profile NAME] [--items LIST]\n"
        "                      [--overwrite ask|overwrite|rename] [--work DIR] [--road two-stage|direct]\n"
        "                      [--audio N|all|N,M] [--subtitle N|all|N,M] [--angle N] [--name TEMPLATE] "
        "[--json]\n"
        "                      [--split N] [--first-episode N]\n"
        "                      [--deinterlace auto|on|off|pulldown] [--crop auto|none|T:B:L:R]\n"
        "  FOLDER     a DVD-Video folder (or its VIDEO_TS folder), or a DVD image (.iso)\n"
        "  --output   the folder that receives the converted files\n"
        "  --profile  a profile of the program's Profiles folder (default: the one last chosen)\n"
        "  --items    comma-separated: 3 is title 3, 3.2 is its chapter 2 (default: the main feature,\n"
        "             or every episode of a series disc);\n"
        "             @START-END trims an item, e.g. 3@00:00:01-00:00:04 or 3.2@00:01:00.5-00:02:00\n"
        "  --overwrite what to do with an output file that exists (default: the Settings choice)\n"
        "  --work     the folder for the intermediate file (default: the Settings work folder)\n"
        "  --road     two-stage: MEncoder then FFmpeg; direct: FFmpeg only, one encode straight from\n"
        "             the disc (default: the Settings choice)\n"
        "  --audio    the audio track of each item's title, from 1 as the window lists them (default 1);\n"
        "             all, or a list (1,3), for several tracks in one output\n"
        "  --subtitle the subtitle, from 1 as the window lists them after None; 0 is none (default);\n"
        "             all, or a list (1,2), for several subtitle tracks (Matroska)\n"
        "  --angle    the camera angle, from 1 (default 1; the two-stage road reads the first)\n"
        "  --name     the output file names, e.g. {volume}_{title}_{audio}; the tokens are {volume},\n"
        "             {title}, {chapter}, {angle}, {audio}, {date} and {episode}; a \"-\" or \"_\" piece\n"
        "             whose tokens are all empty is left out (default: the Settings template)\n"
        "  --split    each whole title of the items becomes items of N chapters (its episodes)\n"
        "  --first-episode  what {episode} numbers the first episode, e.g. 7 for a season's second\n"
        "             disc (default: the Settings number)\n"
        "  --json     progress and results as one JSON object per line on standard output\n"
        "             (events item, progress, message and end)\n"
        "  --deinterlace  the picture: auto follows the profile's Deinterlace row, whose Auto\n"
        "             follows the picture analysis (default); on deinterlaces; pulldown removes\n"
        "             a film's pulldown; off leaves it as it is\n"
        "  --crop     the black bars: auto takes off those the analysis finds\n"
        "             (default); none keeps the whole frame; T:B:L:R takes off so many lines\n"
        "             (top, bottom) and columns (left, right), even numbers\n");
}

bool ParseRipArguments(const QStringList &arguments, TRipArguments &parsed, QString &error)
{
    // The result is reset first, so a failed earlier parse leaves nothing behind in it.
    parsed = TRipArguments();
    // The list starts with the command word itself; the switches follow from index 1.
    if (arguments.isEmpty() || arguments.first() != QLatin1String("--rip")) {
        error = QStringLiteral("the first argument must be --rip");
        return false;
    }
    // These flags catch a repeated string option. The other options detect repetition through
    // their Has* fields or through their unset values.
    bool haveFolder = false, haveOutput = false, haveProfile = false, haveItems = false, haveWork = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // Takes whatever argument follows as the value and advances i past it. A second use of the
        // same switch, or a switch at the very end of the list, sets error and returns false.
        auto value = [&](bool &seen, QString &target) {
            if (seen) {
                error = a + QStringLiteral(" is given twice");
                return false;
            }
            if (i + 1 >= arguments.size()) {
                error = a + QStringLiteral(" needs a value");
                return false;
            }
            seen = true;
            target = arguments.at(++i);
            return true;
        };
        if (a == QLatin1String("--output")) {
            if (!value(haveOutput, parsed.OutputDir))
                return false;
        } else if (a == QLatin1String("--profile")) {
            if (!value(haveProfile, parsed.Profile))
                return false;
        } else if (a == QLatin1String("--items")) {
            if (!value(haveItems, parsed.Items))
                return false;
        } else if (a == QLatin1String("--work")) {
            if (!value(haveWork, parsed.WorkDir))
                return false;
        } else if (a == QLatin1String("--overwrite")) {
            QString mode;
            if (!value(parsed.HasOverwrite, mode))
                return false;
            if (mode == QLatin1String("ask"))
                parsed.Overwrite = TOverwriteMode::Ask;
            else if (mode == QLatin1String("overwrite"))
                parsed.Overwrite = TOverwriteMode::Overwrite;
            else if (mode == QLatin1String("rename"))
                parsed.Overwrite = TOverwriteMode::Rename;
            else {
                error = QStringLiteral("--overwrite takes ask, overwrite or rename, not '%1'").arg(mode);
                return false;
            }
        } else if (a == QLatin1String("--audio") || a == QLatin1String("--subtitle") ||
                   a == QLatin1String("--angle")) {
            // One branch serves all three switches; target is the field that receives a single
            // number.
            int &target = a == QLatin1String("--audio")   ? parsed.Audio
                          : a == QLatin1String("--angle") ? parsed.Angle
                                                          : parsed.Subtitle;
            const bool tracks = a != QLatin1String("--angle");
            const bool audio = a == QLatin1String("--audio");
            QList<int> &list = audio ? parsed.AudioList : parsed.SubtitleList;
            bool &all = audio ? parsed.AllAudio : parsed.AllSubtitles;
            // Only --subtitle accepts 0, which means no subtitle; audio tracks and angles count
            // from 1.
            const int least = a == QLatin1String("--subtitle") ? 0 : 1;
            // The check treats -1 (subtitle) and 0 (audio, angle) as unset. Once a number, "all"
            // or a list has been taken, a second use of the same switch is refused.
            if (target != (least == 0 ? -1 : 0) || (tracks && (all || !list.isEmpty()))) {
                error = a + QStringLiteral(" is given twice");
                return false;
            }
            // The value is only peeked at here; i moves past it once the value proves valid.
            const QString text = i + 1 < arguments.size() ? arguments.at(i + 1).trimmed() : QString();
            // "all" (in any case, e.g. "ALL") is accepted only for --audio and --subtitle.
            if (tracks && text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
                ++i;
                all = true;
                continue;
            }
            QList<int> numbers;
            bool ok = !text.isEmpty();
            for (const QString &piece : text.split(QLatin1Char(','))) {
                bool pieceOk = false;
                const int number = piece.trimmed().toInt(&pieceOk);
                // Every piece must be an integer of at least `least`, and inside a list 0 is
                // refused even for subtitles: "--subtitle 0" passes, "--subtitle 0,2" fails, and
                // "1,,3" fails on its empty piece.
                ok = ok && pieceOk && number >= least && (number > 0 || !text.contains(QLatin1Char(',')));
                numbers << number;
            }
            // --angle takes exactly one number; a list such as "1,2" is refused.
            if (!ok || (!tracks && numbers.size() > 1)) {
                error = tracks
                            ? a + QStringLiteral(" needs a number from %1, all, or a list of numbers from 1 "
                                                 "(1,3)")
                                      .arg(least)
                            : a + QStringLiteral(" needs a number from %1").arg(least);
                return false;
            }
            ++i;
            // Several numbers go to AudioList or SubtitleList, a single one to Audio, Subtitle or
            // Angle: "--audio 2" sets Audio to 2, and "--audio 1,3" sets AudioList to [1,3].
            if (numbers.size() > 1)
                list = numbers;
            else
                target = numbers.first();
        } else if (a == QLatin1String("--split") || a == QLatin1String("--first-episode")) {
            // Both switches treat 0 as unset and need a value from 1, so "--split 0" is refused.
            // The value is not trimmed before toInt.
            int &target = a == QLatin1String("--split") ? parsed.Split : parsed.FirstEpisode;
            if (target != 0) {
                error = a + QStringLiteral(" is given twice");
                return false;
            }
            // --split allows up to 999 chapters per part; --first-episode is capped at
            // MaxFirstEpisode.
            const int most = a == QLatin1String("--split") ? 999 : MaxFirstEpisode;
            bool ok = false;
            const int number = i + 1 < arguments.size() ? arguments.at(i + 1).toInt(&ok) : 0;
            if (!ok || number < 1 || number > most) {
                error = a + QStringLiteral(" needs a number from 1 to %1").arg(most);
                return false;
            }
            ++i;
            target = number;
        } else if (a == QLatin1String("--json")) {
            // --json takes no value and may be repeated.
            parsed.Json = true;
        } else if (a == QLatin1String("--road")) {
            QString road;
            if (!value(parsed.HasRoad, road))
                return false;
            if (!ParseRoad(road, parsed.Road)) {
                error = QStringLiteral("--road takes two-stage or direct, not '%1'").arg(road);
                return false;
            }
        } else if (a == QLatin1String("--deinterlace")) {
            QString text;
            if (!value(parsed.HasDeinterlace, text))
                return false;
            if (!ParsePictureChoice(text, parsed.PictureChoice)) {
                error = QStringLiteral("--deinterlace takes auto, on, off or pulldown, not '%1'").arg(text);
                return false;
            }
        } else if (a == QLatin1String("--crop")) {
            QString text;
            if (!value(parsed.HasCrop, text))
                return false;
            if (!ParseCropChoice(text, parsed.CropChoice)) {
                error = QStringLiteral(
                            "--crop takes auto, none or TOP:BOTTOM:LEFT:RIGHT in even numbers, not '%1'")
                            .arg(text);
                return false;
            }
        } else if (a == QLatin1String("--name")) {
            if (!value(parsed.HasName, parsed.NameTemplate))
                return false;
            const QString problem = parsed.NameTemplate.isEmpty() ? QStringLiteral("it is empty")
                                                                  : NameTemplateError(parsed.NameTemplate);
            if (!problem.isEmpty()) {
                error = QStringLiteral("--name '%1' cannot name files: %2").arg(parsed.NameTemplate, problem);
                return false;
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("unknown option %1").arg(a);
            return false;
        } else if (haveFolder) {
            error = QStringLiteral("only one disc folder can be given ('%1' and '%2')").arg(parsed.Folder, a);
            return false;
        } else {
            haveFolder = true;
            parsed.Folder = a;
        }
    }
    // The folder and the output are required, and an empty text given explicitly counts as
    // missing.
    if (!haveFolder || parsed.Folder.isEmpty()) {
        error = QStringLiteral("no disc folder given");
        return false;
    }
    if (!haveOutput || parsed.OutputDir.isEmpty()) {
        error = QStringLiteral("no output folder given (--output DIR)");
        return false;
    }
    // An absent --profile or --work means the preferences decide. One given with an empty value is
    // refused.
    if (haveProfile && parsed.Profile.isEmpty()) {
        error = QStringLiteral("--profile needs a profile name");
        return false;
    }
    if (haveWork && parsed.WorkDir.isEmpty()) {
        error = QStringLiteral("--work needs a folder");
        return false;
    }
    return true;
}

// Fills `items` from the --items text, or from TitlesToCheck when that text is empty. A duplicate
// piece is dropped, and the first piece that fails stops the whole selection.
bool SelectRipItems(const QList<TTitleNode> &titles, const QString &list, QList<TBatchItem> &items,
                    QString &error)
{
    items.clear();
    if (list.trimmed().isEmpty()) {
        // The main feature, or every episode of a series disc in its order.
        const QList<int> checked = TitlesToCheck(titles);
        // An empty result here is classed as a disc fault: PrepareRipRequest looks for "can be
        // read" in this message.
        if (checked.isEmpty()) {
            error = QStringLiteral("the disc has no title that can be read");
            return false;
        }
        for (const int t : checked)
            items.append({titles[t].title, titles[t].title});
        return true;
    }
    // A title number, an optional ".chapter" and an optional "@start-end":
    // "3.2@00:01:00.5-00:02:00" captures 3, 2, "00:01:00.5" and "00:02:00". Whether the times are
    // valid is left to ParseTimeText.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:@([0-9:.]+)-([0-9:.]+))?$"));
    QStringList seen;
    for (const QString &rawPiece : list.split(QLatin1Char(','))) {
        const QString piece = rawPiece.trimmed();
        const QRegularExpressionMatch match = pattern.match(piece);
        if (!match.hasMatch()) {
            error =
                QStringLiteral("'%1' in --items is neither a title (3) nor a chapter (3.2), trimmed or not "
                               "(3@00:00:01-00:00:04)")
                    .arg(piece);
            return false;
        }
        const int titleNumber = match.captured(1).toInt();
        const TTitleNode *node = nullptr;
        // Titles are found by their Number, not by their position in the list, so the numbers may
        // have gaps.
        for (const TTitleNode &t : titles) {
            if (t.title.Number == titleNumber) {
                node = &t;
                break;
            }
        }
        if (!node) {
            error = QStringLiteral("the disc has no title %1").arg(titleNumber);
            return false;
        }
        // A title that carries an Error cannot be chosen, whether whole or through its chapters.
        if (!node->title.Error.isEmpty()) {
            error = QStringLiteral("title %1 cannot be read: %2").arg(titleNumber).arg(node->title.Error);
            return false;
        }
        const TaskItem *item = &node->title;
        if (!match.captured(2).isEmpty()) {
            const int chapterNumber = match.captured(2).toInt();
            item = nullptr;
            for (const TaskItem &c : node->chapters) {
                if (c.Number == chapterNumber) {
                    item = &c;
                    break;
                }
            }
            if (!item) {
                error = QStringLiteral("title %1 has no chapter %2").arg(titleNumber).arg(chapterNumber);
                return false;
            }
        }
        // The title record travels with the item, so that ChooseRipStreams can later check track
        // numbers against the title's own tracks.
        TBatchItem b{*item, node->title};
        b.Item.Checked = true;
        if (match.hasCaptured(3)) {
            const double start = ParseTimeText(match.captured(3));
            const double end = ParseTimeText(match.captured(4));
            if (start < 0 || end < 0) {
                error = QStringLiteral("'%1' in --items: the times must be clock texts such as 00:01:02.5")
                            .arg(piece);
                return false;
            }
            // The trim must lie inside the chosen item's own range. For a chapter spanning
            // 00:01:00 to 00:02:00, "@00:00:30-00:01:30" is refused because it starts before the
            // chapter.
            if (start < item->DiscStart || end > item->DiscEnd || end <= start) {
                error =
                    QStringLiteral("'%1' in --items: the trim must lie within %2-%3 and end after it starts")
                        .arg(piece, item->DiscStartText, item->DiscEndText);
                return false;
            }
            b.Item.TrimStart = start;
            b.Item.TrimEnd = end;
            b.Item.TrimStartText = match.captured(3);
            b.Item.TrimEndText = match.captured(4);
        }
        // The key joins the title, the chapter (empty for a whole title) and the trim texts, so
        // "3,3" yields one item while "3" and "3@00:00:01-00:00:04" yield two. The times are
        // compared as they were typed.
        const QString key = QString::number(titleNumber) + QLatin1Char('.') +
                            (item->IsTitle ? QString() : QString::number(item->Number)) + QLatin1Char('@') +
                            b.Item.TrimStartText + QLatin1Char('-') + b.Item.TrimEndText;
        if (seen.contains(key))
            continue;
        seen.append(key);
        items.append(b);
    }
    return true;
}

// With chaptersPerPart below 1 (0 means no --split), nothing changes. On an error, `items` is left
// exactly as it was.
bool SplitRipItems(const QList<TTitleNode> &titles, int chaptersPerPart, QList<TBatchItem> &items,
                   QString &error)
{
    if (chaptersPerPart < 1)
        return true;
    QList<TBatchItem> split;
    int episode = 0;
    for (const TBatchItem &b : items) {
        // Only whole titles are divided; chapter items pass through unchanged and get no episode
        // number.
        if (!b.Item.IsTitle) {
            split.append(b);
            continue;
        }
        // A trimmed title has trim texts that differ from its disc range texts, and it cannot be
        // split.
        if (b.Item.TrimStartText != b.Item.DiscStartText || b.Item.TrimEndText != b.Item.DiscEndText) {
            error = QStringLiteral("--split divides whole titles; title %1 is trimmed").arg(b.Item.Number);
            return false;
        }
        // The search does not stop at a match, so if two nodes share a number, the last one is
        // used.
        const TTitleNode *node = nullptr;
        for (const TTitleNode &t : titles)
            if (t.title.Number == b.Item.Number)
                node = &t;
        const QList<TaskItem> parts =
            node ? SplitTitleIntoParts(b.Title, node->chapters, chaptersPerPart) : QList<TaskItem>();
        if (parts.isEmpty()) {
            error = QStringLiteral("title %1 has no chapters to split").arg(b.Item.Number);
            return false;
        }
        // The parts of several titles are the episodes of one run, numbered on.
        for (TaskItem part : parts) {
            part.Checked = true;
            // The count runs across all titles: if the first title gives two parts and the second
            // gives three, these become episodes 1-2 and 3-5.
            part.Episode = ++episode;
            split.append({part, b.Title});
        }
    }
    items = split;
    return true;
}

// "Overwrite without asking" wins over "ask before overwriting"; with neither set, the mode is
// Rename.
TOverwriteMode PreferredOverwriteMode(const QString &preferencesPath)
{
    const TPreferences preferences(preferencesPath);
    if (preferences.OverwriteWithoutAsking())
        return TOverwriteMode::Overwrite;
    if (preferences.AskBeforeOverwriting())
        return TOverwriteMode::Ask;
    return TOverwriteMode::Rename;
}

namespace {

// Several audio tracks or subtitles in one output: "all" or a list of numbers.
bool ChooseRipTracks(const TRipArguments &arguments, const TaskItem &title, TaskItem &item, QString &error)
{
    // The first entry of Subtitles is not counted; it is the None entry that the usage text lists
    // before the real subtitles.
    const int audioCount = int(title.AudioTracks.size());
    const int subtitleCount = std::max(0, int(title.Subtitles.size()) - 1);
    // The item's existing choices are replaced only when "all" or a list was given; otherwise they
    // stay as they are.
    if (arguments.AllAudio || !arguments.AudioList.isEmpty())
        item.AudioChoices.clear();
    if (arguments.AllAudio)
        for (int k = 0; k < audioCount; ++k)
            item.AudioChoices << k;
    // List numbers count from 1 and are stored from 0. "--audio 1,3" on a title with two tracks
    // fails on 3.
    for (const int number : arguments.AudioList) {
        if (number > audioCount) {
            error = QStringLiteral("title %1 has %2 audio track(s); --audio %3 names none")
                        .arg(title.Number)
                        .arg(audioCount)
                        .arg(number);
            return false;
        }
        item.AudioChoices << number - 1;
    }
    // The lowest choice becomes the main track: "--audio 3,1" stores [2,0] and sets AudioIndex to
    // 0.
    if (!item.AudioChoices.isEmpty())
        item.AudioIndex = item.AudioLanguageIndex =
            *std::min_element(item.AudioChoices.begin(), item.AudioChoices.end());
    if (arguments.AllSubtitles || !arguments.SubtitleList.isEmpty())
        item.SubtitleChoices.clear();
    if (arguments.AllSubtitles)
        for (int k = 1; k <= subtitleCount; ++k)
            item.SubtitleChoices << k;
    for (const int number : arguments.SubtitleList) {
        if (number > subtitleCount) {
            error = QStringLiteral("title %1 has %2 subtitle(s); --subtitle %3 names none")
                        .arg(title.Number)
                        .arg(subtitleCount)
                        .arg(number);
            return false;
        }
        // Subtitle numbers are stored unchanged because index 0 is the None entry.
        item.SubtitleChoices << number;
    }
    if (!item.SubtitleChoices.isEmpty())
        item.SubtitleIndex = *std::min_element(item.SubtitleChoices.begin(), item.SubtitleChoices.end());
    return true;
}

} // namespace

// Applies the stream, angle, picture and crop switches to every item and checks each one against
// its own title. The first mismatch stops the loop and sets error.
bool ChooseRipStreams(const TRipArguments &arguments, QList<TBatchItem> &items, QString &error)
{
    for (TBatchItem &b : items) {
        const TaskItem &title = b.Title;
        // An Audio of 0 means --audio gave no single number.
        if (arguments.Audio > 0) {
            if (arguments.Audio > title.AudioTracks.size()) {
                error = QStringLiteral("title %1 has %2 audio track(s); --audio %3 names none")
                            .arg(title.Number)
                            .arg(title.AudioTracks.size())
                            .arg(arguments.Audio);
                return false;
            }
            b.Item.AudioIndex = b.Item.AudioLanguageIndex = arguments.Audio - 1;
        }
        // A Subtitle of -1 means unset; 0 chooses no subtitle.
        if (arguments.Subtitle >= 0) {
            // Subtitles includes the None entry, so "--subtitle 2" needs a size of at least 3,
            // while the message reports the count without None.
            if (arguments.Subtitle >= title.Subtitles.size()) {
                error = QStringLiteral("title %1 has %2 subtitle(s); --subtitle %3 names none")
                            .arg(title.Number)
                            .arg(std::max(0, int(title.Subtitles.size()) - 1))
                            .arg(arguments.Subtitle);
                return false;
            }
            b.Item.SubtitleIndex = arguments.Subtitle;
        }
        // Runs after the single choices, so a list or "all" replaces AudioIndex and SubtitleIndex
        // with the lowest chosen track.
        if (!ChooseRipTracks(arguments, title, b.Item, error))
            return false;
        if (arguments.Angle > 0) {
            // A title reporting fewer than one angle is treated as having one.
            if (arguments.Angle > std::max(1, title.AngleCount)) {
                error = QStringLiteral("title %1 has %2 angle(s); --angle %3 names none")
                            .arg(title.Number)
                            .arg(std::max(1, title.AngleCount))
                            .arg(arguments.Angle);
                return false;
            }
            b.Item.AngleIndex = arguments.Angle - 1;
        }
        // A custom crop must leave at least 16 columns and 16 lines. For "720x576", "300:300:0:0"
        // leaves 576-600 lines and is refused. A PictureSize that does not split into two parts
        // skips the check.
        if (arguments.CropChoice.Mode == TCropChoice::Custom) {
            const QStringList size = title.PictureSize.split(QLatin1Char('x'));
            const TPictureCrop &c = arguments.CropChoice.Crop;
            if (size.size() == 2 &&
                (size.at(0).toInt() - c.Left - c.Right < 16 || size.at(1).toInt() - c.Top - c.Bottom < 16)) {
                error = QStringLiteral("--crop %1:%2:%3:%4 leaves no picture of title %5 (%6)")
                            .arg(c.Top)
                            .arg(c.Bottom)
                            .arg(c.Left)
                            .arg(c.Right)
                            .arg(title.Number)
                            .arg(title.PictureSize);
                return false;
            }
        }
        b.Item.PictureChoice = arguments.PictureChoice;
        b.Item.CropChoice = arguments.CropChoice;
        if (b.Item.IsTitle) { // a title's own choices are read from its title record too
            b.Title.AudioIndex = b.Item.AudioIndex;
            b.Title.AudioLanguageIndex = b.Item.AudioLanguageIndex;
            b.Title.SubtitleIndex = b.Item.SubtitleIndex;
            b.Title.AudioChoices = b.Item.AudioChoices;
            b.Title.SubtitleChoices = b.Item.SubtitleChoices;
            b.Title.AngleIndex = b.Item.AngleIndex;
            b.Title.PictureChoice = b.Item.PictureChoice;
            b.Title.CropChoice = b.Item.CropChoice;
        }
    }
    return true;
}

QString PreferredNameTemplate(const QString &preferencesPath)
{
    return TPreferences(preferencesPath).NameTemplate();
}

int PreferredFirstEpisode(const QString &preferencesPath)
{
    return TPreferences(preferencesPath).FirstEpisode();
}

TRoad PreferredRoad(const QString &preferencesPath)
{
    // Road holds TwoStage before ParseRoad reads the preference text; the return value of
    // ParseRoad is ignored.
    TRoad road = TRoad::TwoStage;
    ParseRoad(TPreferences(preferencesPath).Conversion(), road);
    return road;
}

QString PreferredProfileName(const QString &preferencesPath, const QString &profilesDir)
{
    return PreferredProfileName(preferencesPath, QStringList{profilesDir});
}

// ProfileIndex is a position in the combined file list of all profile folders. Index 2 gives the
// third file's name without its extension; an index out of range gives an empty name, which the
// caller reports as no profile chosen.
QString PreferredProfileName(const QString &preferencesPath, const QStringList &profileFolders)
{
    const QStringList files = ListProfileFiles(profileFolders);
    const int index = TPreferences(preferencesPath).ProfileIndex();
    return index >= 0 && index < files.size() ? StripExtension(files.at(index)) : QString();
}

// An empty preference means DefaultWorkDir; any other folder is made absolute and given a trailing
// separator.
QString PreferredWorkDir(const QString &preferencesPath, const QString &programDir)
{
    const QString folder = TPreferences(preferencesPath).WorkDir();
    return folder.isEmpty() ? DefaultWorkDir(programDir) : AddTrailingBackslash(AbsolutePath(folder));
}

// ---------------------------------------------------------------- terminal view

TTerminalBatchView::TTerminalBatchView(QTextStream &err, TLineReader answers)
    : m_err(err), m_answers(answers ? std::move(answers) : TLineReader(ReadStandardInputLine))
{
}

// Resets the figures and the remembered line of the previous item, so the new item's first
// progress line is printed even if it looks like the last one. The item number shown counts from
// 1.
void TTerminalBatchView::SetItem(int index, int count, const QString &outputPath)
{
    m_index = index;
    m_count = count;
    m_itemName = QFileInfo(outputPath).fileName();
    m_current = 0;
    m_stage.clear();
    m_lastLine.clear();
    if (m_json) {
        Emit({{QStringLiteral("event"), QStringLiteral("item")},
              {QStringLiteral("item"), index + 1},
              {QStringLiteral("count"), count},
              {QStringLiteral("output"), outputPath}});
        return;
    }
    m_err
        << QStringLiteral("%1/%2 %3: converting to %4").arg(index + 1).arg(count).arg(m_itemName, outputPath)
        << Qt::endl;
}

// A non-null stream switches the item, progress and end reports to JSON lines. The stream is not
// owned and must outlive the view.
void TTerminalBatchView::SetJson(QTextStream *out)
{
    m_json = out;
}

void TTerminalBatchView::StageStarted(const QString &stage)
{
    m_stage = stage;
}

// Writes one compact JSON object per line; Qt::endl flushes it, so a reader sees each event at
// once. Callers only call this once m_json is set.
void TTerminalBatchView::Emit(const QJsonObject &object)
{
    *m_json << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << Qt::endl;
}

void TTerminalBatchView::JsonEnd(const TBatchSummary &summary)
{
    if (!m_json)
        return;
    // The texts are picked by the integer value of the outcome, so their order has to follow
    // TBatchOutcome.
    static const char *const Outcomes[] = {"completed", "failed", "cancelled", "launch failed", "aborted"};
    QJsonArray items;
    for (int i = 0; i < summary.Jobs.size(); ++i) {
        const TJobResult &job = summary.Jobs.at(i);
        QJsonObject item{{QStringLiteral("item"), i + 1},
                         {QStringLiteral("output"), job.Output},
                         {QStringLiteral("status"), JobStatusName(job.Status)}};
        if (!job.Reason.isEmpty())
            item.insert(QStringLiteral("reason"), job.Reason);
        if (!job.ToolLines.isEmpty())
            item.insert(QStringLiteral("toolOutput"), job.ToolLines);
        if (!job.Log.isEmpty())
            item.insert(QStringLiteral("log"), job.Log);
        items.append(item);
    }
    Emit({{QStringLiteral("event"), QStringLiteral("end")},
          {QStringLiteral("outcome"), QLatin1String(Outcomes[int(summary.Outcome)])},
          {QStringLiteral("converted"), summary.Converted},
          {QStringLiteral("skipped"), summary.Skipped},
          {QStringLiteral("failed"), int(summary.Failures.size())},
          {QStringLiteral("items"), items}});
}

// Produces lines such as "2/5 film.mkv: 40% (total 20%) elapsed 00:01:10 remaining 00:04:40". The
// remaining time shows 00:00:00 once the total reaches 100 and --:--:-- while there is no
// estimate.
QString TTerminalBatchView::ProgressLine() const
{
    return QStringLiteral("%1/%2 %3: %4% (total %5%) elapsed %6 remaining %7")
        .arg(m_index + 1)
        .arg(m_count)
        .arg(m_itemName)
        .arg(m_current)
        .arg(m_total)
        .arg(m_elapsed, m_total >= 100          ? QStringLiteral("00:00:00")
                        : m_remaining.isEmpty() ? QStringLiteral("--:--:--")
                                                : m_remaining);
}

// Does nothing before the first SetItem.
void TTerminalBatchView::PrintProgress(bool force)
{
    if (m_index < 0)
        return;
    const QString line = ProgressLine();
    if (m_json) {
        // JSON events follow the same rules as text lines. An unchanged line is skipped, and so is
        // one less than 900 ms after the last unless it is forced or the item has reached 100%.
        // The stage and frames are not part of the compared line, so a change in them alone emits
        // nothing.
        if (line == m_lastLine ||
            (!force && m_sinceLine.isValid() && m_sinceLine.elapsed() < 900 && m_current < 100))
            return;
        m_lastLine = line;
        m_sinceLine.start();
        Emit({{QStringLiteral("event"), QStringLiteral("progress")},
              {QStringLiteral("item"), m_index + 1},
              {QStringLiteral("stage"), m_stage},
              {QStringLiteral("percent"), m_current},
              {QStringLiteral("total"), m_total},
              {QStringLiteral("frames"), m_frames},
              {QStringLiteral("elapsed"), m_elapsed},
              {QStringLiteral("remaining"), m_total >= 100 ? QStringLiteral("00:00:00") : m_remaining}});
        return;
    }
    if (line == m_lastLine)
        return;
    // At most about one line a second, whatever the rate of reports; the
    // end of an item is always shown.
    if (!force && m_sinceLine.isValid() && m_sinceLine.elapsed() < 900 && m_current < 100)
        return;
    m_err << line << Qt::endl;
    m_lastLine = line;
    m_sinceLine.start();
}

// In JSON mode the message is also written to the error stream, since there is no return after
// Emit. Every further line of a multi-line text is indented by two spaces.
void TTerminalBatchView::ShowMessage(const QString &text, const QString &caption, TMessageKind kind)
{
    if (m_json)
        Emit({{QStringLiteral("event"), QStringLiteral("message")},
              {QStringLiteral("caption"), caption},
              {QStringLiteral("text"), text}});
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
    const QString prefix = kind == TMessageKind::Warning ? QStringLiteral("warning: ") : QString();
    if (caption.isEmpty())
        m_err << prefix << shown << Qt::endl;
    else
        m_err << prefix << caption << QStringLiteral(": ") << shown << Qt::endl;
}

// Repeats the prompt until the answer is y, yes, n or no, in any case and with spaces trimmed. End
// of input or an interrupted read counts as No, and the "n" is echoed. The prompt is flushed
// because it ends without a newline.
bool TTerminalBatchView::AskYesNo(const QString &text, const QString &caption)
{
    m_err << caption << QStringLiteral(": ") << text << Qt::endl;
    while (true) {
        m_err << QStringLiteral("Overwrite? [y/n] ") << Qt::flush;
        QString line;
        if (!m_answers(line)) {
            m_err << QStringLiteral("n") << Qt::endl;
            return false;
        }
        const QString answer = line.trimmed().toLower();
        if (answer == QLatin1String("y") || answer == QLatin1String("yes"))
            return true;
        if (answer == QLatin1String("n") || answer == QLatin1String("no"))
            return false;
    }
}

// A negative percent or an empty frame text means "not reported" and keeps the previous figure.
void TTerminalBatchView::ShowProgress(const TProgressFigures &figures)
{
    if (!figures.FrameText.isEmpty())
        m_frames = figures.FrameText;
    if (figures.CurrentPercent >= 0)
        m_current = figures.CurrentPercent;
    if (figures.TotalPercent >= 0)
        m_total = figures.TotalPercent;
    PrintProgress(false);
}

// An empty elapsed time keeps the previous one, but the remaining time is always replaced, so an
// empty estimate shows as --:--:--.
void TTerminalBatchView::ShowClock(const QString &elapsed, const QString &remaining)
{
    if (!elapsed.isEmpty())
        m_elapsed = elapsed;
    m_remaining = remaining;
    PrintProgress(false);
}

// ---------------------------------------------------------------- running

TBatchSummary RunBatchToEnd(TBatchDriver &driver, const TBatchRequest &request, bool &started)
{
    TBatchSummary summary;
    bool done = false;
    QEventLoop loop;
    // Connected before Start, because a batch that finishes inside Start would otherwise emit
    // batchFinished before anyone listens; `done` then skips the loop.
    const QMetaObject::Connection finished =
        QObject::connect(&driver, &TBatchDriver::batchFinished, &loop, [&](const TBatchSummary &s) {
            summary = s;
            done = true;
            loop.quit();
        });
    {
        // The stop handlers exist only while the batch runs. A signal during the loop calls
        // driver.Stop through the notifier.
        TStopSignals stopSignals([&driver] { driver.Stop(); });
        started = driver.Start(request);
        // If Start refuses, the loop never runs and the summary stays default-constructed.
        if (started && !done)
            loop.exec();
    }
    // Disconnected so that a later batchFinished cannot write into this function's destroyed
    // locals.
    QObject::disconnect(finished);
    return summary;
}

// The same pattern as RunBatchToEnd for a queue. When Start refuses, it fills `refusal` with the
// reason.
TBatchSummary RunQueueToEnd(TQueueRunner &runner, const TBatchRequest &base, bool &started, QString &refusal)
{
    TBatchSummary summary;
    bool done = false;
    QEventLoop loop;
    const QMetaObject::Connection finished =
        QObject::connect(&runner, &TQueueRunner::queueFinished, &loop, [&](const TBatchSummary &s) {
            summary = s;
            done = true;
            loop.quit();
        });
    {
        TStopSignals stopSignals([&runner] { runner.Stop(); });
        started = runner.Start(base, refusal);
        if (started && !done)
            loop.exec();
    }
    QObject::disconnect(finished);
    return summary;
}

// Only a completed batch without failures gives RipExitOk; a completed batch with one failed job
// gives RipExitFailed.
int RipExitStatus(const TBatchSummary &summary)
{
    return summary.Outcome == TBatchOutcome::Completed && summary.Failures.isEmpty() ? RipExitOk
                                                                                     : RipExitFailed;
}

// Prints only failed or refused jobs that have tool lines or a log. Tool lines are indented by
// four spaces under their heading.
void PrintJobFailures(const TBatchSummary &summary, QTextStream &err)
{
    for (const TJobResult &job : summary.Jobs) {
        if (job.ToolLines.isEmpty() && job.Log.isEmpty())
            continue;
        if (job.Status != TJobStatus::Failed && job.Status != TJobStatus::Refused)
            continue;
        err << QFileInfo(job.Output).fileName() << QStringLiteral(": ") << job.Reason << Qt::endl;
        if (!job.ToolLines.isEmpty())
            err << QStringLiteral("  the tool's last lines:\n    ")
                << QString(job.ToolLines).replace(QLatin1Char('\n'), QStringLiteral("\n    ")) << Qt::endl;
        if (!job.Log.isEmpty())
            err << QStringLiteral("  log: ") << job.Log << Qt::endl;
    }
}

// Returns -1 once `request` is ready; any other value is the exit status the caller must return,
// and the reason has already been printed.
int PrepareRipRequest(TSession &session, const TRipArguments &parsed, QTextStream &err,
                      TBatchRequest &request, QString &profileName)
{
    // Problems with the given arguments are printed with the program prefix and give RipExitUsage.
    auto argumentError = [&err](const QString &text) {
        err << QStringLiteral("velmora-ripper: ") << DisplayPathsIn(text) << Qt::endl;
        return RipExitUsage;
    };

    // Works on a copy, so the caller's arguments keep the typed text.
    TRipArguments args = parsed;
    QString error;
    // The tools run in the work folder: a relative path would name another place there.
    args.Folder = AbsolutePath(args.Folder);
    args.OutputDir = AbsolutePath(args.OutputDir);
    args.WorkDir = AbsolutePath(args.WorkDir);

    TSession &app = session;
    args.Folder = DiscFolderOf(args.Folder);
    const QString notADisc = DiscPathProblem(args.Folder);
    if (!notADisc.isEmpty())
        return argumentError(QStringLiteral("the disc: ") + notADisc);
    if (!QFileInfo(args.OutputDir).isDir())
        return argumentError(QStringLiteral("the output folder '%1' does not exist").arg(args.OutputDir));
    if (!args.WorkDir.isEmpty() && !QFileInfo(args.WorkDir).isDir())
        return argumentError(QStringLiteral("the work folder '%1' does not exist").arg(args.WorkDir));

    const QString preferences = app.PreferencesPath();
    const QStringList profileFiles = app.ProfileFiles();
    profileName.clear();
    // Without --profile, the profile chosen in the preferences is used, and a missing choice is an
    // argument error.
    if (args.Profile.isEmpty()) {
        profileName = PreferredProfileName(preferences, app.ProfileFolders());
        if (profileName.isEmpty())
            return argumentError(
                QStringLiteral("no profile is chosen in the preferences; name one with --profile"));
    } else {
        // An exact name wins wherever it appears; otherwise the first case-insensitive match is
        // kept. With profiles named Film and film, --profile film picks film.
        for (const QString &file : profileFiles) {
            const QString name = StripExtension(file);
            if (name == args.Profile) {
                profileName = name;
                break;
            }
            if (profileName.isEmpty() && name.compare(args.Profile, Qt::CaseInsensitive) == 0)
                profileName = name;
        }
        if (profileName.isEmpty()) {
            QString known;
            for (const QString &file : profileFiles)
                known += QStringLiteral("\n  ") + StripExtension(file);
            return argumentError(QStringLiteral("there is no profile '%1' in %2; the profiles are:%3")
                                     .arg(args.Profile, app.ProfileFolders().join(QStringLiteral(" or ")),
                                          known.isEmpty() ? QStringLiteral(" (none)") : known));
        }
    }
    const QString profilePath = app.ProfilePath(profileName);
    if (!QFileInfo(profilePath).isFile())
        return argumentError(QStringLiteral("the profile file '%1' does not exist").arg(profilePath));

    // A --name template was already checked during parsing, so only the preferences' template is
    // checked here.
    if (!args.HasName) {
        const QString problem = NameTemplateError(PreferredNameTemplate(preferences));
        if (!problem.isEmpty())
            return argumentError(
                QStringLiteral(
                    "the name template of the preferences cannot name files: %1 Give one with --name.")
                    .arg(problem));
    }

    QList<TTitleNode> titles;
    TDiscReport report;
    // LoadDvdTitles may throw. That failure, and a report error, give RipExitFailed rather than a
    // usage error.
    try {
        titles = LoadDvdTitles(args.Folder, {}, {}, nullptr, &report, app.DiscReaderProgram);
    } catch (const std::exception &e) {
        err << DisplayPathsIn(QStringLiteral("velmora-ripper: cannot open the disc folder '%1': %2")
                                  .arg(args.Folder, QString::fromLocal8Bit(e.what())))
            << Qt::endl;
        return RipExitFailed;
    }
    // A disc that cannot be read is no argument error: the same command may work on another disc.
    if (!report.Error.isEmpty()) {
        err << QStringLiteral("velmora-ripper: ") << DisplayPathsIn(report.Error) << Qt::endl;
        return RipExitFailed;
    }
    for (const QString &warning : report.Warnings)
        err << QStringLiteral("warning: ") << DisplayPathsIn(warning) << Qt::endl;
    // The disc's info is stored on the session for the batch to use.
    app.DVDInfo = report.Info;
    if (titles.isEmpty()) {
        err << QStringLiteral("velmora-ripper: '%1' holds no DVD-Video titles").arg(DisplayPath(args.Folder))
            << Qt::endl;
        return RipExitFailed;
    }
    QList<TBatchItem> items;
    if (!SelectRipItems(titles, args.Items, items, error)) {
        // A title the disc cannot give is the disc's fault, not the arguments'.
        if (error.contains(QLatin1String("cannot be read")) || error.contains(QLatin1String("can be read"))) {
            err << QStringLiteral("velmora-ripper: ") << error << Qt::endl;
            return RipExitFailed;
        }
        return argumentError(error);
    }
    // Splitting comes before the stream choices, so every part it creates gets the chosen tracks,
    // angle, picture and crop.
    if (!SplitRipItems(titles, args.Split, items, error) || !ChooseRipStreams(args, items, error))
        return argumentError(error);

    const TProfile profile = ReadProfile(profilePath);
    // The output extension comes from the profile and is kept both on the session and in the
    // request.
    app.OutputExtension = OutputExtension(profile);

    // Starts from the session's defaults; the lines below override what the arguments or
    // preferences decide.
    request = DefaultBatchRequest(app);
    request.Items = items;
    request.OutputFolder = args.OutputDir;
    request.ProfilePath = profilePath;
    request.GridText = ProfileOwnValues(profile);
    request.OutputExtension = app.OutputExtension;
    // An explicit work folder only gains a trailing separator; the preference path is handled by
    // PreferredWorkDir.
    request.WorkDir = args.WorkDir.isEmpty() ? PreferredWorkDir(preferences, app.ProgramDir)
                                             : AddTrailingBackslash(args.WorkDir);
    request.Overwrite = args.HasOverwrite ? args.Overwrite : PreferredOverwriteMode(preferences);
    request.Road = args.HasRoad ? args.Road : PreferredRoad(preferences);
    request.NameTemplate = args.HasName ? args.NameTemplate : PreferredNameTemplate(preferences);
    request.FirstEpisode = args.FirstEpisode > 0 ? args.FirstEpisode : PreferredFirstEpisode(preferences);

    return -1;
}

int RunRipCommand(TSession &session, const QStringList &arguments, QTextStream &out, QTextStream &err,
                  TTerminalBatchView::TLineReader answers)
{
    TRipArguments args;
    QString error;
    // A parse error prints the usage text after the message and gives RipExitUsage.
    if (!ParseRipArguments(arguments, args, error)) {
        err << QStringLiteral("velmora-ripper: ") << error << Qt::endl << RipUsage() << Qt::flush;
        return RipExitUsage;
    }
    TBatchRequest request;
    QString profileName;
    const int refused = PrepareRipRequest(session, args, err, request, profileName);
    if (refused >= 0)
        return refused;
    const QList<TBatchItem> &items = request.Items;
    // PrepareRipRequest changed only its copy, so the absolute paths are worked out again for the
    // summary line.
    args.Folder = DiscFolderOf(AbsolutePath(args.Folder));
    args.OutputDir = AbsolutePath(args.OutputDir);

    err << QStringLiteral("Converting %1 item(s) of %2 with the profile '%3' into %4 (existing files: %5)")
               .arg(items.size())
               .arg(args.Folder, profileName, args.OutputDir, OverwriteWord(request.Overwrite))
        << Qt::endl;
    if (request.Road == TRoad::Direct)
        err << QStringLiteral("Direct road: FFmpeg only, one encode from the disc") << Qt::endl;

    // Ctrl-C at the overwrite question interrupts the read; it cancels the
    // run rather than answering No.
    TBatchDriver *running = nullptr;
    const TTerminalBatchView::TLineReader reader = answers ? std::move(answers) : ReadStandardInputLine;
    // An unanswered read after a stop signal stops the driver, so Ctrl-C at the question cancels
    // the run. A plain end of input only answers No.
    TTerminalBatchView view(err, [&running, reader](QString &line) {
        const bool answered = reader(line);
        if (!answered && g_stopSignalled && running)
            running->Stop();
        return answered;
    });
    TNoPowerControl power;
    TBatchDriver driver(view, power);
    // The view must exist before the driver, so the reader reaches the driver through this
    // pointer, which is set afterwards.
    running = &driver;
    const int count = items.size();
    // Each started item updates the view with its position among all the items; the connection's
    // context is the driver, so it ends with the driver.
    QObject::connect(&driver, &TBatchDriver::itemStarted, &driver,
                     [&](int index, const QString &path) { view.SetItem(index, count, path); });

    // JSON mode must be set before the run begins so that the first item event is already JSON.
    if (args.Json)
        view.SetJson(&out);
    bool started = false;
    const TBatchSummary summary = RunBatchToEnd(driver, request, started);
    // Called even when the batch never started, in which case it reports the default summary.
    view.JsonEnd(summary);
    if (!started)
        return RipExitUsage; // the refusal has been printed (e.g. a profile that cannot be resolved)

    // Launch failures and cancellations get a line of their own; failed and completed batches are
    // covered by the counts that follow.
    switch (summary.Outcome) {
    case TBatchOutcome::LaunchFailed:
        err << QStringLiteral("velmora-ripper: the first-stage tool '%1' could not be started")
                   .arg(request.FirstStageTool)
            << Qt::endl;
        break;
    case TBatchOutcome::Cancelled:
    case TBatchOutcome::Aborted:
        err << QStringLiteral("velmora-ripper: cancelled") << Qt::endl;
        break;
    case TBatchOutcome::Failed:
    case TBatchOutcome::Completed:
        break;
    }
    err << QStringLiteral("%1 converted, %2 skipped, %3 failed")
               .arg(summary.Converted)
               .arg(summary.Skipped)
               .arg(summary.Failures.size())
        << Qt::endl;
    PrintJobFailures(summary, err);
    // The list of output files goes to standard output only in text mode; in JSON mode the end
    // event carries each job's output.
    if (!args.Json)
        for (const QString &file : summary.OutputFiles)
            out << file << Qt::endl;
    return RipExitStatus(summary);
}
