// velmora-ripper --list: the JSON document, its errors, and agreement with
// lsdvd (libdvdread's own reading of the same folders) on every test disc.
#include "core/session/Session.h"
#include "base/Helpers.h"
#include "core/dvd/Ifo.h"
#include "terminal/ListJson.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Paths come from build-time macros. Discs holds the fixtures compared with lsdvd. The "angles"
// fixture is left out of Discs and checked on its own below.
const QString Fixtures = QStringLiteral(VELMORA_FIXTURE_DIR);
const QString Executable = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
const char *const Discs[] = {"pal_two_sets", "ntsc_4x3", "two_pgcs", "many_titles", "series"};

// Status stays -1 unless a run finishes normally. If Out is not valid JSON, fromJson gives a null
// document whose object() is empty, so the checks fail on missing keys instead of crashing.
struct TListRun
{
    int Status = -1;
    QString Out, Err;
    QJsonObject Json() const { return QJsonDocument::fromJson(Out.toUtf8()).object(); }
};

// Calls the list command in-process, writing its output and errors into the run's strings. It uses
// a default session unless one is given.
TListRun RunInProcess(const QString &folder, const TSession &session = TSession())
{
    TListRun run;
    QTextStream out(&run.Out), err(&run.Err);
    run.Status = RunListCommand(session, folder, out, err);
    return run;
}

// Waits up to two minutes. A timeout returns Status -1 with empty texts, and a crash also gives
// -1.
TListRun RunExecutable(const QString &folder)
{
    QProcess process;
    process.start(Executable, {QStringLiteral("--list"), folder});
    TListRun run;
    if (!process.waitForFinished(120000))
        return run;
    run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// What lsdvd -x says of a disc, in seconds and language codes.
struct TLsdvdTitle
{
    double Length = 0;
    int Angles = 0;
    QList<double> ChapterLengths;
    QStringList Audio, Subtitles;
};

// lsdvd's exit status is not checked. If it is missing or fails, the output is empty and the empty
// list fails the size or emptiness assertion in ExpectAgreement. Lines before the first "Title:"
// line are ignored, and every detail line after it goes to the last title found. Language codes
// are captured with \S*, so an entry with no code is kept as an empty string and the lists stay
// aligned.
QList<TLsdvdTitle> Lsdvd(const QString &folder)
{
    QProcess process;
    process.start(QStringLiteral("lsdvd"), {QStringLiteral("-x"), folder});
    process.waitForFinished(120000);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());

    // Turns the captured hours, minutes and seconds into seconds, so 00:01:02.5 gives 62.5.
    auto seconds = [](const QRegularExpressionMatch &m, int from) {
        return m.captured(from).toInt() * 3600 + m.captured(from + 1).toInt() * 60 +
               m.captured(from + 2).toDouble();
    };
    static const QRegularExpression title(R"(^Title: \d+, Length: (\d+):(\d+):([\d.]+) Chapters: (\d+))");
    static const QRegularExpression angles(R"(^\s+Number of Angles: (\d+))");
    static const QRegularExpression audio(R"(^\s+Audio: \d+, Language: (\S*) - )");
    static const QRegularExpression chapter(R"(^\s+Chapter: \d+, Length: (\d+):(\d+):([\d.]+))");
    static const QRegularExpression subtitle(R"(^\s+Subtitle: \d+, Language: (\S*) - )");
    QList<TLsdvdTitle> titles;
    for (const QString &line : text.split('\n')) {
        QRegularExpressionMatch m;
        // The title pattern is tried first. The others are anchored at line start and match only
        // the indented detail lines.
        if ((m = title.match(line)).hasMatch()) {
            titles.append(TLsdvdTitle{});
            titles.last().Length = seconds(m, 1);
        } else if (titles.isEmpty()) {
            continue;
        } else if ((m = angles.match(line)).hasMatch()) {
            titles.last().Angles = m.captured(1).toInt();
        } else if ((m = audio.match(line)).hasMatch()) {
            titles.last().Audio << m.captured(1);
        } else if ((m = chapter.match(line)).hasMatch()) {
            titles.last().ChapterLengths << seconds(m, 1);
        } else if ((m = subtitle.match(line)).hasMatch()) {
            titles.last().Subtitles << m.captured(1);
        }
    }
    return titles;
}

// Our clock texts are whole seconds rounded from the disc's frames; lsdvd
// keeps milliseconds (and counts NTSC frames at 29.97 where we count 30).
void ExpectSameTime(const QString &clock, double lsdvdSeconds, const std::string &where)
{
    // The tolerance is 0.535 seconds: half a second for our rounding to whole seconds, plus 0.035
    // more.
    const double ours = ParseTimeText(clock);
    EXPECT_LE(std::fabs(ours - lsdvdSeconds), 0.5 + 0.035)
        << where << ": " << clock.toStdString() << " vs " << lsdvdSeconds;
}

// The title count must match lsdvd's and must not be zero. ASSERT_* in this void helper leaves
// only the helper, so the calling test goes on to the next disc.
void ExpectAgreement(const QJsonObject &disc, const QList<TLsdvdTitle> &lsdvd, const std::string &name)
{
    const QJsonArray titles = disc["titles"].toArray();
    ASSERT_EQ(titles.size(), lsdvd.size()) << name;
    ASSERT_FALSE(lsdvd.isEmpty()) << name;
    for (int t = 0; t < titles.size(); ++t) {
        const std::string where = name + " title " + std::to_string(t + 1);
        const QJsonObject title = titles[t].toObject();
        const TLsdvdTitle &ref = lsdvd[t];
        EXPECT_EQ(title["number"].toInt(), t + 1) << where;
        EXPECT_EQ(title["start"].toString(), "00:00:00") << where;
        ExpectSameTime(title["end"].toString(), ref.Length, where);
        EXPECT_EQ(title["angleCount"].toInt(), ref.Angles) << where;

        QStringList audio;
        for (const QJsonValue &v : title["audioLanguages"].toArray())
            audio << v.toString();
        EXPECT_EQ(audio, ref.Audio) << where;
        EXPECT_EQ(title["audioTracks"].toArray().size(), ref.Audio.size()) << where;

        // Our subtitle list begins with "None", followed by the language name of each code lsdvd
        // gives.
        QStringList subtitles{QStringLiteral("None")};
        for (const QString &code : ref.Subtitles)
            subtitles << LanguageNameOfCode(code.toLatin1());
        QStringList ours;
        for (const QJsonValue &v : title["subtitles"].toArray())
            ours << v.toString();
        EXPECT_EQ(ours, subtitles) << where;

        const QJsonArray chapters = title["chapters"].toArray();
        ASSERT_EQ(chapters.size(), ref.ChapterLengths.size()) << where;
        // lsdvd gives chapter lengths, so the expected starts are their running sum: lengths 2, 2
        // and 2 give starts 0, 2 and 4. Chapter ends are not compared here.
        double start = 0;
        for (int c = 0; c < chapters.size(); ++c) {
            const QJsonObject chapter = chapters[c].toObject();
            ExpectSameTime(chapter["start"].toString(), start, where + " chapter " + std::to_string(c + 1));
            start += ref.ChapterLengths[c];
        }
    }
}

TEST(ListCommand, AgreesWithLsdvdOnEveryDisc)
{
    for (const char *name : Discs) {
        const QString folder = Fixtures + '/' + name;
        const TListRun run = RunInProcess(folder);
        ASSERT_EQ(run.Status, 0) << name << run.Err.toStdString();
        ExpectAgreement(run.Json(), Lsdvd(folder), name);
    }
}

TEST(ListCommand, ExecutableAgreesWithLsdvd)
{
    if (!QFileInfo(Executable).isExecutable())
        GTEST_SKIP() << "velmora-ripper not built";
    for (const char *name : Discs) {
        const QString folder = Fixtures + '/' + name;
        const TListRun run = RunExecutable(folder);
        ASSERT_EQ(run.Status, 0) << name << run.Err.toStdString();
        ExpectAgreement(run.Json(), Lsdvd(folder), name);
    }
}

// A series disc: the "play all" titles name what they play, the episodes are numbered and checked, the
// first is the main feature; no other disc says "series".
TEST(ListCommand, SeriesDisc)
{
    // The series fixture has 8 titles. Titles 1 to 4 are episodes 1 to 4, and all four are
    // checked. Title 1 is the main feature. Titles 5 and 7 list what they play, and only title 8
    // carries "suspect".
    const TListRun run = RunInProcess(Fixtures + "/series");
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QJsonObject disc = run.Json();
    EXPECT_TRUE(disc["series"].toBool());
    const QJsonArray titles = disc["titles"].toArray();
    ASSERT_EQ(titles.size(), 8);
    for (int t = 0; t < titles.size(); ++t) {
        const QJsonObject title = titles[t].toObject();
        SCOPED_TRACE(t + 1);
        const bool episode = t < 4;
        EXPECT_EQ(title["episode"].toInt(), episode ? t + 1 : 0);
        // toInt gives 0 for a missing key, so this contains check is what proves non-episodes have
        // no "episode" key at all.
        EXPECT_EQ(title.contains("episode"), episode);
        EXPECT_EQ(title["checked"].toBool(), episode);
        EXPECT_EQ(title["mainFeature"].toBool(), t == 0);
        EXPECT_EQ(title.contains("suspect"), t == 7);
    }
    EXPECT_EQ(titles[4].toObject()["playAll"].toArray(), (QJsonArray{1, 2, 3, 4}));
    EXPECT_EQ(titles[6].toObject()["playAll"].toArray(), (QJsonArray{3, 4}));
    for (int t : {0, 1, 2, 3, 5, 7})
        EXPECT_FALSE(titles[t].toObject().contains("playAll")) << t + 1;

    for (const char *name : Discs) {
        if (QLatin1String(name) == QLatin1String("series"))
            continue;
        const TListRun other = RunInProcess(Fixtures + '/' + name);
        EXPECT_FALSE(other.Json().contains("series")) << name;
        for (const QJsonValue &title : other.Json()["titles"].toArray()) {
            EXPECT_FALSE(title.toObject().contains("playAll")) << name;
            EXPECT_FALSE(title.toObject().contains("episode")) << name;
        }
    }
}

// A title with an angle block: the chapter of the block lasts as long as one
// angle, and the chapters add up to the title's length as libdvdread gives it.
// (lsdvd itself adds both angles' cells into that chapter.)
TEST(ListCommand, AngleBlockCountsOnce)
{
    // lsdvd must report 2 angles and about 6 seconds. Our three chapters are each 2 seconds long
    // and end at the title's 6 seconds.
    const QString folder = Fixtures + "/angles";
    const TListRun run = RunInProcess(folder);
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QList<TLsdvdTitle> lsdvd = Lsdvd(folder);
    ASSERT_EQ(lsdvd.size(), 1);
    EXPECT_EQ(lsdvd[0].Angles, 2);
    EXPECT_NEAR(lsdvd[0].Length, 6, 0.05);

    const QJsonObject title = run.Json()["titles"].toArray()[0].toObject();
    EXPECT_EQ(title["angleCount"].toInt(), lsdvd[0].Angles);
    ExpectSameTime(title["end"].toString(), lsdvd[0].Length, "title");
    const QJsonArray chapters = title["chapters"].toArray();
    ASSERT_EQ(chapters.size(), 3);
    const char *const starts[] = {"00:00:00", "00:00:02", "00:00:04"};
    const char *const ends[] = {"00:00:02", "00:00:04", "00:00:06"};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(chapters[c].toObject()["start"].toString(), starts[c]) << c + 1;
        EXPECT_EQ(chapters[c].toObject()["end"].toString(), ends[c]) << c + 1;
    }
}

TEST(ListCommand, DocumentTexts)
{
    // The volume name holds a '/' and a NUL. Both come out as underscores in the output-name
    // prefix "MY_MO_VIE", followed by the session's ".mp4". The VIDEO_TS folder itself is passed,
    // and videoTsPath comes back with a trailing slash. Only the first title is checked, and
    // nothing is written to the error stream.
    TSession session;
    session.OutputExtension = ".mp4";
    session.DVDInfo.VolumeName = QStringLiteral("MY/MO") + QChar(0) + QStringLiteral("VIE");
    const TListRun run = RunInProcess(Fixtures + "/pal_two_sets/VIDEO_TS", session);
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty());

    const QJsonObject disc = run.Json();
    EXPECT_EQ(disc["standard"].toString(), "PAL");
    EXPECT_EQ(disc["frameRate"].toDouble(), 25);
    EXPECT_EQ(disc["videoTsPath"].toString(), Fixtures + "/pal_two_sets/VIDEO_TS/");
    const QJsonArray titles = disc["titles"].toArray();
    ASSERT_EQ(titles.size(), 2);
    const QJsonObject t1 = titles[0].toObject();
    EXPECT_EQ(t1["displayName"].toString(), "Title01 [MPEG2 720x576 PAL 16:9]");
    EXPECT_EQ(t1["aspect"].toString(), "16:9");
    EXPECT_EQ(t1["end"].toString(), "00:00:06");
    EXPECT_EQ(t1["outputName"].toString(), "MY_MO_VIE-Title01.mp4");
    EXPECT_EQ(t1["audioTracks"].toArray(), (QJsonArray{"English AC3 6ch", "French AC3 2ch"}));
    EXPECT_EQ(t1["subtitles"].toArray(), (QJsonArray{"None", "English"}));
    EXPECT_TRUE(t1["checked"].toBool());
    EXPECT_FALSE(titles[1].toObject()["checked"].toBool());
    const QJsonObject c2 = t1["chapters"].toArray()[1].toObject();
    EXPECT_EQ(c2["number"].toInt(), 2);
    EXPECT_EQ(c2["displayName"].toString(), "Chapter02");
    EXPECT_EQ(c2["start"].toString(), "00:00:02");
    EXPECT_EQ(c2["end"].toString(), "00:00:04");
    EXPECT_EQ(c2["outputName"].toString(), "MY_MO_VIE-Title01-Chapter02.mp4");
}

TEST(ListCommand, FoldersThatCannotBeOpened)
{
    QTemporaryDir empty;
    QTemporaryDir broken;
    QDir(broken.path()).mkdir("VIDEO_TS");
    const QDir source(Fixtures + "/two_pgcs/VIDEO_TS");
    for (const QString &name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), broken.filePath("VIDEO_TS/" + name));
    // A half-copied VIDEO_TS.IFO whose copy is no better.
    QFile::resize(broken.filePath("VIDEO_TS/VIDEO_TS.IFO"), 2136);
    QFile::resize(broken.filePath("VIDEO_TS/VIDEO_TS.BUP"), 2136);

    const struct
    {
        QString Folder;
        QString Fault;
    } cases[] = {
        {empty.filePath("missing"), "missing"},
        {empty.path(), "This folder holds no DVD-Video files."},
        {broken.path(), "The disc's files are damaged: VIDEO_TS.IFO could not be read."},
    };
    // Each case must exit with 1, write nothing to standard output and name its fault on the error
    // stream. For the missing path only the word "missing" is required. The built program is held
    // to the same when it exists.
    for (const auto &c : cases) {
        const TListRun run = RunInProcess(c.Folder);
        EXPECT_EQ(run.Status, 1) << c.Folder.toStdString();
        EXPECT_TRUE(run.Out.isEmpty()) << c.Folder.toStdString();
        EXPECT_TRUE(run.Err.contains(c.Fault)) << run.Err.toStdString();
        if (QFileInfo(Executable).isExecutable()) {
            const TListRun exe = RunExecutable(c.Folder);
            EXPECT_EQ(exe.Status, 1) << c.Folder.toStdString();
            EXPECT_TRUE(exe.Err.contains(c.Fault)) << exe.Err.toStdString();
        }
    }
}

} // namespace
