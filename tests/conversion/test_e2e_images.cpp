// A conversion straight from a DVD image with the built program's --rip, on
// both roads with the real tools: mencoder reads the image as its
// -dvd-device, the direct road's disc reader opens it with libdvdnav. The
// outputs are read back with ffprobe and carry the image's volume label.

#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString kProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
const QString kImage = QStringLiteral(VELMORA_FIXTURE_DIR "/images/pal_two_sets.iso");
constexpr int kRunTimeoutMs = 600000; // two shared cores: real encodes may be slow

struct TImageRip
{
    const char *road;
    const char *item;
    const char *name; // the output file's name without its extension
    double seconds;
};

class E2eImages : public ::testing::TestWithParam<TImageRip>
{
};

} // namespace

TEST_P(E2eImages, ConvertsFromTheImageWithItsLabelAsPrefix)
{
    const TImageRip &c = GetParam();
    ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build velmora-ripper first";
    ASSERT_TRUE(QFileInfo(kImage).isFile());
    QTemporaryDir out, work;
    ASSERT_TRUE(out.isValid() && work.isValid());

    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(kProgram, {QStringLiteral("--rip"), kImage, QStringLiteral("--output"), out.path(),
                       QStringLiteral("--work"), work.path(), QStringLiteral("--items"),
                       QString::fromLatin1(c.item), QStringLiteral("--road"), QString::fromLatin1(c.road),
                       QStringLiteral("--overwrite"), QStringLiteral("overwrite")});
    ASSERT_TRUE(p.waitForStarted(30000));
    if (!p.waitForFinished(kRunTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        FAIL() << "did not finish";
    }
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << err.toStdString();

    const QStringList files = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(QFileInfo(files.first()).completeBaseName(), QString::fromLatin1(c.name));
    const QString file = out.filePath(files.first());
    EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(), file);
    EXPECT_NEAR(media::StreamSeconds(file, QStringLiteral("v")), c.seconds, 0.5);
    EXPECT_NEAR(media::StreamSeconds(file, QStringLiteral("a")), c.seconds, 0.5);
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    BothRoads, E2eImages,
    ::testing::Values(TImageRip{"two-stage", "1", "PAL_TWO_SETS-Title01", 6.0},
                      TImageRip{"two-stage", "2", "PAL_TWO_SETS-Title02", 5.0},
                      TImageRip{"direct", "1.2", "PAL_TWO_SETS-Title01-Chapter02", 2.0},
                      TImageRip{"direct", "2", "PAL_TWO_SETS-Title02", 5.0}),
    [](const ::testing::TestParamInfo<TImageRip> &info) {
        return QString::fromLatin1("%1_item_%2")
            .arg(QString::fromLatin1(info.param.road).remove(QLatin1Char('-')),
                 QString::fromLatin1(info.param.item).replace(QLatin1Char('.'), QLatin1Char('_')))
            .toStdString();
    });
