// The direct road: what the reader reads and where ffmpeg cuts, the
// arguments for the chosen streams, the progress lines, and the batch on a
// real test disc with the real reader and ffmpeg when things go wrong: Stop,
// a failing ffmpeg, a disc that cannot be read to the item's end.

#include "base/Helpers.h"
#include "core/conversion/BatchDriver.h"
#include "core/conversion/DirectRoad.h"
#include "core/conversion/DirectStreams.h"
#include "core/dvd/LoadDvdTitles.h"
#include "core/profiles/ProfileFormat.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <ostream>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString kProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
const QString kFilm = QStringLiteral(VELMORA_FIXTURE_DIR "/film_pal_169");

// A title of six 2-second chapters, 12.04 s in all, as the disc's cells give them.
TaskItem SixChapterTitle()
{
    TaskItem t;
    t.IsTitle = true;
    t.Number = 1;
    // Chapters start every 2 s, and the title runs to ExactLength, so chapter 6 spans 10 to 12.04
    // s. That is why its read length is 2.04 and its chapter mark ends at 12040 ms.
    t.ChapterStartSeconds = {0, 2, 4, 6, 8, 10};
    t.ExactLength = 12.04;
    t.DiscStartText = t.TrimStartText = "00:00:00";
    t.DiscEndText = t.TrimEndText = "00:00:12";
    t.AudioTracks = {"English AC3 6ch", "French AC3 2ch"};
    t.AudioLanguages = {"en", "fr"};
    // Stream ids line up index by index with AudioTracks, so choosing audio index 1 maps 0x81 and
    // names the track French.
    t.AudioStreamIds = {0x80, 0x81};
    t.Subtitles = {"None", "English"};
    // Subtitle index 0 is "None", with id -1. Index 1 is English and maps to 0x20.
    t.SubtitleStreamIds = {-1, 0x20};
    t.PictureSize = "720x576";
    t.AngleCount = 1;
    // DvdPaletteText gives text only for a palette of 16 entries (see the one-entry case below).
    // Index 1 is the only entry that differs, and it is the one the palette test checks.
    for (int k = 0; k < 16; ++k)
        t.SubtitlePalette.append(k == 1 ? 0xd29210 : 0x108080); // yellow, then black
    return t;
}

// Builds chapter `number` of the six-chapter title as the span from 2(number-1) to 2·number
// seconds. For example, 3 gives 00:00:04 to 00:00:06. The title argument is not read.
TaskItem ChapterOf(const TaskItem &title, int number)
{
    TaskItem c;
    c.Number = number;
    c.DiscStartText = c.TrimStartText =
        QStringLiteral("00:00:%1").arg(2 * (number - 1), 2, 10, QLatin1Char('0'));
    c.DiscEndText = c.TrimEndText = QStringLiteral("00:00:%1").arg(2 * number, 2, 10, QLatin1Char('0'));
    (void)title;
    return c;
}

} // namespace

TEST(DirectRead, ChapterAndCutOfEachItem)
{
    const TaskItem title = SixChapterTitle();
    // A copy of the whole title trimmed to 5–7 s. It keeps the chapter starts, so the plan must
    // find which chapters the trim falls in.
    TaskItem trimmed = title;
    trimmed.TrimStartText = "00:00:05";
    trimmed.TrimEndText = "00:00:07";
    TaskItem trimmedChapter = ChapterOf(title, 6);
    // The trim starts 0.5 s into chapter 6, which begins at 10 s.
    trimmedChapter.TrimStartText = "00:00:10.5";
    trimmedChapter.TrimEndText = "00:00:11.5";
    // first and last are the chapters the reader reads, with last 0 meaning to the title's end.
    // cut is the number of seconds from the first chapter's start to where ffmpeg begins. length
    // is how long the output lasts.
    const struct
    {
        const char *name;
        TaskItem item;
        int first, last;
        double cut, length;
        bool whole;
    } cases[] = {
        // A title read whole, to its end; its chapter marks go along.
        {"whole title", title, 1, 0, 0, 12.04, true},
        // A chapter, and the one after it for the sound that trails its pictures.
        {"chapter 3", ChapterOf(title, 3), 3, 4, 0, 2, false},
        {"chapter 1", ChapterOf(title, 1), 1, 2, 0, 2, false},
        // The last chapters read to the title's end.
        {"chapter 5", ChapterOf(title, 5), 5, 0, 0, 2, false},
        {"chapter 6", ChapterOf(title, 6), 6, 0, 0, 2.04, false},
        // A trim from inside chapter 3 into chapter 4 starts at chapter 3 and cuts 1 s into it.
        {"trimmed title", trimmed, 3, 5, 1, 2, false},
        {"trimmed chapter", trimmedChapter, 6, 0, 0.5, 1, false},
    };
    // For the trimmed title: 5 s lies in chapter 3 (4–6 s), so the cut is 5 − 4 = 1. The end at 7
    // s lies in chapter 4, so the reader goes one chapter further, to 5.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TItemSpan span;
        // The span must plan successfully before the read is derived from it. A failure stops only
        // this case's checks, and SCOPED_TRACE names the case.
        ASSERT_TRUE(PlanItemSpan(c.item, title, span, 25));
        const TDirectRead read = PlanDirectRead(c.item, title, span);
        EXPECT_EQ(read.FirstChapter, c.first);
        EXPECT_EQ(read.LastChapter, c.last);
        EXPECT_NEAR(read.CutOffset, c.cut, 1e-9);
        EXPECT_NEAR(read.Length, c.length, 1e-9);
        EXPECT_EQ(read.WholeTitle, c.whole);
    }
}

// The reader's arguments are the flag, the VIDEO_TS path, the title number, the first and last
// chapters, and finally the angle.
TEST(DirectRead, ReaderFollowsTheChosenAngle)
{
    TaskItem title = SixChapterTitle();
    title.AngleCount = 3;
    TaskItem chapter = ChapterOf(title, 2);
    chapter.AngleIndex = 2;
    TDirectRead read;
    read.FirstChapter = 2;
    read.LastChapter = 3;
    // The path is passed as one argument, space and trailing slash included. AngleIndex 2 becomes
    // angle "3", the zero-based index plus one.
    EXPECT_EQ(BuildReaderArguments("/discs/My Film/VIDEO_TS/", chapter, title, read),
              QStringList({"--read-title", "/discs/My Film/VIDEO_TS/", "1", "2", "3", "3"}));
    chapter.AngleIndex = 7; // past the title's angles: the last one
    // Only the last argument, the angle, is checked here. An index beyond AngleCount is held to
    // the title's last angle.
    EXPECT_EQ(BuildReaderArguments("d", chapter, title, read).last(), "3");
}

TEST(DirectArguments, PaletteAndChapterMarks)
{
    // Sixteen comma-separated hex colours, one for each palette entry, in palette order.
    const QString palette = DvdPaletteText(SixChapterTitle().SubtitlePalette);
    const QStringList colours = palette.split(',');
    ASSERT_EQ(colours.size(), 16);
    EXPECT_EQ(colours[0], "000000"); // studio black
    // The disc's yellow: red and green high, blue low.
    const int rgb = colours[1].toInt(nullptr, 16);
    EXPECT_GT(rgb >> 16, 230);
    EXPECT_GT((rgb >> 8) & 0xff, 230);
    EXPECT_LT(rgb & 0xff, 30);
    EXPECT_EQ(DvdPaletteText({0xd29210}), QString()); // not a whole palette

    // ffmetadata text with a millisecond timebase. Each chapter ends where the next starts, and
    // the last ends at ExactLength (12.04 s gives END=12040). Titles are numbered with two digits.
    const QString marks = ChapterMetadata(SixChapterTitle());
    EXPECT_TRUE(
        marks.startsWith(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=2000\ntitle=Chapter 01\n"));
    EXPECT_TRUE(marks.endsWith("[CHAPTER]\nTIMEBASE=1/1000\nSTART=10000\nEND=12040\ntitle=Chapter 06\n"));
    // An item with no chapter starts produces no metadata at all.
    EXPECT_EQ(ChapterMetadata(TaskItem()), QString());
}

TEST(DirectArguments, StreamsCutAndProfile)
{
    const TaskItem title = SixChapterTitle();
    TaskItem item = ChapterOf(title, 3);
    // Audio index 1 is the French track: stream 0x81, tagged with the ISO 639-2 code "fre".
    item.AudioIndex = 1;
    TDirectRead read;
    read.FirstChapter = 3;
    // The cut and length appear as -ss 0.500 -t 1.500, with three decimals. They are placed after
    // the input, so ffmpeg cuts exactly rather than seeking the input.
    read.CutOffset = 0.5;
    read.Length = 1.5;
    TDirectArguments options;
    // The leading space is part of the case: the profile's switches are split into separate
    // arguments, so it yields no empty argument.
    options.ConverterOptions = " -vcodec libx264 -vf yadif -acodec aac";
    // The arguments are a list, not a shell line, so the output path stays last and whole, its
    // quotes unescaped.
    options.OutputPath = "/out/My \"Film\".mp4";
    options.OutputExtension = ".mp4";
    options.DisplayAspect = "16:9";

    const auto text = [](const TArgumentList &r) { return r.Arguments.join(' '); };
    // No subtitle: the picture and the chosen sound by stream id, the cut
    // after the input (exact), the aspect, progress, and a path with a quote.
    TArgumentList plain = BuildDirectArguments(item, title, read, options);
    ASSERT_TRUE(plain.Ok()) << plain.Error.toStdString();
    EXPECT_TRUE(
        text(plain).contains("-f mpeg -i pipe:0 -map 0:v:0 -map 0:i:0x81 -vcodec libx264 -vf yadif "
                             "-acodec aac -metadata:s:a:0 language=fre -metadata:s:a:0 title=French "
                             "-disposition:a:0 default -aspect 16:9 -ss 0.500 -t 1.500 -map_chapters -1 "
                             "-progress pipe:1 -stats_period 0.25"))
        << text(plain).toStdString();
    EXPECT_EQ(plain.Arguments.last(), "/out/My \"Film\".mp4");
    EXPECT_FALSE(text(plain).contains("-palette"));

    // A subtitle in MP4 is burned in with the disc's colours; the profile's
    // own picture filter follows it in the one filter graph.
    item.SubtitleIndex = 1;
    // The palette is an input option, so it comes before -i. The profile's -vf yadif moves into
    // the filter graph after the overlay, and no separate -vf remains.
    const TArgumentList burned = BuildDirectArguments(item, title, read, options);
    ASSERT_TRUE(burned.Ok());
    const QString palette = DvdPaletteText(title.SubtitlePalette);
    EXPECT_TRUE(text(burned).contains("-palette " + palette +
                                      " -f mpeg -i pipe:0 -filter_complex "
                                      "[0:v:0][0:i:0x20]overlay,yadif[picture] -map [picture] -map 0:i:0x81 "
                                      "-vcodec libx264 -acodec aac"))
        << text(burned).toStdString();
    EXPECT_FALSE(burned.Arguments.contains("-vf"));

    // In Matroska it stays a stream of its own and carries the colours.
    options.OutputExtension = ".mkv";
    // In Matroska the chapter file becomes a second input read as ffmetadata. -map_chapters 1 then
    // takes the marks from that input.
    options.ChapterFile = "/work/marks.txt";
    const TArgumentList soft = BuildDirectArguments(item, title, read, options);
    // A kept subtitle is mapped as its own stream and encoded as dvdsub at the title's picture
    // size, with the palette following. The profile's -vf stays a plain -vf here.
    EXPECT_TRUE(
        text(soft).contains("-i pipe:0 -f ffmetadata -i /work/marks.txt -map 0:v:0 -map 0:i:0x81 -map "
                            "0:i:0x20 -c:s dvdsub -s:s 720x576 -palette " +
                            palette + " -vcodec libx264 -vf yadif"))
        << text(soft).toStdString();
    EXPECT_TRUE(text(soft).contains("-map_chapters 1"));

    // What the profile switches off is not asked for.
    options.Effects.AudioDisabled = true;
    options.Effects.VideoDisabled = true;
    // With both sound and picture switched off, not a single stream is mapped.
    const TArgumentList neither = BuildDirectArguments(item, title, read, options);
    EXPECT_FALSE(neither.Arguments.contains("-map")) << text(neither).toStdString();

    // The picture's own filters: the scan first, the crop after a burned-in
    // subtitle (laid on the whole frame), the profile's own last; with no
    // subtitle in one -vf chain, never two (ffmpeg would keep only the last).
    options.Effects = TProfileEffects();
    options.OutputExtension = ".mp4";
    options.ChapterFile.clear();
    options.Picture.ScanFilter = "bwdif=mode=send_field:parity=tff:deint=all";
    options.Picture.CropFilter = "crop=720:428:0:74";
    item.SubtitleIndex = 0;
    const TArgumentList filtered = BuildDirectArguments(item, title, read, options);
    // Without a subtitle, the scan, the crop and the profile's filter are joined with commas into
    // one -vf, scan first.
    EXPECT_TRUE(text(filtered).contains("-map 0:v:0 -vf bwdif=mode=send_field:parity=tff:deint=all,"
                                        "crop=720:428:0:74,yadif -map 0:i:0x81 -vcodec libx264 -acodec aac"))
        << text(filtered).toStdString();
    EXPECT_EQ(filtered.Arguments.count("-vf"), 1);
    item.SubtitleIndex = 1;
    const TArgumentList filteredBurn = BuildDirectArguments(item, title, read, options);
    // With a burned subtitle, the scan runs on the picture alone as [scan]. Crop and the profile's
    // filter come after the overlay, so the subtitle is placed on the uncropped frame.
    EXPECT_TRUE(text(filteredBurn)
                    .contains("-filter_complex [0:v:0]bwdif=mode=send_field:parity=tff:deint=all"
                              "[scan];[scan][0:i:0x20]overlay,crop=720:428:0:74,yadif[picture]"))
        << text(filteredBurn).toStdString();
    // Picture filters are cleared so the error cases below see none.
    options.Picture = TPictureFilters();

    // A track or subtitle the disc's stream cannot be told for is an error, not another track.
    TaskItem unknown = title;
    // The item still chooses audio index 1 and subtitle index 1. An id of -1 at the chosen index
    // gives an error that names the track by its AudioTracks text.
    unknown.AudioStreamIds = {0x80, -1};
    options.Effects = TProfileEffects();
    EXPECT_EQ(BuildDirectArguments(item, unknown, read, options).Error,
              "the audio track French AC3 2ch cannot be found in the disc's stream");
    unknown = title;
    unknown.SubtitleStreamIds = {-1, -1};
    EXPECT_EQ(BuildDirectArguments(item, unknown, read, options).Error,
              "the subtitle English cannot be found in the disc's stream");
}

// A disc draws its subtitles on its standard's full picture: on a smaller
// title picture they are scaled to it, not laid over it and cut off.
TEST(DirectArguments, SubtitleCanvasOfASmallerPicture)
{
    // The subtitle is chosen, and each case changes only the title's picture size and the output
    // extension.
    TaskItem title = SixChapterTitle();
    TaskItem item = ChapterOf(title, 1);
    item.SubtitleIndex = 1;
    TDirectRead read;
    read.FirstChapter = 1;
    read.Length = 2;
    TDirectArguments options;
    options.ConverterOptions = "-vcodec libx264";
    options.OutputExtension = ".mp4";
    const struct
    {
        const char *size;
        const char *extension;
        const char *expected; // in the arguments
        const char *absent;
    } cases[] = {
        {"352x576", ".mp4",
         "-canvas_size 720x576 -f mpeg -i pipe:0 -filter_complex "
         "[0:i:0x20]scale=352:576[subtitle];[0:v:0][subtitle]overlay[picture]",
         nullptr},
        {"352x240", ".mp4", "-canvas_size 720x480 ", nullptr},
        {"704x480", ".mp4", "[0:i:0x20]scale=704:480[subtitle];", nullptr},
        {"720x576", ".mp4", "-filter_complex [0:v:0][0:i:0x20]overlay[picture]", "-canvas_size"},
        {"352x576", ".mkv", "-canvas_size 720x576 -f mpeg -i pipe:0 ", "-filter_complex"},
        {"352x576", ".mkv", "-c:s dvdsub -s:s 720x576 -palette", nullptr},
        {"???", ".mkv", "-c:s copy", "-canvas_size"},
    };
    for (const auto &c : cases) {
        title.PictureSize = c.size;
        options.OutputExtension = c.extension;
        const QString text = BuildDirectArguments(item, title, read, options).Arguments.join(' ');
        EXPECT_TRUE(text.contains(c.expected)) << c.size << c.extension << ": " << text.toStdString();
        // Cases with no absent text skip the second check.
        if (c.absent) {
            EXPECT_FALSE(text.contains(c.absent)) << c.size << c.extension << ": " << text.toStdString();
        }
    }
}

namespace {

// A title as the disc of many tracks has it: AC-3 5.1, AC-3 stereo, MPEG
// audio marked as commentary, LPCM; two subtitles.
TaskItem ManyTrackTitle()
{
    // Built on the six-chapter title, so it keeps that title's chapters, palette and picture size.
    TaskItem t = SixChapterTitle();
    t.AudioTracks = {"English AC3 6ch", "French AC3 2ch", "English MPEG1 2ch", "Deutsch LPCM 2ch"};
    t.AudioLanguages = {"en", "fr", "en", "de"};
    t.AudioFormats = {"AC3", "AC3", "MPEG1", "LPCM"};
    t.AudioChannels = {6, 2, 2, 2};
    t.AudioKinds = {"", "", "commentary", ""};
    t.AudioStreamIds = {0x80, 0x81, 0x1c2, 0xa3};
    t.Subtitles = {"None", "English", "French"};
    // Subtitle language codes line up with Subtitles; "None" has an empty code.
    t.SubtitleLanguageCodes = {"", "en", "fr"};
    t.SubtitleStreamIds = {-1, 0x20, 0x21};
    return t;
}

QString Plan(const TaskItem &item, const TaskItem &title, const QString &switchText, const QString &extension,
             QString *left = nullptr)
{
    // PlanStreams may take switches out of the list it is given. `left` reports what stays in the
    // profile's switches, so the tests can see which ones were absorbed.
    QStringList switches = SplitArguments(switchText);
    const TStreamPlan plan = PlanStreams(item, title, switches, extension, false, false);
    if (left)
        *left = switches.join(' ');
    // A refusal is returned in place of arguments, so each case compares one string either way.
    if (!plan.Error.isEmpty())
        return plan.Error;
    // The palette is passed as the literal "P", so the expected text reads "-palette P". Mapping
    // arguments come before per-stream options.
    QStringList a = StreamMapArguments(plan, "P", title.PictureSize) + StreamOptionArguments(plan);
    if (plan.BurnedSubtitleId >= 0)
        a << QStringLiteral("burn 0x%1").arg(plan.BurnedSubtitleId, 0, 16);
    return a.join(' ');
}

} // namespace

TEST(DirectStreams, LanguagesAndTitles)
{
    const struct
    {
        const char *code, *iso;
    } codes[] = {{"en", "eng"}, {"fr", "fre"}, {"de", "ger"}, {"zh", "chi"}, {"ja", "jpn"},
                 {"NL", "dut"}, {"??", "und"}, {"", "und"},   {"e", "und"},  {"\xff\xff", "und"}};
    for (const auto &c : codes)
        EXPECT_EQ(Iso639Part2Code(QString::fromLatin1(c.code)), QLatin1String(c.iso)) << c.code;

    const TaskItem title = ManyTrackTitle();
    // An empty name gives just the title label. A name is trimmed, and for a chapter both the
    // title and the chapter number are appended, each with two digits.
    EXPECT_EQ(OutputTitle("", title, title), "Title 01");
    EXPECT_EQ(OutputTitle(" MY_FILM ", ChapterOf(title, 3), title), "MY_FILM - Title 01, Chapter 03");
}

// Which streams an item keeps and what each becomes, for the choices a user makes.
TEST(DirectStreams, TracksCodecsAndRefusals)
{
    const TaskItem title = ManyTrackTitle();
    TaskItem one = title;
    one.AudioIndex = 1;
    TaskItem list = title;
    // The plan keeps 0 then 2, in disc order, each once, and drops 9, as the expected -map
    // 0:i:0x80 -map 0:i:0x1c2 shows.
    list.AudioChoices = {2, 0, 2, 9}; // out of order, twice, and past the end
    TaskItem all = title;
    all.AudioChoices = {0, 1, 2, 3};
    all.SubtitleChoices = {1, 2};
    TaskItem subtitle = title;
    subtitle.SubtitleIndex = 2;
    // The first output audio stream is marked default.
    const QString meta0 =
        "-metadata:s:a:0 language=eng -metadata:s:a:0 title=English -disposition:a:0 default";
    // A track of kind "commentary" gets "(commentary)" in its title and the comment disposition
    // instead of default.
    const QString comment1 =
        "-metadata:s:a:1 language=eng -metadata:s:a:1 title=English (commentary) -disposition:a:1 comment";
    // The expected text is the plan's arguments or its refusal. left is what remains of the
    // switches: the volume filter is moved onto each stream (after the 6-channel downmix), and
    // with copy the bitrate, channel, rate and filter switches are dropped.
    const struct
    {
        const char *name;
        TaskItem item;
        QString switches, extension, expected, left;
    } cases[] = {
        {"one track, as always", one, "-acodec aac -ac 2", ".mp4",
         "-map 0:i:0x81 -metadata:s:a:0 language=fre -metadata:s:a:0 title=French -disposition:a:0 default",
         "-acodec aac -ac 2"},
        {"a list in disc order; the 5.1 mixed down, the volume after it", list,
         "-acodec aac -ac 2 -af volume=6dB", ".mp4",
         "-map 0:i:0x80 -map 0:i:0x1c2 -filter:a:0 " + DownmixFilter(2) + ",volume=6dB " + meta0 +
             " -filter:a:1 volume=6dB " + comment1,
         "-acodec aac -ac 2"},
        {"all copied into Matroska: LPCM as FLAC; the copy drops what it cannot honour", all,
         "-acodec copy -b:a 160k -ac 2 -ar 48000 -af volume=6dB", ".mkv",
         "-map 0:i:0x80 -map 0:i:0x81 -map 0:i:0x1c2 -map 0:i:0xa3 -map 0:i:0x20 -map 0:i:0x21 -c:s dvdsub "
         "-s:s "
         "720x576 -palette P -c:a:0 copy " +
             meta0 +
             " -c:a:1 copy -metadata:s:a:1 language=fre -metadata:s:a:1 title=French -disposition:a:1 0 "
             "-c:a:2 copy "
             "-metadata:s:a:2 language=eng -metadata:s:a:2 title=English (commentary) -disposition:a:2 "
             "comment "
             "-c:a:3 flac -metadata:s:a:3 language=ger -metadata:s:a:3 title=Deutsch -disposition:a:3 0 "
             "-metadata:s:s:0 language=eng -metadata:s:s:0 title=English -disposition:s:0 default "
             "-metadata:s:s:1 language=fre -metadata:s:s:1 title=French -disposition:s:1 0",
         "-acodec copy"},
        {"the copied picture keeps every track, no subtitle shown unasked", title,
         "-vcodec copy -acodec copy", ".mkv", "", "-vcodec copy -acodec copy"},
        {"one subtitle in MP4 is burned in", subtitle, "", ".mp4", "-map 0:i:0x80 " + meta0 + " burn 0x21",
         ""},
        {"several subtitles in MP4 are refused", all, "-acodec aac", ".mp4",
         "MP4 files cannot carry subtitle tracks, and only one subtitle can be burned into the picture; "
         "choose "
         "one subtitle, or a Matroska (.mkv) profile to keep them all",
         "-acodec aac"},
        {"a subtitle cannot be burned into a copied picture", subtitle, "-vcodec copy", ".mp4",
         "the picture is copied as it is on the disc, so the subtitle French cannot be burned into it; a "
         "Matroska (.mkv) profile keeps it as a track",
         "-vcodec copy"},
        {"a container that cannot carry the disc's sound", one, "-acodec copy", ".webm",
         "WEBM files cannot carry the audio track French AC3 2ch as it is on the disc; choose a profile that "
         "encodes the sound",
         "-acodec copy"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString left;
        const QString got = Plan(c.item, title, c.switches, c.extension, &left);
        // An empty expected text marks the copied-picture case. It is checked by count instead:
        // four audio and two subtitle maps, LPCM as FLAC, and the first subtitle not marked
        // default.
        if (c.expected.isEmpty()) { // every track: four sounds, two subtitles, none shown first
            EXPECT_EQ(got.count("-map "), 6) << got.toStdString();
            EXPECT_TRUE(got.contains("-c:a:3 flac")) << got.toStdString();
            EXPECT_TRUE(got.contains("-disposition:s:0 0")) << got.toStdString();
        } else {
            EXPECT_EQ(got, c.expected);
        }
        // left is compared in every case, refusals included, so a refusal must not consume the
        // switches.
        EXPECT_EQ(left, c.left);
    }

    // Which items leave the two-stage road, and why.
    EXPECT_EQ(DirectRoadReason(one, title, {"-acodec", "aac"}), QString());
    EXPECT_EQ(DirectRoadReason(list, title, {"-acodec", "aac"}), "several audio tracks are chosen");
    EXPECT_EQ(DirectRoadReason(one, title, {"-acodec", "copy"}),
              "the profile copies the sound as it is on the disc");
    EXPECT_EQ(DirectRoadReason(one, title, {"-vcodec", "copy"}),
              "the profile copies the picture as it is on the disc");
    TaskItem subtitles = title;
    subtitles.SubtitleChoices = {2, 1};
    EXPECT_EQ(DirectRoadReason(subtitles, title, {}), "several subtitles are chosen");
}

TEST(DirectProgress, OutTimeLinesAndFigures)
{
    const struct
    {
        QByteArray chunk;
        double seconds;
    } cases[] = {
        {"frame=25\nout_time_us=1000000\nout_time_ms=1000000\nprogress=continue\n", 1.0},
        {"out_time_us=1000000\nframe=50\nout_time_us=2040000\nprogress=end\n", 2.04},
        {"out_time_us=1500000\nout_time_us=25", 1.5}, // the second line is not whole yet
        {"out_time_us=N/A\n", NoPosition},
        {"frame=3 fps=0.0 time=00:00:01.00\r", NoPosition},
    };
    // Only whole out_time_us lines in microseconds count, and the last one wins: 2040000 gives
    // 2.04. A trailing partial line, N/A, or a stats line without the key gives NoPosition.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ParseProgressTime(c.chunk), c.seconds) << c.chunk.constData();

    // One second into a 4 s item at 25 fps gives 25%, and frame text 25 of 4·25 = 100. The total
    // adds twice the position to DoneSeconds.
    TStageContext context;
    context.ItemSeconds = 4;
    context.FrameRate = 25;
    context.TotalSeconds = 16; // two items of 4 s, counted twice as on the two-stage road
    context.DoneSeconds = 8;
    const TProgressFigures f = DirectFigures(1, context);
    EXPECT_EQ(f.CurrentPercent, 25);
    EXPECT_EQ(f.FrameText, "25 / 100");
    EXPECT_EQ(f.TotalPercent, 62); // (8 + 2) / 16 = 62.5, rounded half to even
}

TEST(DirectRoadName, ParsedAsTheCommandLineAndPreferencesSpellIt)
{
    TRoad road = TRoad::TwoStage;
    // Surrounding spaces and capital letters are accepted.
    EXPECT_TRUE(ParseRoad(" Direct ", road));
    EXPECT_EQ(road, TRoad::Direct);
    EXPECT_TRUE(ParseRoad(RoadName(TRoad::TwoStage), road));
    EXPECT_EQ(road, TRoad::TwoStage);
    // An unknown name is refused.
    EXPECT_FALSE(ParseRoad("fast", road));
    EXPECT_EQ(RoadName(TRoad::Direct), "direct");
}

// ---------------------------------------------------------------- the batch, real tools

namespace {

// Collects every message and answers yes to every question, so a batch never waits for a user.
// Hints and progress go to hooks a test may set.
class QuietView : public TBatchView
{
public:
    QStringList messages;
    std::function<void(const TProgressFigures &)> onProgress;
    std::function<void(const QString &)> onHint;
    void ShowHint(const QString &hint) override
    {
        if (onHint)
            onHint(hint);
    }
    void ShowMessage(const QString &text, const QString &, TMessageKind) override { messages << text; }
    bool AskYesNo(const QString &, const QString &) override { return true; }
    void ShowProgress(const TProgressFigures &f) override
    {
        if (onProgress)
            onProgress(f);
    }
};

class NoPower : public TPowerControl
{
public:
    // Power-off is refused in every case.
    bool PowerOff() override { return false; }
};

class DirectBatch : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString out;
    QuietView view;
    NoPower power;
    // The driver is declared after view and power, so both are constructed before it takes them.
    TBatchDriver driver{view, power};
    TBatchSummary summary;
    bool finished = false;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build velmora-ripper first";
        out = dir.path() + "/out";
        QDir().mkpath(out);
        QDir().mkpath(dir.path() + "/work");
        // Connected before Start, so a batch that finishes during Start is still recorded.
        QObject::connect(&driver, &TBatchDriver::batchFinished, [this](const TBatchSummary &s) {
            summary = s;
            finished = true;
        });
    }

    // Builds a direct-road request for the first title of a real disc. A chapter of 0 means the
    // whole title, and n picks chapters[n-1]. With no titles an empty request is returned and the
    // EXPECT has already failed.
    TBatchRequest Request(const QString &disc, int chapter)
    {
        const QList<TTitleNode> titles = LoadDvdTitles(disc);
        EXPECT_FALSE(titles.isEmpty());
        TBatchRequest r;
        if (titles.isEmpty())
            return r;
        const TaskItem &title = titles[0].title;
        r.Items = {{chapter ? titles[0].chapters[chapter - 1] : title, title}};
        r.OutputFolder = out;
        r.ProfilePath = QStringLiteral(VELMORA_BIN_DIR "/Profiles/Any device - MP4 H.264 AAC.apf");
        r.GridText = ProfileOwnValues(ReadProfile(r.ProfilePath));
        r.OutputExtension = ".mp4";
        r.VideoTsPath = disc + "/VIDEO_TS/";
        r.FrameRate = 25;
        r.WorkDir = dir.path() + "/work";
        r.ProgramDir = dir.path();
        r.Road = TRoad::Direct;
        r.ReaderProgram = kProgram;
        r.FirstStageTool = "mencoder";
        r.SecondStageTool = "ffmpeg";
        r.ProbeTool = "ffprobe";
        r.Overwrite = TOverwriteMode::Overwrite;
        // Progress every 50 ms gives the tests several readings during a short encode.
        r.ProgressIntervalMs = 50;
        return r;
    }

    void Run(const TBatchRequest &r)
    {
        // Reset so that a finish from an earlier Run is not taken for this one.
        finished = false;
        ASSERT_TRUE(driver.Start(r)) << view.messages.join('\n').toStdString();
        QEventLoop loop;
        QObject::connect(&driver, &TBatchDriver::batchFinished, &loop, &QEventLoop::quit);
        // The loop ends on the batch's finish or after 300 s. The assertion below turns a timeout
        // into a failure.
        QTimer::singleShot(300000, &loop, &QEventLoop::quit);
        // A batch that already finished inside Start would never emit again, so the loop is
        // skipped.
        if (!finished)
            loop.exec();
        ASSERT_TRUE(finished);
    }

    // An older file of the item's name, which no failure may cost.
    void PutOldFile()
    {
        // Title01.mp4 is the name the whole first title converts to, so a failed conversion would
        // have to replace or remove it.
        QFile old(out + "/Title01.mp4");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older conversion");
    }
    void ExpectOnlyTheOldFile()
    {
        // Exactly one file, hidden ones included, so no partial output is left beside it. Its
        // content is unchanged, and the work folder is empty.
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"Title01.mp4"});
        QFile old(out + "/Title01.mp4");
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "an older conversion");
        EXPECT_EQ(QDir(dir.path() + "/work").entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

} // namespace

TEST_F(DirectBatch, ConvertsAndCounts)
{
    QList<int> current;
    // Every progress report's current percent is recorded, to check the bar moves during the
    // encode.
    view.onProgress = [&](const TProgressFigures &f) { current << f.CurrentPercent; };
    Run(Request(kFilm, 0));
    EXPECT_EQ(summary.Outcome, TBatchOutcome::Completed) << view.messages.join('\n').toStdString();
    EXPECT_EQ(summary.OutputFiles, QStringList{out + "/Title01.mp4"});
    // The current bar climbs through the one encode, not only at its end.
    EXPECT_TRUE(std::any_of(current.begin(), current.end(), [](int p) { return p > 10 && p < 90; }));
    EXPECT_EQ(QDir(dir.path() + "/work").entryList(QDir::Files | QDir::Hidden), QStringList())
        << "the chapter marks' file is gone";
}

TEST_F(DirectBatch, StopEndsReaderAndEncoderAndKeepsTheOldFile)
{
    PutOldFile();
    bool stopped = false;
    // Stop is called once, from inside a progress report, while the encode is between 5% and 60%.
    view.onProgress = [&](const TProgressFigures &f) {
        if (!stopped && f.CurrentPercent > 5 && f.CurrentPercent < 60) {
            stopped = true;
            driver.Stop();
        }
    };
    Run(Request(kFilm, 0));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(summary.Outcome, TBatchOutcome::Cancelled);
    EXPECT_EQ(view.messages, QStringList{"The conversion is canceled."});
    ExpectOnlyTheOldFile();
}

// Stop while the picture is being analysed, before the encode starts: the
// analysis's tools are ended and nothing is written.
TEST_F(DirectBatch, StopDuringThePictureAnalysis)
{
    PutOldFile();
    bool stopped = false;
    // Stop is called once, from the hint that opens the picture analysis, before any progress of
    // the encode.
    view.onHint = [&](const QString &hint) {
        if (!stopped && hint.startsWith("Analysing the picture")) {
            stopped = true;
            driver.Stop();
        }
    };
    Run(Request(kFilm, 0));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(summary.Outcome, TBatchOutcome::Cancelled);
    EXPECT_EQ(view.messages, QStringList{"The conversion is canceled."});
    ExpectOnlyTheOldFile();
}

TEST_F(DirectBatch, FailuresAreCleanAndNamed)
{
    // ffmpeg that fails: a stand-in that reads a little of the stream and gives up.
    const QString failing = dir.path() + "/failing_ffmpeg";
    {
        QFile script(failing);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script reads 100000 bytes of the stream, writes an error line, and exits with code
        // 1, so the failure comes after the reader has started writing.
        script.write("#!/bin/sh\nhead -c 100000 >/dev/null\necho 'pipe:0: Invalid data found' >&2\nexit 1\n");
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    // A disc whose VOB breaks off in the middle of the title.
    const QString damaged = dir.path() + "/damaged";
    QDir().mkpath(damaged + "/VIDEO_TS");
    for (const QString &name : QDir(kFilm + "/VIDEO_TS").entryList(QDir::Files)) {
        const QString from = kFilm + "/VIDEO_TS/" + name;
        const QString to = damaged + "/VIDEO_TS/" + name;
        if (name == "VTS_01_1.VOB") {
            QFile in(from), cut(to);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
            // Only the first half of the title's VOB is copied, while the other files are whole,
            // so the disc loads but cannot be read to the title's end.
            cut.write(in.read(in.size() / 2));
        } else {
            ASSERT_TRUE(QFile::copy(from, to));
        }
    }
    const struct
    {
        const char *name;
        QString disc;
        QString ffmpeg;
        QString reason;
    } cases[] = {
        {"ffmpeg fails", kFilm, failing, "Title01.mp4: the conversion exited with code 1"},
        {"the disc breaks off", damaged, "ffmpeg",
         "Title01.mp4: the conversion could not read the whole item: the disc could be read no further "
         "than "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the old file and an empty message list, so exactly one
        // message must name the failure.
        PutOldFile();
        view.messages.clear();
        TBatchRequest r = Request(c.disc, 0);
        r.SecondStageTool = c.ffmpeg;
        Run(r);
        EXPECT_EQ(summary.Outcome, TBatchOutcome::Failed);
        ASSERT_EQ(view.messages.size(), 1);
        EXPECT_TRUE(view.messages[0].contains(c.reason)) << view.messages[0].toStdString();
        ExpectOnlyTheOldFile();
    }
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The application object is created after gtest has taken its own flags, and it must exist for
    // Run's event loop and the driver's processes.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
