// DVD images (.iso, made from the test discs with genisoimage -dvd-video)
// opened as their folders are: through the built program's --list, whose
// information files and title table are read from the image by child
// processes, and in this process. Files that are no DVD image, and damaged
// images, give a clear message and never take the program down.

#include "core/dvd/DiscImage.h"
#include "core/dvd/LoadDvdTitles.h"

#include "support/ListRun.h"
#include "support/Processes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMultiMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <memory>
#include <random>

namespace {

const QString kProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
const QString kFixtures = QStringLiteral(VELMORA_FIXTURE_DIR "/");

QString Image(const QString &disc)
{
    return kFixtures + QStringLiteral("images/") + disc + QStringLiteral(".iso");
}

TListRun List(const QString &path)
{
    return RunList(path);
}

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An image of `folder` as the fixtures are made (-dvd-video wants a VIDEO_TS
// folder; `layout` "-udf" makes an image of anything).
bool MakeImage(const QString &folder, const QString &image, const QString &label,
               const QString &layout = QStringLiteral("-dvd-video"))
{
    QProcess p;
    p.start(QStringLiteral("genisoimage"), {QStringLiteral("-quiet"), layout, QStringLiteral("-V"), label,
                                            QStringLiteral("-o"), image, folder});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A copy of a test disc's VIDEO_TS in `folder`/VIDEO_TS.
void CopyDisc(const QString &disc, const QString &folder)
{
    const QDir source(kFixtures + disc + QStringLiteral("/VIDEO_TS"));
    QDir().mkpath(folder + QStringLiteral("/VIDEO_TS"));
    for (const QString &name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), folder + QStringLiteral("/VIDEO_TS/") + name);
}

// The titles with every output name's "LABEL-" taken off (each must carry it).
QJsonArray WithoutVolumePrefix(QJsonArray titles, const QString &label)
{
    const QString prefix = label + QLatin1Char('-');
    auto strip = [&](QJsonObject item) {
        const QString name = item.value(QStringLiteral("outputName")).toString();
        EXPECT_TRUE(name.startsWith(prefix)) << name.toStdString();
        item.insert(QStringLiteral("outputName"), name.mid(prefix.size()));
        return item;
    };
    for (int t = 0; t < titles.size(); ++t) {
        QJsonObject title = strip(titles[t].toObject());
        QJsonArray chapters = title.value(QStringLiteral("chapters")).toArray();
        for (int c = 0; c < chapters.size(); ++c)
            chapters[c] = strip(chapters[c].toObject());
        title.insert(QStringLiteral("chapters"), chapters);
        titles[t] = title;
    }
    return titles;
}

void ExpectSound(const TListRun &run, const std::string &what)
{
    ASSERT_TRUE(run.Finished) << what << ": no answer within a minute";
    ASSERT_FALSE(run.Crashed) << what << ": crashed";
    ASSERT_TRUE(run.ExitCode == 0 || run.ExitCode == 1) << what << ": exit " << run.ExitCode;
    if (run.ExitCode == 0)
        EXPECT_TRUE(run.Json().contains(QStringLiteral("titles"))) << what << ": no title list";
    else
        EXPECT_FALSE(run.Err.trimmed().isEmpty()) << what << ": exit 1 without a word";
}

// The image folders in `temp` ("velmora-image-<pid>-XXXXXX"), by owner pid.
QMultiMap<qint64, QString> ImageFolders(const QString &temp)
{
    QMultiMap<qint64, QString> folders;
    for (const QString &name : QDir(temp).entryList({QStringLiteral("velmora-image-*")}, QDir::Dirs))
        folders.insert(name.section(QLatin1Char('-'), 2, 2).toLongLong(), name);
    return folders;
}

void WaitUntilEnded(qint64 pid)
{
    for (int k = 0; k < 500 && ProcessIsAlive(pid); ++k)
        QThread::msleep(10);
}

// `velmora-ripper --list` with the temporary folder `temp`.
std::unique_ptr<QProcess> StartList(const QString &path, const QString &temp)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp);
    p->setProcessEnvironment(env);
    p->setStandardInputFile(QProcess::nullDevice());
    p->start(kProgram, {QStringLiteral("--list"), path});
    EXPECT_TRUE(p->waitForStarted(10000));
    return p;
}

int FinishList(QProcess &p)
{
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

TEST(DiscImages, ListTheTitlesOfTheirFolders)
{
    ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build velmora-ripper first";
    for (const char *disc :
         {"pal_two_sets", "ntsc_4x3", "two_pgcs", "many_titles", "film_pal_169", "film_ntsc_169"}) {
        SCOPED_TRACE(disc);
        const QString name = QString::fromLatin1(disc);
        const TListRun folder = List(kFixtures + name);
        const TListRun image = List(Image(name));
        ASSERT_EQ(folder.ExitCode, 0) << folder.Err.toStdString();
        ASSERT_EQ(image.ExitCode, 0) << image.Err.toStdString();
        EXPECT_EQ(image.Err, folder.Err);
        const QJsonObject a = folder.Json(), b = image.Json();
        EXPECT_EQ(b.value(QStringLiteral("videoTsPath")).toString(), Image(name));
        EXPECT_EQ(b.value(QStringLiteral("standard")), a.value(QStringLiteral("standard")));
        EXPECT_EQ(b.value(QStringLiteral("frameRate")), a.value(QStringLiteral("frameRate")));
        const QJsonArray titles = a.value(QStringLiteral("titles")).toArray();
        ASSERT_FALSE(titles.isEmpty());
        // Titles, chapters, times, languages, angles, the checked title: all
        // the same; the output names carry the image's label as their prefix.
        EXPECT_EQ(WithoutVolumePrefix(b.value(QStringLiteral("titles")).toArray(), name.toUpper()), titles)
            << QJsonDocument(b).toJson().toStdString();
    }
}

// In this process (the tests' way, no child): the same IFO records as the
// folder's, the image as the device, its label as the volume.
TEST(DiscImages, OpenInThisProcessWithTheLabelAsVolume)
{
    TDiscReport folderReport;
    const QList<TTitleNode> fromFolder =
        LoadDvdTitles(kFixtures + QStringLiteral("two_pgcs"), {}, {}, nullptr, &folderReport);
    const QList<TIFO> folderIfos = folderReport.IfoList;
    EXPECT_TRUE(folderReport.Info.VolumeName.isEmpty());

    TDiscReport report;
    bool opened = false;
    const QList<TTitleNode> fromImage =
        LoadDvdTitles(Image(QStringLiteral("two_pgcs")), {}, {}, &opened, &report);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(report.Error.isEmpty()) << report.Error.toStdString();
    EXPECT_EQ(report.Info.VideoTsPath, Image(QStringLiteral("two_pgcs")));
    EXPECT_EQ(report.Info.VolumeName, QStringLiteral("TWO_PGCS"));
    EXPECT_EQ(report.Info.Standard, QStringLiteral("PAL"));
    ASSERT_EQ(report.IfoList.size(), folderIfos.size());
    ASSERT_EQ(fromImage.size(), fromFolder.size());
    for (int t = 0; t < fromImage.size(); ++t) {
        EXPECT_EQ(fromImage[t].title.DisplayName, fromFolder[t].title.DisplayName);
        EXPECT_EQ(fromImage[t].title.AudioLanguages, fromFolder[t].title.AudioLanguages);
        EXPECT_EQ(fromImage[t].chapters.size(), fromFolder[t].chapters.size());
    }
    // Title02 leaves the set's second audio stream out, in the image too.
    EXPECT_EQ(fromImage[1].title.AudioLanguages, QStringList({"en", "de"}));
}

TEST(DiscImages, WhatIsNoDvdImageOrIsDamagedIsSaid)
{
    ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build velmora-ripper first";
    const QByteArray whole = Read(Image(QStringLiteral("pal_two_sets")));
    ASSERT_GT(whole.size(), 1000000);
    struct Case
    {
        const char *what;
        // Writes the image at the path given, in a scratch folder.
        std::function<bool(const QString &image, const QString &scratch)> make;
        int exitCode;
        QString said;       // on standard error
        QStringList errors; // each title's "error" field ("" for none), when listed
    } cases[] = {
        {"a text file named .iso",
         [](const QString &image, const QString &) {
             return Write(image, QByteArray("These are my holiday notes.\n").repeated(2000));
         },
         1,
         "\"x.iso\" is not a DVD image: it holds no ISO 9660 or UDF file system.",
         {}},
        {"an empty file",
         [](const QString &image, const QString &) { return Write(image, QByteArray()); },
         1,
         "\"x.iso\" is not a DVD image: it is only 0 bytes long.",
         {}},
        {"a download cut off halfway",
         [&whole](const QString &image, const QString &) {
             return Write(image, whole.left(whole.size() / 2));
         },
         1,
         QStringLiteral("The image \"x.iso\" is cut short: it holds %1 of its %2 bytes.")
             .arg(whole.size() / 2)
             .arg(whole.size()),
         {}},
        {"an image of something else",
         [](const QString &image, const QString &scratch) {
             return Write(scratch + QStringLiteral("/notes.txt"), "holiday notes\n") &&
                    MakeImage(scratch, image, QStringLiteral("NOTES"), QStringLiteral("-udf"));
         },
         1,
         "The image \"x.iso\" holds no DVD-Video files.",
         {}},
        {"a half-written VIDEO_TS.IFO, its copy whole",
         [](const QString &image, const QString &scratch) {
             CopyDisc(QStringLiteral("pal_two_sets"), scratch);
             return QFile::resize(scratch + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"), 2136) &&
                    MakeImage(scratch, image, QStringLiteral("REPAIRED"));
         },
         0,
         "VIDEO_TS.IFO is damaged; its copy VIDEO_TS.BUP is read instead.",
         {"", ""}},
        {"a title set cut short, its copy too",
         [](const QString &image, const QString &scratch) {
             CopyDisc(QStringLiteral("pal_two_sets"), scratch);
             return QFile::resize(scratch + QStringLiteral("/VIDEO_TS/VTS_02_0.IFO"), 3000) &&
                    QFile::resize(scratch + QStringLiteral("/VIDEO_TS/VTS_02_0.BUP"), 3000) &&
                    MakeImage(scratch, image, QStringLiteral("LOST_SET"));
         },
         0,
         "Title02 cannot be read",
         {"", "VTS_02_0.IFO"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString image = dir.filePath(QStringLiteral("x.iso"));
        const QString scratch = dir.filePath(QStringLiteral("scratch"));
        ASSERT_TRUE(QDir().mkpath(scratch));
        ASSERT_TRUE(c.make(image, scratch));
        const TListRun run = List(image);
        ExpectSound(run, c.what);
        EXPECT_EQ(run.ExitCode, c.exitCode) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(c.said)) << run.Err.toStdString();
        // Nothing names the temporary folder the image's files were read from.
        EXPECT_FALSE(run.Err.contains(QLatin1String("velmora-image-"))) << run.Err.toStdString();
        EXPECT_FALSE(run.Out.contains("velmora-image-")) << run.Out.toStdString();
        if (run.ExitCode != 0)
            continue;
        const QJsonArray titles = run.Json().value(QStringLiteral("titles")).toArray();
        ExpectTitleErrors(titles, c.errors);
    }
}

// Bytes of the file system and of the information files changed at random
// (seeded): the children reading the image may fail, the program only says so.
TEST(DiscImages, DamagedImagesNeverTakeTheProgramDown)
{
    ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build velmora-ripper first";
    const QByteArray whole = Read(Image(QStringLiteral("pal_two_sets")));
    // The volume descriptors, the directories and the IFO files lie before the first VOB.
    const int head = 600 * 1024;
    ASSERT_GT(whole.size(), head);
    std::mt19937 random(14);
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("damaged.iso"));
    for (int run = 0; run < 40; ++run) {
        QByteArray bytes = whole;
        const int at = 16 * 2048 + int(random() % quint32(head - 16 * 2048));
        if (run % 2 == 0) {
            for (int k = 0, n = 1 + int(random() % 16); k < n; ++k)
                bytes[at + int(random() % 64)] = char(random() % 256);
        } else {
            const int sector = at / 2048 * 2048;
            bytes.replace(sector, 2048, QByteArray(2048, char(run % 4 == 1 ? 0x00 : 0xFF)));
        }
        ASSERT_TRUE(Write(image, bytes));
        ExpectSound(List(image), "mutation " + std::to_string(run));
    }
}

TEST(DiscImages, LabelIsTheIsoVolumeIdentifier)
{
    EXPECT_EQ(DiscImageLabel(Image(QStringLiteral("film_ntsc_169"))), QStringLiteral("FILM_NTSC_169"));
    EXPECT_TRUE(DiscImageLabel(QStringLiteral("/no/such.iso")).isEmpty());
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.ISO"));
    ASSERT_TRUE(Write(text, QByteArray(40000, 'x')));
    EXPECT_TRUE(DiscImageLabel(text).isEmpty());
    // What counts as an image: an existing file named .iso in any case.
    EXPECT_TRUE(IsDiscImage(text));
    EXPECT_TRUE(IsDiscImage(Image(QStringLiteral("ntsc_4x3"))));
    EXPECT_FALSE(IsDiscImage(kFixtures + QStringLiteral("ntsc_4x3")));
    EXPECT_FALSE(IsDiscImage(kFixtures + QStringLiteral("ntsc_4x3/VIDEO_TS/VIDEO_TS.IFO")));
    EXPECT_FALSE(IsDiscImage(dir.filePath(QStringLiteral("gone.iso"))));
}

// An image is read through a folder "velmora-image-<pid>-XXXXXX" in the
// temporary folder. A run killed while it reads one (the program, or its disc
// reader as when libdvdread crashes) leaves that folder; the next run that
// opens any disc removes it, and never the folder of a run still living (here
// one stopped in the middle of its read).
TEST(DiscImages, AKilledReadersImageFolderIsRemovedAndALivingRunsIsKept)
{
    ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build velmora-ripper first";
    const QString image = Image(QStringLiteral("pal_two_sets"));
    const QString folderDisc = kFixtures + QStringLiteral("pal_two_sets");
    for (const bool killReader : {false, true}) {
        SCOPED_TRACE(killReader ? "the image reader killed" : "the program killed");
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        // The folder must be caught while it exists; a run that ends first is tried again.
        QString left;
        std::unique_ptr<QProcess> run;
        for (int attempt = 0; attempt < 20 && left.isEmpty(); ++attempt) {
            run = StartList(image, temp.path());
            const qint64 pid = run->processId();
            while (left.isEmpty() && ProcessIsAlive(pid)) {
                const QMultiMap<qint64, QString> folders = ImageFolders(temp.path());
                for (auto f = folders.cbegin(); f != folders.cend() && left.isEmpty(); ++f) {
                    if ((f.key() == pid) == killReader)
                        continue;
                    // Stopped, the program can remove nothing while its folder is looked at.
                    ::kill(pid_t(pid), SIGSTOP);
                    if (killReader) {
                        ::kill(pid_t(f.key()), SIGKILL);
                        WaitUntilEnded(f.key());
                    }
                    if (QFileInfo::exists(temp.filePath(f.value())))
                        left = f.value();
                    else
                        ::kill(pid_t(pid), SIGCONT);
                }
                QThread::usleep(200);
            }
            if (left.isEmpty())
                FinishList(*run);
        }
        ASSERT_FALSE(left.isEmpty()) << "no run was caught reading its image";
        const qint64 program = run->processId();

        // A second run meanwhile reads the same image and keeps off the living run's folder.
        auto second = StartList(image, temp.path());
        EXPECT_EQ(FinishList(*second), 0) << second->readAllStandardError().toStdString();
        EXPECT_TRUE(QFileInfo::exists(temp.filePath(left))) << "a living run's folder was removed";
        const QMultiMap<qint64, QString> meanwhile = ImageFolders(temp.path());
        for (auto f = meanwhile.cbegin(); f != meanwhile.cend(); ++f)
            EXPECT_TRUE(f.key() == program || ProcessParent(f.key()) == program)
                << "the second run left " << f.value().toStdString();

        if (killReader) {
            // The program goes on without its reader, says what it could, and
            // removes the folder the reader left.
            ::kill(pid_t(program), SIGCONT);
            const int status = FinishList(*run);
            EXPECT_TRUE(status == 0 || status == 1) << status;
            EXPECT_FALSE(QFileInfo::exists(temp.filePath(left)));
        } else {
            ::kill(pid_t(program), SIGKILL);
            run->waitForFinished(10000);
            for (const qint64 child : ImageFolders(temp.path()).keys())
                WaitUntilEnded(child);
            EXPECT_TRUE(QFileInfo::exists(temp.filePath(left)));
        }
        // The next run, of a folder disc, removes what the dead one left.
        auto next = StartList(folderDisc, temp.path());
        EXPECT_EQ(FinishList(*next), 0) << next->readAllStandardError().toStdString();
        EXPECT_TRUE(ImageFolders(temp.path()).isEmpty())
            << ImageFolders(temp.path()).values().join(' ').toStdString();
    }
}
