// One title's blocks through libdvdnav: from a chapter, to a last chapter,
// and through the disc reader's child process with its framed messages.

#include "preview/TitleBlockReader.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <cstring>
#include <set>

namespace {

const std::string kDisc = VELMORA_FIXTURE_DIR "/pal_two_sets/VIDEO_TS";

struct TRead
{
    std::set<int> Chapters;
    int Blocks = 0;
    bool Failed = false;
};

TRead ReadAll(int title, int chapter, int lastChapter)
{
    TTitleBlockReader reader;
    TRead read;
    EXPECT_TRUE(reader.Open(kDisc, title, chapter, -1, lastChapter));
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
    const TRead whole = ReadAll(1, 0, 0);
    EXPECT_EQ(whole.Chapters, (std::set<int>{1, 2, 3}));
    EXPECT_FALSE(whole.Failed);
    const TRead second = ReadAll(1, 2, 2);
    EXPECT_EQ(second.Chapters, (std::set<int>{2}));
    EXPECT_FALSE(second.Failed);
    EXPECT_GT(second.Blocks, 0);
    EXPECT_LT(second.Blocks, whole.Blocks);
    const TRead fromTwo = ReadAll(1, 2, 0);
    EXPECT_EQ(fromTwo.Chapters, (std::set<int>{2, 3}));
}

TEST(TitleBlockReader, TheChildFramesTheBlocks)
{
    QProcess child;
    child.start(QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper"),
                {QStringLiteral("--stream-title"), QString::fromStdString(kDisc), QStringLiteral("1"),
                 QStringLiteral("2"), QStringLiteral("-1"), QStringLiteral("2")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    int at = 0, blocks = 0;
    bool mapped = false, ended = false;
    while (at < out.size() && !ended) {
        const char kind = out[at++];
        if (kind == 'M') {
            mapped = true;
            at += 32;
        } else if (kind == 'B') {
            std::int32_t chapter = 0;
            std::memcpy(&chapter, out.constData() + at + 4, 4);
            EXPECT_EQ(chapter, 2);
            at += 4 + 4 + 8 + TTitleBlockReader::BlockSize;
            ++blocks;
        } else {
            EXPECT_EQ(kind, 'E');
            ended = true;
        }
    }
    EXPECT_TRUE(mapped);
    EXPECT_TRUE(ended);
    EXPECT_EQ(at, out.size());
    EXPECT_EQ(blocks, ReadAll(1, 2, 2).Blocks);
}
