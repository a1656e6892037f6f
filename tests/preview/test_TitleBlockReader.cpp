// One title's blocks through libdvdnav: from a chapter, to a last chapter,
// and through the disc reader's child process with its framed messages.

#include "core/preview/TitleBlockReader.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstring>
#include <set>

namespace {

// The two-title-set fixture's VIDEO_TS folder, read both in-process by ReadAll and by the child
// process.
const std::string kDisc = VELMORA_FIXTURE_DIR "/pal_two_sets/VIDEO_TS";

// What one pass over a title saw: the distinct chapters its blocks came from, how many blocks, and
// whether the reader ended in failure.
struct TRead
{
    std::set<int> Chapters;
    int Blocks = 0;
    bool Failed = false;
};

// Opens the reader on title from chapter through lastChapter and pulls blocks until Next returns
// false. Each block must report the asked title. Failed is read only after the loop, telling a
// normal end from a read error.
TRead ReadAll(int title, int chapter, int lastChapter)
{
    TTitleBlockReader reader;
    TRead read;
    EXPECT_TRUE(reader.Open(kDisc, title, chapter, -1, lastChapter));
    // One block's buffer, reused by every Next call.
    std::uint8_t block[TTitleBlockReader::BlockSize];
    TBlockPosition position;
    while (reader.Next(block, position)) {
        EXPECT_EQ(position.Title, title);
        read.Chapters.insert(position.Chapter);
        ++read.Blocks;
    }
    read.Failed = reader.Failed();
    return read;
}

} // namespace

TEST(TitleBlockReader, ReadsTheChaptersAskedFor)
{
    // Chapter 0 and last chapter 0 are expected to read chapters 1 to 3.
    const TRead whole = ReadAll(1, 0, 0);
    EXPECT_EQ(whole.Chapters, (std::set<int>{1, 2, 3}));
    EXPECT_FALSE(whole.Failed);
    const TRead second = ReadAll(1, 2, 2);
    EXPECT_EQ(second.Chapters, (std::set<int>{2}));
    EXPECT_FALSE(second.Failed);
    EXPECT_GT(second.Blocks, 0);
    EXPECT_LT(second.Blocks, whole.Blocks);
    // A start chapter with last chapter 0 reads on to the title's end: 2 and 3.
    const TRead fromTwo = ReadAll(1, 2, 0);
    EXPECT_EQ(fromTwo.Chapters, (std::set<int>{2, 3}));
}

TEST(TitleBlockReader, TheChildFramesTheBlocks)
{
    QProcess child;
    // The same request as ReadAll(1, 2, 2): disc, title 1, chapter 2, -1, last chapter 2. The
    // framed block count can then be compared with the in-process one.
    child.start(QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper"),
                {QStringLiteral("--stream-title"), QString::fromStdString(kDisc), QStringLiteral("1"),
                 QStringLiteral("2"), QStringLiteral("-1"), QStringLiteral("2")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    int at = 0, blocks = 0;
    bool mapped = false, ended = false;
    // Walks the framed stream: each message opens with a kind byte. 'M' is followed by 32 bytes.
    // For 'B', the chapter is a native-order int32 four bytes in. Any other kind must be 'E', and
    // it ends the walk.
    while (at < out.size() && !ended) {
        const char kind = out[at++];
        if (kind == 'M') {
            mapped = true;
            at += 32;
        } else if (kind == 'B') {
            std::int32_t chapter = 0;
            std::memcpy(&chapter, out.constData() + at + 4, 4);
            EXPECT_EQ(chapter, 2);
            // Sixteen header bytes after the kind byte, then one whole block.
            at += 4 + 4 + 8 + TTitleBlockReader::BlockSize;
            ++blocks;
        } else {
            EXPECT_EQ(kind, 'E');
            ended = true;
        }
    }
    EXPECT_TRUE(mapped);
    EXPECT_TRUE(ended);
    // The walk ending exactly at the output's size shows no bytes after 'E' and no frame cut
    // short.
    EXPECT_EQ(at, out.size());
    EXPECT_EQ(blocks, ReadAll(1, 2, 2).Blocks);
}

namespace {

// Outcome of one --read-title run. Status stays -1 when the child does not finish within 60 s or
// does not exit normally.
struct TPiped
{
    int Status = -1;
    QByteArray Stream;
    QString Error;
};

TPiped ReadTitle(const QString &device, const QStringList &arguments)
{
    QProcess child;
    child.start(QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper"),
                QStringList{QStringLiteral("--read-title"), device} + arguments);
    TPiped piped;
    if (!child.waitForFinished(60000))
        return piped;
    piped.Status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    piped.Stream = child.readAllStandardOutput();
    piped.Error = QString::fromLocal8Bit(child.readAllStandardError());
    return piped;
}

// Each stream's first time in a program stream, as ffprobe reads it.
QMap<QString, double> StartTimes(const QByteArray &stream)
{
    QProcess probe;
    // "-" makes ffprobe read the stream from its standard input, which is written and closed
    // below.
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_name,start_time"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), QStringLiteral("-")});
    probe.write(stream);
    probe.closeWriteChannel();
    // The result is not checked: if ffprobe fails or is absent, the map comes back empty and the
    // caller's ASSERT prints the keys found.
    probe.waitForFinished(60000);
    QMap<QString, double> starts;
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(',');
        // Lines without a comma are skipped, and only the first stream of each codec name is kept.
        if (parts.size() >= 2 && !starts.contains(QString::fromLatin1(parts[0])))
            starts.insert(QString::fromLatin1(parts[0]), parts[1].toDouble());
    }
    return starts;
}

} // namespace

// The direct road's reader: on the film disc a chapter's sound is muxed some
// tenths of a second ahead of its first picture; what lies before the picture
// is left out, so that the converter's zero is the picture's.
TEST(TitleBlockReader, ReadTitleStartsEveryStreamAtTheFirstPicture)
{
    const QString film = QStringLiteral(VELMORA_FIXTURE_DIR "/film_pal_169");
    for (const char *chapter : {"1", "3", "6"}) {
        SCOPED_TRACE(chapter);
        // Each chapter is read alone, as first and last chapter at once.
        const TPiped piped = ReadTitle(
            film, {QStringLiteral("1"), QLatin1String(chapter), QLatin1String(chapter), QStringLiteral("1")});
        ASSERT_EQ(piped.Status, TitleReadDone) << piped.Error.toStdString();
        const QMap<QString, double> starts = StartTimes(piped.Stream);
        ASSERT_TRUE(starts.contains("mpeg2video") && starts.contains("ac3"))
            << starts.keys().join(' ').toStdString();
        const double picture = starts.value("mpeg2video");
        // The first picture is expected at 0.54 s plus 2 s per earlier chapter, within 1 ms:
        // chapter 3 gives 4.54, chapter 6 gives 10.54.
        EXPECT_NEAR(picture, 0.54 + 2 * (QByteArray(chapter).toInt() - 1), 0.001);
        // No stream, the picture's included, may start more than 20 ms before the picture.
        for (auto s = starts.cbegin(); s != starts.cend(); ++s)
            EXPECT_GE(s.value(), picture - 0.02) << s.key().toStdString();
    }
}

// A VOB that breaks off: the reader says how far it got and ends with its own status.
TEST(TitleBlockReader, ReadTitleOnABrokenDiscSaysSo)
{
    const QString film = QStringLiteral(VELMORA_FIXTURE_DIR "/film_pal_169/VIDEO_TS/");
    QTemporaryDir copy;
    QDir().mkpath(copy.filePath("VIDEO_TS"));
    for (const QString &name : QDir(film).entryList(QDir::Files)) {
        QFile in(film + name), out(copy.filePath("VIDEO_TS/" + name));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        // Each VOB is cut to a third, rounded down to whole 2048-byte sectors: 3,000,000 bytes
        // become 488 × 2048 = 999,424. Other files are copied whole.
        out.write(name.endsWith(".VOB") ? in.read(in.size() / 3 / 2048 * 2048) : in.readAll());
    }
    const TPiped piped = ReadTitle(copy.path(), {"1", "1", "0", "1"});
    EXPECT_EQ(piped.Status, TitleReadBroken);
    EXPECT_TRUE(piped.Error.startsWith("the disc could be read no further than "))
        << piped.Error.toStdString();
    EXPECT_GT(piped.Stream.size(), 0);

    // Title 9 is not on the disc, so nothing opens; a lone title argument is a usage error.
    EXPECT_EQ(ReadTitle(copy.path(), {"9", "1", "0", "1"}).Status, TitleReadNotOpened);
    EXPECT_EQ(ReadTitle(copy.path(), {"1"}).Status, TitleReadUsage);
}
