// The picture analysis: the verdict over samples (scan kind, field order,
// the crop every good sample agrees on), the filters chosen from it, and the
// whole analysis through the disc reader and ffmpeg on the picture test
// discs (each made from a progressive master: film with its pulldown burnt
// in or flagged, interlaced video, letterboxed, pillarboxed and dark films, a
// progressive picture), all of them shorter than the span the samples cover.

#include "core/conversion/CommandLines.h"
#include "core/conversion/PictureAnalysis.h"
#include "core/dvd/LoadDvdTitles.h"
#include "core/profiles/ProfileFormat.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <ostream>

// Lets gtest print a QString in a failure message as quoted text instead of as raw bytes.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The ripper binary serves as the sample reader for the disc tests, so it must be built before
// they run; kPictures is the folder of the picture test discs.
const QString kProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
const QString kPictures = QStringLiteral(VELMORA_FIXTURE_DIR "/picture/");

// A sample of 30 counted frames of one kind, bright, its picture inside the given borders of 720x576.
TSampleFrames Sample(char kind, int top = 0, int bottom = 0, int left = 0, int right = 0)
{
    // Frames is the count the detector looked at; the kind counts below say how many of those it
    // classed each way.
    TSampleFrames s;
    s.Frames = 30;
    switch (kind) {
    case 'p': // progressive
        s.Progressive = 30;
        break;
    case 'i': // interlaced, top field first
        s.TopFirst = 30;
        break;
    case 'b': // interlaced, bottom field first
        s.BottomFirst = 30;
        break;
    // With 29 frames combed and 1 clean, 12 repeated fields is two for every five frames of 30.
    case 't': // burnt-in pulldown: every frame combed to the detector, two of five repeat a field
        s.TopFirst = 29;
        s.Progressive = 1;
        s.RepeatedFields = 12;
        break;
    // 15 long frames is every other frame of 30.
    case 's': // soft pulldown: progressive frames, every other one shown for three fields
        s.Progressive = 30;
        s.LongFrames = 15;
        break;
    // Only 5 of the 30 frames get a class, too few for the sample to count toward the scan
    // verdict.
    case 'x': // a still: the detector cannot tell
        s.Progressive = 3;
        s.TopFirst = 2;
        break;
    }
    // X1..X2 and Y1..Y2 are the inclusive bounds of the bright picture. For example, top 74 and
    // bottom 74 give Y1 = 74 and Y2 = 501, which is 428 lines.
    s.BrightFrames = 30;
    s.X1 = left;
    s.X2 = 719 - right;
    s.Y1 = top;
    s.Y2 = 575 - bottom;
    return s;
}

// A dark sample has no bright frame and a box of -1, so it gives nothing to measure bars from.
TSampleFrames Dark(char kind)
{
    TSampleFrames s = Sample(kind);
    s.BrightFrames = 0;
    s.X1 = s.X2 = s.Y1 = s.Y2 = -1;
    return s;
}

QList<TSampleFrames> Repeat(const TSampleFrames &s, int n)
{
    return QList<TSampleFrames>(n, s);
}

} // namespace

TEST(PictureVerdict, ScanAndCropOverTheSamples)
{
    // 74 lines top and bottom leave 576 - 148 = 428 lines, the letterbox expected as crop {74, 74,
    // 0, 0}.
    const QList<TSampleFrames> letterbox = Repeat(Sample('p', 74, 74), 10);
    QList<TSampleFrames> logoInBar = letterbox;
    // A border only 40 lines deep in one sample lowers the agreed bottom crop to 40, so the logo
    // is never cut.
    logoInBar[4] = Sample('p', 74, 40); // a caption or logo reaches into the lower bar
    QList<TSampleFrames> fade = letterbox;
    // A deeper border (150) in one sample does not widen the crop, and the dark sample is ignored.
    fade[2] = Sample('p', 150, 150); // a fading scene: its dim edges look like more bar
    fade[3] = Dark('p');
    // Only 2 of 10 samples are bright here, and the case below expects no crop from them.
    QList<TSampleFrames> mostlyDark = Repeat(Dark('p'), 10);
    mostlyDark[0] = Sample('p', 100, 100);
    mostlyDark[1] = Sample('p', 100, 100);
    // 6 telecine samples and 4 progressive ones give the shares 0.6 and 0.4 checked after the
    // loop.
    QList<TSampleFrames> mixed = Repeat(Sample('t'), 6) + Repeat(Sample('p'), 4);
    // The 7 stills drop out, so the 3 interlaced samples alone decide.
    QList<TSampleFrames> stills = Repeat(Sample('x'), 7) + Repeat(Sample('i'), 3);
    QList<TSampleFrames> oneShort = {Sample('i')};

    // topFirst is only checked for interlaced cases, and crop holds top, bottom, left, right.
    const struct
    {
        const char *name;
        QList<TSampleFrames> samples;
        TScanType scan;
        bool topFirst;
        TPictureCrop crop;
    } cases[] = {
        {"progressive, full frame", Repeat(Sample('p'), 10), TScanType::Progressive, true, {}},
        {"interlaced, top first", Repeat(Sample('i'), 10), TScanType::Interlaced, true, {}},
        {"interlaced, bottom first", Repeat(Sample('b'), 10), TScanType::Interlaced, false, {}},
        {"pulldown burnt in", Repeat(Sample('t'), 10), TScanType::Telecine, true, {}},
        {"soft pulldown", Repeat(Sample('s'), 10), TScanType::SoftPulldown, true, {}},
        {"film and video mixed", mixed, TScanType::Mixed, true, {}},
        {"stills are not counted", stills, TScanType::Interlaced, true, {}},
        {"a title of one short sample", oneShort, TScanType::Interlaced, true, {}},
        {"letterboxed 2.39:1", letterbox, TScanType::Progressive, true, {74, 74, 0, 0}},
        {"pillarboxed 4:3",
         Repeat(Sample('p', 0, 0, 90, 90), 10),
         TScanType::Progressive,
         true,
         {0, 0, 90, 90}},
        {"a logo in the bar keeps its lines", logoInBar, TScanType::Progressive, true, {74, 40, 0, 0}},
        {"a fade and a dark scene change nothing", fade, TScanType::Progressive, true, {74, 74, 0, 0}},
        {"too few bright samples: no crop", mostlyDark, TScanType::Progressive, true, {}},
        {"odd borders are taken even, inwards never",
         Repeat(Sample('p', 75, 73, 3, 1), 10),
         TScanType::Progressive,
         true,
         {74, 72, 0, 0}},
        {"a few lines are not a bar", Repeat(Sample('p', 4, 4), 10), TScanType::Progressive, true, {}},
        {"a sliver is not a picture", Repeat(Sample('p', 250, 250), 10), TScanType::Progressive, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses a 720x576 frame, the size the samples' borders were measured in.
        const TPictureFacts f = DecidePicture(c.samples, 720, 576);
        EXPECT_TRUE(f.Analysed);
        EXPECT_EQ(int(f.Scan), int(c.scan));
        if (c.scan == TScanType::Interlaced) {
            EXPECT_EQ(f.TopFieldFirst, c.topFirst);
        }
        EXPECT_EQ(f.Crop.Top, c.crop.Top);
        EXPECT_EQ(f.Crop.Bottom, c.crop.Bottom);
        EXPECT_EQ(f.Crop.Left, c.crop.Left);
        EXPECT_EQ(f.Crop.Right, c.crop.Right);
    }
    // With a 720x480 frame the same samples still give the shares, and the summary names both
    // kinds in percent and reports no bars.
    const TPictureFacts m = DecidePicture(mixed, 720, 480);
    EXPECT_DOUBLE_EQ(m.TelecineShare, 0.6);
    EXPECT_DOUBLE_EQ(m.ProgressiveShare, 0.4);
    EXPECT_EQ(PictureSummary(m), "Mixed: 40 % progressive, 60 % film with pulldown burnt in; no black bars");
    // When every sample is a still, no sample counts and the scan stays Unknown.
    const TPictureFacts none = DecidePicture(Repeat(Sample('x'), 5), 720, 576);
    EXPECT_EQ(int(none.Scan), int(TScanType::Unknown));
}

TEST(PictureVerdict, SamplePointsSpreadOverTheItem)
{
    // The span is split into equal parts, ten by default, and each part's middle is taken. 0..100
    // gives parts of 10, so 5, 15, ... 95; 10..14 in 2 parts gives 11 and 13; an empty span gives
    // none.
    EXPECT_EQ(SamplePoints(0, 100), (QList<double>{5, 15, 25, 35, 45, 55, 65, 75, 85, 95}));
    EXPECT_EQ(SamplePoints(10, 14, 2), (QList<double>{11, 13}));
    EXPECT_TRUE(SamplePoints(5, 5).isEmpty());
    // The sample times in seconds become whole milliseconds (1.5 gives "1500", 2.25 gives "2250"),
    // placed after the folder, the 3 and 2 given to the call, and SampleBlocks.
    const QStringList reader = BuildSampleReaderArguments("/d/VIDEO_TS/", 3, 2, {1.5, 2.25});
    EXPECT_EQ(reader, (QStringList{"--read-samples", "/d/VIDEO_TS/", "3", "2", QString::number(SampleBlocks),
                                   "1500", "2250"}));
}

TEST(PictureFilters, ChosenFromTheAnalysisAndTheChoices)
{
    // Builds analysed facts for a 720x576 frame of the given scan, crop and field order.
    const auto facts = [](TScanType scan, TPictureCrop crop = {}, bool tff = true) {
        TPictureFacts f;
        f.Analysed = true;
        f.Width = 720;
        f.Height = 576;
        f.Scan = scan;
        f.TopFieldFirst = tff;
        f.Crop = crop;
        return f;
    };
    // ownSize sets OwnSize, which the cases below show stops the crop and aspect filters.
    TProfileEffects plain, ownSize;
    ownSize.OwnSize = true;
    // The default-constructed choice crops to the analysed bars; None keeps the whole frame;
    // Custom uses its own Crop.
    TCropChoice autoCrop, noCrop, custom;
    noCrop.Mode = TCropChoice::None;
    custom.Mode = TCropChoice::Custom;
    // Top 10, bottom 20, left 30, right 40 leave 720 - 70 = 650 by 576 - 30 = 546 at x 30, y 10,
    // which is crop=650:546:30:10.
    custom.Crop = {10, 20, 30, 40};
    const TPictureCrop bars{74, 74, 0, 0};
    const struct
    {
        const char *name;
        TPictureFacts facts;
        TPictureChoice choice;
        TCropChoice crop;
        TProfileEffects effects;
        QString profileFilter;
        // keepsRate true keeps the source rate, so bwdif sends a frame per field; false sends one
        // frame per frame.
        bool keepsRate;
        // aspect is the display shape after the crop in the 16:9 title. For 720x428 that is 16 /
        // (9*428/576) = 2.3925, written 1024:428. For 650x546 it is (16*650/720) / (9*546/576) =
        // 1.6931, written 16640:9828.
        QString scan, cropFilter, aspect;
    } cases[] = {
        {"progressive: nothing", facts(TScanType::Progressive), TPictureChoice::Auto, autoCrop, plain, "",
         true, "", "", ""},
        {"not analysed: nothing", TPictureFacts(), TPictureChoice::Auto, autoCrop, plain, "", true, "", "",
         ""},
        {"video at its own rate: a frame per field", facts(TScanType::Interlaced, {}, false),
         TPictureChoice::Auto, autoCrop, plain, "", true, "bwdif=mode=send_field:parity=bff:deint=all", "",
         ""},
        {"video at the profile's rate", facts(TScanType::Interlaced), TPictureChoice::Auto, autoCrop, plain,
         "", false, "bwdif=mode=send_frame:parity=tff:deint=all", "", ""},
        {"burnt-in pulldown", facts(TScanType::Telecine), TPictureChoice::Auto, autoCrop, plain, "", true,
         "fieldmatch=order=tff:combmatch=full,yadif=deint=interlaced,decimate", "", ""},
        {"soft pulldown", facts(TScanType::SoftPulldown), TPictureChoice::Auto, autoCrop, plain, "", true,
         "fps=24000/1001", "", ""},
        {"the profile deinterlaces itself", facts(TScanType::Interlaced), TPictureChoice::Auto, autoCrop,
         plain, "yadif", true, "", "", ""},
        {"left as it is", facts(TScanType::Interlaced), TPictureChoice::LeaveAsIs, autoCrop, plain, "", true,
         "", "", ""},
        {"deinterlaced as asked", facts(TScanType::Progressive), TPictureChoice::Deinterlace, autoCrop, plain,
         "", false, "bwdif=mode=send_frame:parity=tff:deint=all", "", ""},
        {"letterbox cropped, its own shape", facts(TScanType::Progressive, bars), TPictureChoice::Auto,
         autoCrop, plain, "", true, "", "crop=720:428:0:74", "1024:428"},
        {"no crop asked", facts(TScanType::Progressive, bars), TPictureChoice::Auto, noCrop, plain, "", true,
         "", "", ""},
        {"a crop of the user's", facts(TScanType::Progressive, bars), TPictureChoice::Auto, custom, plain, "",
         true, "", "crop=650:546:30:10", "16640:9828"},
        {"a profile of its own size is not stretched", facts(TScanType::Progressive, bars),
         TPictureChoice::Auto, autoCrop, ownSize, "", true, "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TPictureFilters f =
            ChoosePictureFilters(c.facts, c.choice, c.crop, c.effects, c.profileFilter, c.keepsRate, "16:9");
        EXPECT_EQ(f.ScanFilter, c.scan);
        EXPECT_EQ(f.CropFilter, c.cropFilter);
        // The shapes are compared as ratios, so any pair with the same quotient passes; an empty
        // expected shape skips the check.
        if (!c.aspect.isEmpty()) {
            const QStringList a = f.DisplayAspect.split(':'), b = c.aspect.split(':');
            ASSERT_EQ(a.size(), 2);
            EXPECT_NEAR(a[0].toDouble() / a[1].toDouble(), b[0].toDouble() / b[1].toDouble(), 1e-9);
        }
    }
}

// The two-stage road filters in its second stage; its first keeps the
// fields apart for a field filter and reads a soft-pulldown film at its own
// rate, whatever is chosen; a progressive picture changes nothing.
TEST(PictureFilters, FirstStageKeepsWhatTheSecondNeeds)
{
    // fields is the same line with :ildct:ilme added, libavcodec's interlaced DCT and motion
    // estimation flags, so the first stage codes the fields apart.
    const QString encoder = " -ovc lavc -lavcopts vcodec=mpeg4:vbitrate=2000:mbd=2:autoaspect -oac mp3lame";
    const QString fields =
        " -ovc lavc -lavcopts vcodec=mpeg4:vbitrate=2000:mbd=2:autoaspect:ildct:ilme -oac mp3lame";
    // softShare sets SoftPulldownShare, which the mixed cases below use to choose between reading
    // at film rate and keeping the fields.
    auto facts = [](TScanType scan, double softShare = 0) {
        TPictureFacts f;
        f.Analysed = true;
        f.Width = 720;
        f.Height = 480;
        f.Scan = scan;
        f.SoftPulldownShare = softShare;
        return f;
    };
    // In options, interlaced and burnt-in pictures get the field flags. Soft pulldown gets -ofps
    // 24000/1001 even when left as it is. A mixed picture follows its soft share: 0.6 reads at
    // film rate, while 0.2 keeps the fields.
    const struct
    {
        const char *name;
        TPictureFacts facts;
        TPictureChoice choice;
        QString options;
    } cases[] = {
        {"progressive", facts(TScanType::Progressive), TPictureChoice::Auto, encoder},
        {"not analysed", TPictureFacts(), TPictureChoice::Auto, encoder},
        {"interlaced", facts(TScanType::Interlaced), TPictureChoice::Auto, fields},
        {"interlaced left as is", facts(TScanType::Interlaced), TPictureChoice::LeaveAsIs, encoder},
        {"burnt-in pulldown", facts(TScanType::Telecine), TPictureChoice::Auto, fields},
        {"soft pulldown", facts(TScanType::SoftPulldown), TPictureChoice::Auto,
         encoder + " -ofps 24000/1001"},
        {"soft pulldown left as is", facts(TScanType::SoftPulldown), TPictureChoice::LeaveAsIs,
         encoder + " -ofps 24000/1001"},
        {"mostly soft pulldown", facts(TScanType::Mixed, 0.6), TPictureChoice::Auto,
         encoder + " -ofps 24000/1001"},
        {"mixed, little soft pulldown", facts(TScanType::Mixed, 0.2), TPictureChoice::Auto, fields},
    };
    for (const auto &c : cases) {
        const TPictureFilters filters =
            ChoosePictureFilters(c.facts, c.choice, TCropChoice(), TProfileEffects(), "", true, "16:9");
        EXPECT_EQ(FirstStagePictureOptions(encoder, c.facts, filters), c.options) << c.name;
    }
}

// The profiles' Deinterlace row: "Auto" (stored as the third choice, Index=2,
// with no switch value) is every shipped profile's default and follows the
// analysis on both roads; a profile stored before it keeps its "No" (the
// fields left as they are) and "Yes" (the profile's own yadif on every frame).
TEST(PictureFilters, ProfileDeinterlaceRowAutoNoAndYes)
{
    TPictureFacts interlaced;
    interlaced.Analysed = true;
    interlaced.Width = 720;
    interlaced.Height = 576;
    interlaced.Scan = TScanType::Interlaced;
    const QString encoder = " -ovc lavc -lavcopts vcodec=mpeg4:vbitrate=2000:mbd=2:autoaspect";
    // Reads a profile, builds its converter line and collects each value after -vf as the
    // profile's own filter, then chooses filters for an interlaced picture with Auto.
    auto decide = [&](const QString &path, QString *converter) {
        const TProfile profile = ReadProfile(path);
        const TGridLookup rows = ProfileOwnValues(profile);
        const TBuildResult options = BuildConverterOptions(profile, rows);
        EXPECT_TRUE(options.Ok()) << path.toStdString();
        *converter = options.Text;
        QString own;
        const QStringList switches = SplitArguments(options.Text);
        // i + 1 < size keeps a trailing -vf from reading past the end.
        for (int i = 0; i + 1 < switches.size(); ++i)
            if (switches.at(i) == "-vf")
                own += switches.at(i + 1);
        return ChoosePictureFilters(interlaced, TPictureChoice::Auto, TCropChoice(),
                                    ProfileEffects(profile, rows), own, true, "16:9");
    };

    // At least 8 shipped profiles are required, so an empty or wrong folder fails instead of
    // passing with nothing checked.
    const QStringList shipped = ListFilesByExtension(VELMORA_SOURCE_DIR "/Profiles", ".apf");
    ASSERT_GE(shipped.size(), 8);
    int withRow = 0;
    for (const QString &name : shipped) {
        const QString path = VELMORA_SOURCE_DIR "/Profiles/" + name;
        const TProfile profile = ReadProfile(path);
        const QString row = ProfileOwnValues(profile)(3, "Deinterlace");
        // A profile whose Deinterlace value is empty has no picture row and is skipped.
        if (row.isEmpty())
            continue; // no picture to filter (audio only, a copy)
        ++withRow;
        EXPECT_EQ(row, "Auto") << name.toStdString();
        QString converter;
        const TPictureFilters filters = decide(path, &converter);
        EXPECT_FALSE(converter.contains("-vf")) << name.toStdString() << ": Auto adds no switch";
        // Auto adds no switch to the profile, yet the analysis gives a field-rate bwdif, and the
        // first stage gets the interlaced flags.
        EXPECT_EQ(filters.ScanFilter, "bwdif=mode=send_field:parity=tff:deint=all") << name.toStdString();
        EXPECT_TRUE(FirstStagePictureOptions(encoder, interlaced, filters).contains(":ildct:ilme"));
    }
    EXPECT_GE(withRow, 8);

    // The same profile as stored before "Auto" was offered.
    QFile file(VELMORA_SOURCE_DIR "/Profiles/Any device - MP4 H.264 AAC.apf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read once, and each pass edits a fresh copy of its text.
    const QByteArray text = file.readAll();
    QTemporaryDir dir;
    // Index 0 stands for "No" and 1 for "Yes" in the shortened choice list.
    for (const char *index : {"0", "1"}) {
        QByteArray old = text;
        // Drops "Auto" from the captions and its empty value from the values, leaving the
        // two-choice row.
        old.replace("Caption=No,Yes,Auto,", "Caption=No,Yes,");
        old.replace("Value=,yadif,,", "Value=,yadif,");
        const int row = old.indexOf("[Deinterlace]");
        ASSERT_GE(row, 0);
        // The search for "Index=2" starts at the [Deinterlace] section, so only that row's
        // selection is changed to 0 or 1.
        old.replace(old.indexOf("Index=2", row), 7, QByteArray("Index=") + index);
        const QString path = dir.path() + "/old.apf";
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(old);
        out.close();
        QString converter;
        const TPictureFilters filters = decide(path, &converter);
        // "No" puts no -vf in the converter line and chooses no filter, so the first stage options
        // stay exactly the encoder's.
        if (QByteArray(index) == "0") { // "No": nothing, on either road
            EXPECT_EQ(ProfileOwnValues(ReadProfile(path))(3, "Deinterlace"), "No");
            EXPECT_FALSE(converter.contains("-vf"));
            EXPECT_TRUE(filters.IsEmpty());
            EXPECT_EQ(FirstStagePictureOptions(encoder, interlaced, filters), encoder);
        } else { // "Yes": the profile's own filter, and none of the analysis's
            // "Yes" puts the profile's own yadif on the line; the analysis then adds nothing, as
            // with the profile that deinterlaces itself above.
            EXPECT_TRUE(converter.contains(" -vf yadif"));
            EXPECT_TRUE(filters.IsEmpty());
        }
    }
}

TEST(PictureFilters, CommandLineChoicesParsed)
{
    TPictureChoice p;
    // "pulldown" and "off" map to RemovePulldown and LeaveAsIs, and an unknown word such as "yes"
    // is rejected.
    EXPECT_TRUE(ParsePictureChoice("pulldown", p));
    EXPECT_EQ(int(p), int(TPictureChoice::RemovePulldown));
    EXPECT_TRUE(ParsePictureChoice("off", p));
    EXPECT_EQ(int(p), int(TPictureChoice::LeaveAsIs));
    EXPECT_FALSE(ParsePictureChoice("yes", p));
    TCropChoice c;
    // A crop is four numbers, top:bottom:left:right, read into a Custom choice; "none" gives the
    // None mode.
    EXPECT_TRUE(ParseCropChoice("74:74:0:0", c));
    EXPECT_EQ(c.Mode, TCropChoice::Custom);
    EXPECT_TRUE(c.Crop == (TPictureCrop{74, 74, 0, 0}));
    EXPECT_TRUE(ParseCropChoice("none", c));
    EXPECT_EQ(c.Mode, TCropChoice::None);
    // Rejected in turn: an odd border (73), three fields, words, a negative number and an empty
    // text.
    for (const char *bad : {"73:74:0:0", "1:2:3", "a:b:c:d", "-2:0:0:0", ""})
        EXPECT_FALSE(ParseCropChoice(bad, c)) << bad;
}

// The analysis through the real reader and ffmpeg on each kind of disc.
TEST(PictureAnalysisOnDiscs, EachKindFoundAndItsBars)
{
    // The reader is this project's own binary; the test stops here if it has not been built.
    ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build velmora-ripper first";
    const struct
    {
        const char *disc;
        TScanType scan;
        TPictureCrop crop;
        // The dark disc gets no exact crop: each border may be smaller than the bars, and no crop
        // at all also passes.
        bool exactCrop; // false: any crop that stays inside the bars will do (none included)
    } cases[] = {
        {"pulldown_burnt", TScanType::Telecine, {}, true},
        {"pulldown_soft", TScanType::SoftPulldown, {}, true},
        {"interlaced_pal", TScanType::Interlaced, {}, true},
        {"progressive_pal", TScanType::Progressive, {}, true},
        {"letterbox_pal", TScanType::Progressive, {74, 74, 0, 0}, true},
        {"pillarbox_pal", TScanType::Progressive, {0, 0, 90, 90}, true},
        {"dark_pal", TScanType::Progressive, {74, 74, 0, 0}, false},
    };
    // ffmpeg is started by name and so has to be found on the search path.
    TAnalysisTools tools;
    tools.Reader = kProgram;
    tools.Ffmpeg = QStringLiteral("ffmpeg");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.disc);
        const QList<TTitleNode> titles = LoadDvdTitles(kPictures + c.disc);
        // Each picture disc is built with a single title, and that title is analysed.
        ASSERT_EQ(titles.size(), 1);
        // The path passed to the reader is the VIDEO_TS folder, with its trailing slash.
        const TPictureFacts f = AnalysePicture(tools, kPictures + c.disc + "/VIDEO_TS/", titles[0].title);
        ASSERT_TRUE(f.Analysed) << f.Error.toStdString();
        EXPECT_EQ(int(f.Scan), int(c.scan)) << PictureSummary(f).toStdString();
        // Field order is only checked where fields matter, for interlaced and burnt-in pulldown
        // discs.
        if (c.scan == TScanType::Interlaced || c.scan == TScanType::Telecine) {
            EXPECT_TRUE(f.TopFieldFirst);
        }
        if (c.exactCrop) {
            EXPECT_TRUE(f.Crop == c.crop) << PictureSummary(f).toStdString();
        } else {
            EXPECT_LE(f.Crop.Top, c.crop.Top);
            EXPECT_LE(f.Crop.Bottom, c.crop.Bottom);
            EXPECT_LE(f.Crop.Left, c.crop.Left);
            EXPECT_LE(f.Crop.Right, c.crop.Right);
        }
        // Even though every disc is shorter than the span the samples cover, all 10 samples are
        // still taken.
        EXPECT_EQ(f.Samples, 10);
    }
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
