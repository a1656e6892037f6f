// The command lines of both tools: the worked example piece by piece, the
// profile's resolution and its errors, quoting and the argument split.

#include "core/conversion/CommandLines.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace {

// Builds one profile row. readOnly defaults to false; the tests pass true where the row's own
// Value, not its grid row, must supply the switch's value, as Bitrate gives "1150" although its
// grid row reads "1150 kbps".
TProfileParameter Param(const QString &name, int sort, const QString &cmd, bool list, const QString &caption,
                        const QString &value, bool readOnly = false)
{
    TProfileParameter p;
    p.Name = name;
    p.Sort = sort;
    p.Cmd = cmd;
    p.List = list;
    p.Caption = caption;
    p.Value = value;
    p.ReadOnly = readOnly;
    return p;
}

// The profile of the worked example: an editable size row, a list aspect, a
// read-only bit rate and a list sample rate, plus a row without a switch.
TProfile ExampleProfile()
{
    TProfile p;
    p.Parameters = {
        Param("Frame Size", 1, "-s", false, "352x288", ""),
        Param("Aspect", 1, "-aspect", true, "4:3,16:9,", "4:3,16:9,"),
        Param("Bitrate", 1, "-b", false, "1150 kbps", "1150", true),
        Param("Note", 3, "", false, "free text", ""),
        Param("Sample Rate", 2, "-ar", true, "44100 Hz,48000 Hz,", "44100,48000,"),
    };
    return p;
}

struct Grids
{
    // Rows are keyed by (Sort, parameter name), the pair a TGridLookup is asked for. The Sample
    // Rate text "44100 hz" differs in case from the caption "44100 Hz", yet the converter still
    // writes 44100, so the choice match is expected to ignore case.
    QMap<QPair<int, QString>, QString> rows{
        {{1, "Frame Size"}, "352x288"},
        {{1, "Aspect"}, "4:3"},
        {{1, "Bitrate"}, "1150 kbps"},
        {{2, "Sample Rate"}, "44100 hz"},
    };
    TGridLookup Lookup() const
    {
        // The lambda captures this, so the Grids object must outlive every use of the returned
        // lookup. A key that is not in the map gives an empty QString.
        return [this](int sort, const QString &name) { return rows.value({sort, name}); };
    }
};

TaskItem ExampleTitle()
{
    TaskItem t;
    t.IsTitle = true;
    t.Number = 1;
    t.AspectRatio = "16:9";
    t.AudioLanguages = {"en", "fr"};
    t.TrimStartText = "00:00:00";
    t.TrimEndText = "00:10:30";
    return t;
}

// Chapter 2 trimmed from 00:05:12 to 00:10:30, that is from 312 s to 630 s. AudioLanguageIndex 0
// picks "en" from its title's list.
TaskItem ExampleChapter()
{
    TaskItem c;
    c.Number = 2;
    c.OutputName = "Title01-Chapter02";
    c.TrimStartText = "00:05:12";
    c.TrimEndText = "00:10:30";
    c.AudioLanguageIndex = 0;
    return c;
}

// gtest's ASSERT in a void helper returns only from the helper, so a failed open leaves the
// calling test running without the file.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(CommandLines, WorkedExamplePieceByPiece)
{
    Grids grids;
    TMencOutputSettings settings;
    // The encoder record is filled as a side effect. "352x288" becomes VideoSize "352:288", with
    // Width and Height split out; the bit rate comes from the read-only Value, and the sample rate
    // comes from the list's Value at the chosen caption.
    const TBuildResult encoder = BuildEncoderOptions(ExampleProfile(), grids.Lookup(), settings);
    ASSERT_TRUE(encoder.Ok()) << encoder.Error.toStdString();
    EXPECT_EQ(settings.VideoSize, "352:288");
    EXPECT_EQ(settings.Width, "352");
    EXPECT_EQ(settings.Height, "288");
    EXPECT_EQ(settings.Aspect, "4:3");
    EXPECT_EQ(settings.VideoBitrate, "1150");
    EXPECT_EQ(settings.AudioRate, "44100");
    // Only vbitrate and srate in this text take values from the profile; the codec switches are
    // the same in every case below.
    const QString options = " -ovc lavc -lavcopts vcodec=mpeg4:vbitrate=1150:mbd=2:autoaspect -oac mp3lame "
                            "-lameopts vbr=2:q=5 -channels 2 -srate 44100";
    EXPECT_EQ(encoder.Text, options);

    // The device's trailing slash is dropped in the arguments, and the work folder is joined with
    // temp.avi as one quoted path.
    const TBuildResult args = BuildFirstStageArguments(ExampleChapter(), ExampleTitle(), encoder.Text,
                                                       "/tmp/Temp/", "/media/cdrom/VIDEO_TS/", settings);
    ASSERT_TRUE(args.Ok());
    const QStringList pieces = {
        " dvd://1",
        " -dvd-device \"/media/cdrom/VIDEO_TS\"",
        " -ni -noskip -mc 0",
        // The title's chapters are not known here: the first stage starts at
        // the title's start, and the second stage drops the first 312 s.
        " -endpos 630.000",
        options,
        " -alang en",
        " -vf scale=352:264,expand=352:288",
        // "None": mencoder would otherwise show a subtitle of the disc's.
        " -nosub",
        " -o \"/tmp/Temp/temp.avi\"",
    };
    // Each piece must be the next prefix of what is left, so the loop checks both the pieces and
    // their order. Anything left over fails the final check.
    QString rest = args.Text;
    for (const QString &piece : pieces) {
        ASSERT_TRUE(rest.startsWith(piece))
            << "expected " << piece.toStdString() << "\nat " << rest.toStdString();
        rest = rest.mid(piece.size());
    }
    EXPECT_EQ(rest, "");

    TaskItem withSubtitle = ExampleChapter();
    // SubtitleIndex 2 comes out as -sid 1, in place of -nosub, right after the -vf piece. The work
    // folder here has no trailing slash, yet the output is still "/tmp/Temp/temp.avi".
    withSubtitle.SubtitleIndex = 2;
    const QString sub = BuildFirstStageArguments(withSubtitle, ExampleTitle(), encoder.Text, "/tmp/Temp",
                                                 "/d/VIDEO_TS", settings)
                            .Text;
    EXPECT_TRUE(sub.endsWith(" -vf scale=352:264,expand=352:288 -sid 1 -o \"/tmp/Temp/temp.avi\""))
        << sub.toStdString();

    // The editable size comes from its grid row, the two lists are mapped from caption to value,
    // and the read-only bit rate comes from Value. The Note row has no switch and is left out; the
    // remaining rows appear in the profile's order.
    const TBuildResult converter = BuildConverterOptions(ExampleProfile(), grids.Lookup());
    ASSERT_TRUE(converter.Ok());
    EXPECT_EQ(converter.Text, " -s 352x288 -aspect 4:3 -b 1150 -ar 44100");

    // The span is 312 s to 630 s. The second stage seeks 312.000 into temp.avi and keeps 630 - 312
    // = 318.000 s, because the first stage started at the title's start.
    TItemSpan span;
    ASSERT_TRUE(PlanItemSpan(ExampleChapter(), ExampleTitle(), span));
    const TBuildResult second =
        BuildSecondStageArguments(converter.Text, "/tmp/Temp", "/rips/Title01-Chapter02.mp4", span);
    ASSERT_TRUE(second.Ok());
    EXPECT_EQ(second.Text,
              " -y -ss 312.000 -i \"/tmp/Temp/temp.avi\" -s 352x288 -aspect 4:3 -b 1150 -ar 44100 "
              "-t 318.000 \"/rips/Title01-Chapter02.mp4\"");
}

TEST(CommandLines, EncoderOptionEdgeCases)
{
    struct Case
    {
        const char *what;
        QList<TProfileParameter> params;
        QString titleAspect;
        TMencOutputSettings expected;
        QString scalePiece; // empty: no -vf piece
        QString bitrate;
        QString srate;
    };
    // The expected settings are in the order VideoSize, Width, Height, Aspect, VideoBitrate,
    // AudioRate. Without -b, vbitrate is 800; without -ar, srate is empty. A profile aspect beats
    // the title's: 720 wide at 16:9 gives 720*9/16 = 405 lines, 720 at 4:3 gives 540, and 352 at
    // the title's 16:9 gives 198. For "1500k", vbitrate takes 1500 while VideoBitrate keeps the
    // text.
    const QList<Case> cases = {
        {"no -s, no -aspect",
         {Param("B", 1, "-b", false, "", "900", true)},
         "16:9",
         {"", "", "", "", "900", ""},
         "",
         "900",
         ""},
        {"empty -s value", {Param("S", 1, "-s", false, "", "", false)}, "4:3", {}, "", "800", ""},
        {"capital X, 16:9 aspect",
         {Param("S", 1, "-s", false, "", "720X576", true), Param("A", 1, "-aspect", false, "", "16:9", true)},
         "4:3",
         {"720:576", "720", "576", "16:9", "", ""},
         " -vf scale=720:405,expand=720:576",
         "800",
         ""},
        {"4:3 aspect with width 720",
         {Param("S", 1, "-s", false, "", "720x576", true), Param("A", 1, "-aspect", false, "", "4:3", true)},
         "16:9",
         {"720:576", "720", "576", "4:3", "", ""},
         " -vf scale=720:540,expand=720:576",
         "800",
         ""},
        {"ffmpeg's kbit/s form of -b",
         {Param("B", 1, "-b", false, "", "1500k", true)},
         "4:3",
         {"", "", "", "", "1500k", ""},
         "",
         "1500",
         ""},
        {"later -s wins, title aspect decides",
         {Param("S1", 1, "-s", false, "", "720x576", true), Param("S2", 1, "-s", false, "", "352x288", true),
          Param("R", 2, "-ar", false, "", "48000", true)},
         "16:9",
         {"352:288", "352", "288", "", "", "48000"},
         " -vf scale=352:198,expand=352:288",
         "800",
         "48000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TProfile profile;
        profile.Parameters = c.params;
        TMencOutputSettings settings;
        // A default-constructed lookup is passed, so these cases depend on the rows' Values.
        const TBuildResult r = BuildEncoderOptions(profile, TGridLookup(), settings);
        ASSERT_TRUE(r.Ok()) << r.Error.toStdString();
        EXPECT_EQ(settings, c.expected);
        EXPECT_TRUE(r.Text.contains("vbitrate=" + c.bitrate + ":mbd=2")) << r.Text.toStdString();
        // With no -ar row, the text ends in " -srate " with nothing after it.
        EXPECT_TRUE(r.Text.endsWith(" -srate " + c.srate)) << r.Text.toStdString();

        TaskItem title = ExampleTitle();
        title.AspectRatio = c.titleAspect;
        const QString args =
            BuildFirstStageArguments(title, title, r.Text, "/w", "/d/VIDEO_TS", settings).Text;
        // A scale piece must sit right before " -nosub -o ".
        if (c.scalePiece.isEmpty())
            EXPECT_FALSE(args.contains(" -vf ")) << args.toStdString();
        else
            EXPECT_TRUE(args.contains(c.scalePiece + " -nosub -o ")) << args.toStdString();
    }
}

TEST(CommandLines, ConverterOptionsPassSwitchesAsTheProfileHasThem)
{
    TProfile profile;
    profile.Parameters = {
        Param("Flag", 3, "-an", false, "(none)", "\\", true),
        Param("Two", 3, "-x", false, "", "\\\\", true),
        Param("Empty", 3, "-y2", false, "", "", true),
        Param("NoSwitch", 3, "", false, "", "value", true),
        Param("Threads", 3, "-threads", false, "2", ""),
    };
    const TBuildResult r = BuildConverterOptions(profile, [](int sort, const QString &name) {
        return sort == 3 && name == "Threads" ? QString("2") : QString();
    });
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Text, " -an  -x \\\\ -threads 2");
}

TEST(CommandLines, ChapterUsesItsTitleButItsOwnChoices)
{
    TaskItem title = ExampleTitle();
    title.Number = 3;
    title.AspectRatio = "4:3";
    TaskItem chapter = ExampleChapter();
    chapter.AudioLanguageIndex = 1;
    chapter.TrimStartText = "00:00:00";
    chapter.TrimEndText = "00:00:07.5";
    TMencOutputSettings settings;
    settings.VideoSize = "352:288";
    settings.Width = "352";
    const QString args =
        BuildFirstStageArguments(chapter, title, " -enc", "/w/", "/d/VIDEO_TS", settings).Text;
    EXPECT_TRUE(args.startsWith(
        " dvd://3 -dvd-device \"/d/VIDEO_TS\" -ni -noskip -mc 0 -endpos 7.500 -enc -alang fr"))
        << args.toStdString();
    // The settings carry no aspect, so the title's 4:3 decides: 352*3/4 = 264.
    EXPECT_TRUE(args.contains(" -vf scale=352:264,")) << args.toStdString();
}

TEST(CommandLines, NoAudioLanguagePieceWithoutALanguageAtTheIndex)
{
    // A disc stores two zero bytes (or blanks) for a stream without a language.
    const QString zeroBytes(2, QChar(0));
    // Each list leaves the chosen index without a usable language: the index is out of range, or
    // it points to an empty string, two zero characters, or blanks.
    for (const QStringList &languages : {QStringList{}, QStringList{"en"}, QStringList{"en", ""},
                                         QStringList{"en", zeroBytes}, QStringList{"en", "  "}}) {
        TaskItem title = ExampleTitle();
        title.AudioLanguages = languages;
        TaskItem chapter = ExampleChapter();
        chapter.AudioLanguageIndex = languages.isEmpty() ? 0 : 1;
        const TBuildResult r =
            BuildFirstStageArguments(chapter, title, "", "/w", "/d", TMencOutputSettings());
        ASSERT_TRUE(r.Ok());
        EXPECT_FALSE(r.Text.contains("-alang")) << r.Text.toStdString();
    }
}

TEST(CommandLines, PathsWithBlanksAndQuotesAreOneArgument)
{
    TaskItem title = ExampleTitle();
    title.TrimEndText = "00:00:02";
    const QString device = "/media/my user/My Disc/VIDEO_TS/";
    const QString work = "/tmp/work dir/";
    // Empty settings give no frame size, and the expected arguments have no -vf.
    const TBuildResult first = BuildFirstStageArguments(title, title, " -ovc lavc", work, device, {});
    ASSERT_TRUE(first.Ok());
    // Arguments is the split form of Text. A path with blanks stays one element without quotes,
    // and the device loses its trailing slash.
    EXPECT_EQ(first.Arguments, QStringList({"dvd://1", "-dvd-device", "/media/my user/My Disc/VIDEO_TS", "-ni",
                                 "-noskip", "-mc", "0", "-endpos", "2.000", "-ovc", "lavc", "-alang", "en",
                                 "-nosub", "-o", "/tmp/work dir/temp.avi"}));

    TItemSpan span;
    ASSERT_TRUE(PlanItemSpan(title, title, span));
    // The fifth argument adds -aspect 16:9 after the profile's options. A span starting at 0 with
    // no frame rate gives no -ss.
    const TBuildResult second =
        BuildSecondStageArguments(" -b:v 800k", work, "/home/me/My Rips/A B.mp4", span, "16:9");
    EXPECT_EQ(second.Arguments,
              QStringList({"-y", "-i", "/tmp/work dir/temp.avi", "-b:v", "800k", "-aspect", "16:9", "-t",
                           "2.000", "/home/me/My Rips/A B.mp4"}));

    // The preliminary run reads the disc the first stage reads, never the
    // file system that holds a folder copy.
    QTemporaryDir dir;
    const QString disc = dir.path() + "/My Disc/VIDEO_TS/";
    // The folder copy must exist on disk for this call; its trailing slash is dropped just as the
    // ISO path is kept.
    ASSERT_TRUE(QDir().mkpath(disc));
    EXPECT_EQ(BuildPreliminaryArguments(title, disc),
              QStringList({"dvd://1", "-dvd-device", dir.path() + "/My Disc/VIDEO_TS", "-o", "temp.avi"}));
    EXPECT_EQ(BuildPreliminaryArguments(title, "/discs/film.iso"),
              QStringList({"dvd://1", "-dvd-device", "/discs/film.iso", "-o", "temp.avi"}));

    // A double quote in a path is one more letter of it.
    const TBuildResult quotedFirst = BuildFirstStageArguments(title, title, "", "/tmp/a\"b", device, {});
    ASSERT_TRUE(quotedFirst.Ok());
    EXPECT_EQ(quotedFirst.Arguments.last(), "/tmp/a\"b/temp.avi");
    // Inside the quoted Text, the quote is escaped with a backslash, while Arguments keeps the
    // path exactly as given.
    EXPECT_TRUE(quotedFirst.Text.endsWith(" -o \"/tmp/a\\\"b/temp.avi\"")) << quotedFirst.Text.toStdString();
    const TBuildResult quotedSecond = BuildSecondStageArguments("", work, "/out/\"x\".mp4", span);
    ASSERT_TRUE(quotedSecond.Ok());
    EXPECT_EQ(quotedSecond.Arguments.last(), "/out/\"x\".mp4");
}

// mencoder starts a title exactly (picture and sound together) only at its
// start: the first stage reads from there and the second stage cuts the rest,
// dropping the undecodable picture mencoder writes first. An item far into
// the title starts at its chapter. An untrimmed chapter keeps the disc's own
// boundaries to the millisecond.
TEST(CommandLines, ItemSpansAndWhereTheStagesCutThem)
{
    TaskItem title = ExampleTitle();
    // These are the exact chapter starts. The disc texts such as 00:01:02 and 00:06:31 are the
    // same starts rounded to whole seconds.
    title.ChapterStartSeconds = {0, 61.96, 122.4, 390.52};
    title.ExactLength = 450.04;
    title.DiscStartText = "00:00:00";
    title.DiscEndText = "00:07:30";
    auto trimmedTitle = [&](const char *start, const char *end) {
        TaskItem t = title;
        t.TrimStartText = start;
        t.TrimEndText = end;
        return t;
    };
    auto chapter = [&](int number, const char *discStart, const char *discEnd, const char *trimStart,
                       const char *trimEnd) {
        TaskItem c;
        c.Number = number;
        c.DiscStartText = discStart;
        c.DiscEndText = discEnd;
        c.TrimStartText = trimStart;
        c.TrimEndText = trimEnd;
        return c;
    };
    struct Case
    {
        const char *what;
        TaskItem item;
        double start, end;
        QString firstArgs;  // the pieces after -dvd-device
        QString secondCut;  // what the second stage gets before -i
        QString secondTail; // and before the output
    } cases[] = {
        {"a whole title", trimmedTitle("00:00:00", "00:07:30"), 0, 450.04,
         " -ni -noskip -mc 0 -endpos 450.080", " -y -ss 0.040", " -t 450.040"},
        {"a trimmed title", trimmedTitle("00:00:01", "00:00:04"), 1, 4, " -ni -noskip -mc 0 -endpos 4.040",
         " -y -ss 1.040", " -t 3.000"},
        {"an untrimmed chapter", chapter(2, "00:01:02", "00:02:02", "00:01:02", "00:02:02"), 61.96, 122.4,
         " -ni -noskip -mc 0 -endpos 122.440", " -y -ss 62.000", " -t 60.440"},
        {"a chapter trimmed inside", chapter(2, "00:01:02", "00:02:02", "00:01:30", "00:01:40.5"), 90, 100.5,
         " -ni -noskip -mc 0 -endpos 100.540", " -y -ss 90.040", " -t 10.500"},
        {"a chapter far into the title", chapter(4, "00:06:31", "00:07:30", "00:06:31", "00:07:30"), 390.52,
         450.04, " -ni -noskip -mc 0 -chapter 4 -endpos 59.560", " -y -ss 0.040", " -t 59.520"},
        {"a trim far in, before its chapter's rounded start",
         chapter(4, "00:06:31", "00:07:30", "00:06:20", "00:07:30"), 380, 450.04,
         " -ni -noskip -mc 0 -chapter 3 -endpos 327.680", " -y -ss 257.640", " -t 70.040"},
    };
    // The frame rate 25 makes one frame 0.040 s. Chapter 4 is read with -chapter 4 from 390.52, so
    // -endpos = 450.04 - 390.52 + 0.04 = 59.560 and -t = 59.520. A trim at 380 precedes 390.52, so
    // it falls back to chapter 3 at 122.4: -endpos 327.680, -ss 380 - 122.4 + 0.04 = 257.640, -t
    // 70.040.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TItemSpan span;
        ASSERT_TRUE(PlanItemSpan(c.item, title, span, 25));
        // An untrimmed chapter's trim texts equal its disc texts, so the span uses the exact 61.96
        // to 122.4. That gives -ss 62.000, -endpos 122.440 and -t 60.440.
        EXPECT_NEAR(span.Start, c.start, 1e-9);
        EXPECT_NEAR(span.End, c.end, 1e-9);
        const QString first = BuildFirstStageArguments(c.item, title, "", "/w", "/d", {}, 25).Text;
        EXPECT_TRUE(first.startsWith(" dvd://1 -dvd-device \"/d\"" + c.firstArgs + " -alang en"))
            << first.toStdString();
        const QString second = BuildSecondStageArguments("", "/w", "/o.mp4", span).Text;
        EXPECT_EQ(second, c.secondCut + " -i \"/w/temp.avi\"" + c.secondTail + " \"/o.mp4\"");
    }
}

// The second stage writes the title's display aspect unless the profile sets
// a picture size or aspect of its own, or has no picture.
TEST(CommandLines, SecondStageKeepsTheTitlesShape)
{
    struct Case
    {
        const char *what;
        QString titleAspect;
        TProfileEffects effects;
        QString aspect;
    } cases[] = {
        {"16:9 kept", "16:9", {}, "16:9"},
        {"4:3 kept", "4:3", {}, "4:3"},
        {"unknown shape", "???", {}, ""},
        {"profile's own size", "16:9", {false, false, true, false}, ""},
        {"profile's own aspect", "16:9", {false, false, false, true}, ""},
        {"no picture", "16:9", {true, false, false, false}, ""},
    };
    // The title's aspect is kept only when it is a known shape and no effect is set.
    for (const Case &c : cases)
        EXPECT_EQ(SecondStageAspect(c.titleAspect, c.effects), c.aspect) << c.what;

    TProfile profile;
    profile.Parameters = {Param("Size", 1, "-s", true, "Original,352x288,", ",352x288,"),
                          Param("Aspect", 1, "-aspect", true, "Original,16:9,", ",16:9,"),
                          Param("No video", 1, "-vn", true, "No,Yes,", ",\\,")};
    auto effects = [&](const QString &size, const QString &aspect, const QString &noVideo) {
        // The lookup ignores Sort and answers by name; any name other than Size or Aspect gets the
        // noVideo text.
        return ProfileEffects(profile, [=](int, const QString &name) {
            return name == "Size" ? size : name == "Aspect" ? aspect : noVideo;
        });
    };
    // "Original" maps to an empty Value, so it sets nothing. "Yes" maps to a lone backslash, the
    // bare -vn, which counts as disabling the picture.
    const TProfileEffects original = effects("Original", "Original", "No");
    EXPECT_FALSE(original.OwnSize || original.OwnAspect || original.VideoDisabled);
    EXPECT_TRUE(effects("352x288", "Original", "No").OwnSize);
    EXPECT_TRUE(effects("Original", "16:9", "No").OwnAspect);
    EXPECT_TRUE(effects("Original", "Original", "Yes").VideoDisabled);
}

TEST(CommandLines, BadSpansAreErrors)
{
    TaskItem title = ExampleTitle();
    title.TrimStartText = "00:00:05";
    title.TrimEndText = "00:00:04";
    // A trim start after its end gives no result, and so does a start text that is not a time.
    EXPECT_FALSE(BuildFirstStageArguments(title, title, "", "/w", "/d", {}).Ok());
    title.TrimStartText = "later";
    EXPECT_FALSE(BuildFirstStageArguments(title, title, "", "/w", "/d", {}).Ok());
}

TEST(CommandLines, UnresolvableProfilesAreReported)
{
    struct Case
    {
        const char *what;
        QList<TProfileParameter> params;
        QString rowText;
        QString errorPart;
    };
    // Sort 0 on the first row leaves no grid to take. Caption entries need their final comma, so
    // "44100,48000" never offers "48000". A Value with one entry has nothing at the second
    // caption's position.
    const QList<Case> cases = {
        {"first parameter names no grid",
         {Param("Size", 0, "-s", false, "352x288", "")},
         "352x288",
         "no grid"},
        {"row text not among the choices",
         {Param("Rate", 2, "-ar", true, "44100,48000,", "44100,48000,")},
         "22050",
         "not one of its choices"},
        {"Value shorter than Caption",
         {Param("Rate", 2, "-ar", true, "44100,48000,", "44100,")},
         "48000",
         "no converter value"},
        {"Caption lacks its final comma",
         {Param("Rate", 2, "-ar", true, "44100,48000", "44100,48000,")},
         "48000",
         "not one of its choices"},
        {"width not a whole number", {Param("Size", 1, "-s", false, "", "")}, "wide x 288", "whole pixels"},
        {"width with a fraction", {Param("Size", 1, "-s", false, "", "")}, "352.5x288", "whole pixels"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TProfile profile;
        profile.Parameters = c.params;
        // The lookup gives the case's row text for every Sort and name.
        const TGridLookup lookup = [&](int, const QString &) { return c.rowText; };
        TMencOutputSettings settings;
        // The stale Width shows that a failure resets the whole record, not just the fields it
        // reached.
        settings.Width = "stale";
        const TBuildResult encoder = BuildEncoderOptions(profile, lookup, settings);
        EXPECT_FALSE(encoder.Ok());
        EXPECT_TRUE(encoder.Error.contains(c.errorPart)) << encoder.Error.toStdString();
        EXPECT_TRUE(encoder.Text.isEmpty());
        EXPECT_EQ(settings, TMencOutputSettings());
        // The "whole pixels" errors come from splitting the size for the encoder record, so the
        // converter is checked only for the other cases.
        if (QString(c.errorPart) != "whole pixels") {
            EXPECT_FALSE(BuildConverterOptions(profile, lookup).Ok());
        }
    }

    // A broken parameter without a switch is never needed, so it is no error;
    // a later parameter with a bad Sort takes the grid of the one before it.
    TProfile profile;
    profile.Parameters = {Param("Comment", 0, "", true, "a,", "a,"),
                          Param("Rate", 2, "-ar", true, "1,", "11,"),
                          Param("Rate2", 7, "-ar2", true, "2,", "22,")};
    // Rate2's Sort 7 is replaced by the preceding row's Sort 2, so the lookup answers "2", which
    // maps to "22". The Comment row's Sort 0 is ignored because it has no switch.
    const TBuildResult ok = BuildConverterOptions(
        profile, [](int sort, const QString &name) { return sort == 2 ? (name == "Rate" ? "1" : "2") : ""; });
    EXPECT_TRUE(ok.Ok()) << ok.Error.toStdString();
    EXPECT_EQ(ok.Text, " -ar 11 -ar2 22");
    // The test expects an error for both "rate2" and "Missing" when the lookup is
    // default-constructed.
    EXPECT_EQ(ResolveParameterValue(profile, "rate2", TGridLookup()).Error.isEmpty(), false);
    EXPECT_FALSE(ResolveParameterValue(profile, "Missing", TGridLookup()).Ok());
}

TEST(CommandLines, ProfileFiles)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Simple.apf";
    // The profile file is INI text with CRLF line ends. Para gives the row count, the numbered
    // keys name each row's section, and each section holds Sort, cmd, Caption and Value.
    WriteFile(path,
              "[Main]\r\nType=mp4\r\nPara=2\r\n0=Video Size\r\n1=Video Bitrate\r\n"
              "[Video Size]\r\nSort=1\r\ncmd=-s\r\nCaption=352x288,720x576,\r\nValue=352x288,720x576,\r\n"
              "Index=0\r\n"
              "[Video Bitrate]\r\nSort=1\r\nList=0\r\ncmd=-b:v\r\nCaption=900k\r\nValue=900k\r\n");
    const TGridLookup lookup = [](int, const QString &name) {
        return name == "Video Size" ? QString("720x576") : QString("1200k");
    };
    TMencOutputSettings settings;
    // The overload that takes a path reads the profile file, then resolves it like an in-memory
    // profile.
    const TBuildResult encoder = BuildEncoderOptions(path, lookup, settings);
    ASSERT_TRUE(encoder.Ok()) << encoder.Error.toStdString();
    EXPECT_EQ(settings.VideoSize, "720:576");
    EXPECT_EQ(BuildConverterOptions(path, lookup).Text, " -s 720x576 -b:v 1200k");

    // A missing file gives empty texts and an empty record, and no error.
    settings.Width = "stale";
    // A missing file is Ok, leaves the text empty, and clears the stale Width from the record.
    const TBuildResult missing = BuildEncoderOptions(dir.path() + "/Gone.apf", lookup, settings);
    EXPECT_TRUE(missing.Ok());
    EXPECT_TRUE(missing.Text.isEmpty());
    EXPECT_EQ(settings, TMencOutputSettings());
    EXPECT_TRUE(BuildConverterOptions(dir.path() + "/Gone.apf", lookup).Text.isEmpty());
}

TEST(CommandLines, SplitArguments)
{
    // Blanks and tabs separate arguments, and double quotes group text and are dropped. Quoted
    // parts join their neighbours ("a\"b c\"d" gives "ab cd"), an empty pair gives an empty
    // argument, an unclosed quote runs to the end keeping its blanks, and backslashes stay as they
    // are.
    const QList<QPair<QString, QStringList>> cases = {
        {"", {}},
        {"   ", {}},
        {" -a  b\tc ", {"-a", "b", "c"}},
        {" -o \"C:\\My Dir\\temp.avi\"", {"-o", "C:\\My Dir\\temp.avi"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"x \"\" y", {"x", "", "y"}},
        {"-i \"unclosed  stretch", {"-i", "unclosed  stretch"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitArguments(c.first), c.second) << c.first.toStdString();
}
