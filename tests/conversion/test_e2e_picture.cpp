// What a user gets from a pressed disc's picture on the direct road, measured
// against the progressive master each test disc was made from: the frames
// (count and rate), the combed frames left (ffmpeg's idet on the output),
// the likeness to the master frame by frame (SSIM, the frames aligned), the
// size and shape after the crop and the black rows left (cropdetect). And
// what the terminal's --deinterlace and --crop change.

#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ostream>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString kProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
const QString kPictures = QStringLiteral(VELMORA_FIXTURE_DIR "/picture/");

QString Stderr(const QStringList &arguments)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral("ffmpeg"),
            QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin")} + arguments);
    p.waitForFinished(300000);
    return QString::fromUtf8(p.readAllStandardError());
}

struct TVideo
{
    int Frames = 0;
    double Rate = 0;
    int Width = 0, Height = 0;
};

TVideo ProbeVideo(const QString &file)
{
    const QStringList v =
        QString::fromUtf8(media::Run(QStringLiteral("ffprobe"),
                                     {QStringLiteral("-v"), QStringLiteral("error"),
                                      QStringLiteral("-count_frames"), QStringLiteral("-select_streams"),
                                      QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                      QStringLiteral("stream=width,height,avg_frame_rate,nb_read_frames"),
                                      QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), file}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    TVideo r;
    if (v.size() < 4)
        return r;
    r.Width = v[0].toInt();
    r.Height = v[1].toInt();
    const QStringList rate = v[2].split(QLatin1Char('/'));
    r.Rate = rate.size() == 2 && rate[1].toDouble() > 0 ? rate[0].toDouble() / rate[1].toDouble() : 0;
    r.Frames = v[3].toInt();
    return r;
}

// Frames the field detector finds combed (over several frames), of all.
int CombedFrames(const QString &file)
{
    const QString log = Stderr({QStringLiteral("-i"), file, QStringLiteral("-map"), QStringLiteral("0:v:0"),
                                QStringLiteral("-vf"), QStringLiteral("idet"), QStringLiteral("-f"),
                                QStringLiteral("null"), QStringLiteral("-")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Multi frame detection: TFF:\\s*(\\d+)\\s*BFF:\\s*(\\d+)"))
            .match(log);
    return m.hasMatch() ? m.captured(1).toInt() + m.captured(2).toInt() : -1;
}

// The mean SSIM (Y) of the output against the master, the output's frame k
// against the master's k + offset, for the best offset of a few (a
// conversion may start a frame early or late).
double Likeness(const QString &file, const QString &master, int width, int height)
{
    double best = 0;
    for (int offset = -2; offset <= 2; ++offset) {
        const QString a = offset < 0 ? QStringLiteral("trim=start_frame=%1,").arg(-offset) : QString();
        const QString b = offset > 0 ? QStringLiteral("trim=start_frame=%1,").arg(offset) : QString();
        const QString graph =
            QStringLiteral("[0:v]%1settb=1/100,setpts=N,scale=%3:%4,setsar=1[a];[1:v]%2settb=1/"
                           "100,setpts=N,scale=%3:%4,setsar=1[b];"
                           "[a][b]ssim=shortest=1")
                .arg(a, b)
                .arg(width)
                .arg(height);
        const QString log =
            Stderr({QStringLiteral("-i"), file, QStringLiteral("-i"), master, QStringLiteral("-lavfi"), graph,
                    QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("SSIM Y:([0-9.]+)")).match(log);
        if (m.hasMatch())
            best = std::max(best, m.captured(1).toDouble());
    }
    return best;
}

// The picture cropdetect finds in the output over its bright frames ("w:h").
QString PictureArea(const QString &file)
{
    const QString log = Stderr({QStringLiteral("-i"), file, QStringLiteral("-vf"),
                                QStringLiteral("cropdetect=limit=24:round=2:reset=0"), QStringLiteral("-f"),
                                QStringLiteral("null"), QStringLiteral("-")});
    const QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("crop=(\\d+):(\\d+):")).globalMatch(log);
    QString last;
    for (QRegularExpressionMatchIterator i = it; i.hasNext();) {
        const QRegularExpressionMatch m = i.next();
        last = m.captured(1) + QLatin1Char(':') + m.captured(2);
    }
    return last;
}

class PictureOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build velmora-ripper first";
        ASSERT_TRUE(m_out.isValid() && m_work.isValid());
    }

    // The disc's title converted on the direct road (or `road`) with the
    // default H.264 profile (2000 kbit/s, the source's size and rate); the
    // file written.
    QString Convert(const QString &disc, const QStringList &more = {},
                    const QString &road = QStringLiteral("direct"))
    {
        QDir(m_out.path()).removeRecursively();
        QDir().mkpath(m_out.path());
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(kProgram,
                QStringList{QStringLiteral("--rip"), kPictures + disc, QStringLiteral("--output"),
                            m_out.path(), QStringLiteral("--work"), m_work.path(), QStringLiteral("--road"),
                            road, QStringLiteral("--profile"), QStringLiteral("Any device - MP4 H.264 AAC")} +
                    more);
        EXPECT_TRUE(p.waitForFinished(600000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QStringList files = QDir(m_out.path()).entryList(QDir::Files);
        return files.size() == 1 ? m_out.path() + QLatin1Char('/') + files.first() : QString();
    }

    QTemporaryDir m_out;
    QTemporaryDir m_work;
};

} // namespace

// What each kind of disc must come out as: clean progressive pictures of
// its own shape, like the master frame for frame.
struct TPictureCase
{
    const char *disc;
    int frames;
    double rate;
    int width, height;
    double aspect;
    double ssim; // the least SSIM against the master
};

const TPictureCase kPictureCases[] = {
    {"pulldown_burnt", 96, 24000.0 / 1001, 720, 480, 16.0 / 9, 0.95},
    {"pulldown_soft", 96, 24000.0 / 1001, 720, 480, 16.0 / 9, 0.95},
    // Video keeps every field as a frame: the master's 50 moments a second.
    {"interlaced_pal", 200, 50, 720, 576, 16.0 / 9, 0.93},
    {"letterbox_pal", 150, 25, 720, 428, 1024.0 / 428, 0.95},
    {"pillarbox_pal", 75, 25, 540, 576, 4.0 / 3, 0.95},
    {"progressive_pal", 100, 25, 720, 576, 16.0 / 9, 0.95},
};

void ExpectCleanAgainstMaster(const QString &file, const TPictureCase &c, double ssimLoss,
                              int framesShort = 2)
{
    ASSERT_FALSE(file.isEmpty());
    const TVideo v = ProbeVideo(file);
    EXPECT_NEAR(v.Frames, c.frames, framesShort) << "frames";
    EXPECT_NEAR(v.Rate, c.rate, 0.01) << "frame rate";
    EXPECT_EQ(v.Width, c.width);
    EXPECT_EQ(v.Height, c.height);
    EXPECT_NEAR(media::DisplayAspect(file), c.aspect, c.aspect / 100) << "display aspect";
    EXPECT_LE(CombedFrames(file), c.frames / 50) << "combed frames left";
    const QString master = kPictures + c.disc + QStringLiteral(".master.mkv");
    EXPECT_GE(Likeness(file, master, c.width, c.height), c.ssim - ssimLoss) << "SSIM against the master";
    if (QByteArray(c.disc) != "progressive_pal") { // its pan has dark corners
        EXPECT_EQ(PictureArea(file), QStringLiteral("%1:%2").arg(c.width).arg(c.height)) << "black rows left";
    }
}

TEST_F(PictureOutput, EachKindComesOutCleanAgainstItsMaster)
{
    for (const TPictureCase &c : kPictureCases) {
        SCOPED_TRACE(c.disc);
        ExpectCleanAgainstMaster(Convert(QLatin1String(c.disc)), c, 0);
    }
}

// The two-stage road makes the same decisions: its first stage keeps the
// fields apart (and reads a soft-pulldown film at its own rate, where it
// used to stop short of the end and fail the item), its second stage
// filters. Its intermediate encode costs a little likeness.
TEST_F(PictureOutput, TwoStageRoadComesOutCleanAgainstTheMaster)
{
    for (const TPictureCase &c : kPictureCases) {
        SCOPED_TRACE(c.disc);
        // mencoder's first stage may end a source frame or two early (two fields
        // each on interlaced video), more so on a busy machine.
        ExpectCleanAgainstMaster(Convert(QLatin1String(c.disc), {}, QStringLiteral("two-stage")), c, 0.03, 6);
    }
}

// The user's word wins: left as it is, the interlaced disc keeps its combed
// frames (and is less like what was filmed); with no crop the letterboxed
// film keeps its whole frame; a crop of the user's is taken.
TEST_F(PictureOutput, TheUsersChoicesOverrideTheAnalysis)
{
    const QString master = kPictures + QStringLiteral("interlaced_pal.master.mkv");
    const QString asIs =
        Convert(QStringLiteral("interlaced_pal"), {QStringLiteral("--deinterlace"), QStringLiteral("off")});
    ASSERT_FALSE(asIs.isEmpty());
    const TVideo v = ProbeVideo(asIs);
    EXPECT_EQ(v.Frames, 100);
    EXPECT_GT(CombedFrames(asIs), 50);

    const QString whole =
        Convert(QStringLiteral("letterbox_pal"), {QStringLiteral("--crop"), QStringLiteral("none")});
    const TVideo w = ProbeVideo(whole);
    EXPECT_EQ(w.Height, 576);
    EXPECT_NEAR(media::DisplayAspect(whole), 16.0 / 9, 0.02);

    const QString own =
        Convert(QStringLiteral("letterbox_pal"), {QStringLiteral("--crop"), QStringLiteral("80:80:8:8")});
    const TVideo o = ProbeVideo(own);
    EXPECT_EQ(o.Width, 704);
    EXPECT_EQ(o.Height, 416);
    EXPECT_NEAR(media::DisplayAspect(own), 704.0 * 64 / 45 / 416, 0.02);
}
