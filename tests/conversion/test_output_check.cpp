// The check of a converted file: what ffprobe says of it, against the item.

#include "core/conversion/OutputCheck.h"

#include <gtest/gtest.h>

namespace {

// ffprobe's JSON for a file with the given streams ("" leaves a stream out).
QByteArray Probe(const QString &video, const QString &audio, const QString &format = "\"duration\": \"60.0\"")
{
    // Streams are joined with ", ", so an empty video or audio text just leaves that object out.
    // For example, Probe("", "\"duration\": \"60\"") gives {"streams": [{"codec_type": "audio",
    // "duration": "60"}], "format": {"duration": "60.0"}}.
    QStringList streams;
    if (!video.isEmpty())
        streams << "{\"codec_type\": \"video\", " + video + "}";
    if (!audio.isEmpty())
        streams << "{\"codec_type\": \"audio\", " + audio + "}";
    return ("{\"streams\": [" + streams.join(", ") + "], \"format\": {" + format + "}}").toUtf8();
}

// A 720x576 frame with sample aspect 64:45 shows at 720*64 : 576*45, which is 16:9. The text ends
// in the six characters "\"60.0\"", so Pal169.chopped(6) lets a case append a stream length of its
// own.
const QString Pal169 =
    "\"width\": 720, \"height\": 576, \"sample_aspect_ratio\": \"64:45\", \"duration\": \"60.0\"";

} // namespace

TEST(OutputCheck, TheFileMustBeTheItem)
{
    // Every case expects a 60 s file of 16:9 unless it uses one of the two copies below, each of
    // which differs from item in one field.
    TOutputExpectation item;
    item.Seconds = 60;
    item.Aspect = "16:9";
    TOutputExpectation audioOnly = item;
    audioOnly.Video = false;
    TOutputExpectation ownShape = item;
    ownShape.Aspect.clear();
    // problem is the exact text CheckOutput must return, with several faults joined by "; ", and
    // "" when the file passes.
    struct Case
    {
        const char *what;
        QByteArray json;
        TOutputExpectation expected;
        QString problem;
    } cases[] = {
        {"whole", Probe(Pal169, "\"duration\": \"60.02\""), item, ""},
        {"the sound dropped", Probe(Pal169, "\"duration\": \"0.12\""), item,
         "the audio lasts 0.1 s of 60.0 s"},
        {"cut short on a full disc",
         Probe(Pal169.chopped(6) + "\"0.98\"", "\"duration\": \"0.98\"", "\"duration\": \"0.98\""), item,
         "the video lasts 1.0 s of 60.0 s; the audio lasts 1.0 s of 60.0 s"},
        {"within 1 % of a long item", Probe(Pal169.chopped(6) + "\"59.45\"", "\"duration\": \"60.55\""), item,
         ""},
        {"beyond it", Probe(Pal169.chopped(6) + "\"59.3\"", "\"duration\": \"60\""), item,
         "the video lasts 59.3 s of 60.0 s"},
        {"the shape lost in the intermediate file",
         Probe("\"width\": 720, \"height\": 480, \"sample_aspect_ratio\": \"65536:65535\", \"duration\": "
               "\"60\"",
               "\"duration\": \"60\""),
         item, "the picture is 1.50:1 instead of 16:9"},
        {"4:3 for a 16:9 title",
         Probe("\"width\": 720, \"height\": 576, \"sample_aspect_ratio\": \"16:15\", \"duration\": \"60\"",
               "\"duration\": \"60\""),
         item, "the picture is 4:3 instead of 16:9"},
        {"square pixels in the right shape",
         Probe("\"width\": 1024, \"height\": 576, \"duration\": \"60\"", "\"duration\": \"60\""), item, ""},
        {"the profile's own shape is not checked",
         Probe("\"width\": 352, \"height\": 288, \"sample_aspect_ratio\": \"1:1\", \"duration\": \"60\"",
               "\"duration\": \"60\""),
         ownShape, ""},
        {"no sound", Probe(Pal169, ""), item, "it holds no audio"},
        {"no picture", Probe("", "\"duration\": \"60\""), item, "it holds no video"},
        {"sound only, as the profile asks", Probe("", "\"duration\": \"60\""), audioOnly, ""},
        {"Matroska keeps the lengths in tags",
         Probe(
             "\"width\": 720, \"height\": 576, \"sample_aspect_ratio\": \"64:45\", \"tags\": {\"DURATION\": "
             "\"00:01:00.040000000\"}",
             "\"tags\": {\"DURATION\": \"00:00:05.000000000\"}"),
         item, "the audio lasts 5.0 s of 60.0 s"},
        {"unreadable", "{}", item, "the file cannot be read as a video file (not a media file)"},
    };
    // The JSON goes through ParseProbeOutput first, so the parse and the check are tested
    // together; the case's description is printed when it fails.
    for (const Case &c : cases)
        EXPECT_EQ(CheckOutput(ParseProbeOutput(c.json), c.expected), c.problem) << c.what;
}

TEST(OutputCheck, ToleranceIsHalfASecondOrOnePercent)
{
    // The tolerance is the larger of 0.5 s and 1 % of the length: 3 s and 50 s both give 0.5, and
    // 600 s gives 6. For the 60 s item above it is 0.6, so 59.45 and 60.55 pass but 59.3 does not.
    EXPECT_DOUBLE_EQ(DurationTolerance(3), 0.5);
    EXPECT_DOUBLE_EQ(DurationTolerance(50), 0.5);
    EXPECT_DOUBLE_EQ(DurationTolerance(600), 6);
}
