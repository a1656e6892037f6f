/*
 * Checks, with GoogleTest, the helpers of the profile format: listing .apf files in one or more
 * folders, resolving a profile name to a path, reading a profile's Type and parameter sections,
 * comparing profiles field by field, and picking grid and choice indexes. Each test writes its
 * files into a temporary folder with WriteText, which controls the line ends exactly. The shipped
 * Profiles folder under the source tree is read in place. The last two tests walk every shipped
 * profile: first its text layout and the agreement of both ini readers, then its default choices
 * turned into ffmpeg switches and run, when ffmpeg is on the PATH.
 */
#include "base/Helpers.h"
#include "base/NewInifiles.h"
#include "core/profiles/ProfileFormat.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace {
// Writes the bytes exactly as given, with no line end added. On a failed open, ASSERT_TRUE returns
// only from this void helper, and the calling test goes on.
void WriteText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Concatenating the string macro with the literal gives the Profiles folder of the source tree,
// with a trailing slash, so callers append a bare file name.
QString ShippedProfilesDir()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/Profiles/");
}

// Returns bare file names in the order ListFilesByExtension gives. The shipped-profile tests rely
// on that order for their first entry.
QStringList ShippedProfiles()
{
    return ListFilesByExtension(ShippedProfilesDir(), QStringLiteral(".apf"));
}
} // namespace

// Only regular files whose suffix is .apf, in any case, are listed. The names 'd.apf.bak',
// 'e.txt', 'noext', the hidden '.hidden.apf' and a directory named 'folder.apf' are all left out.
TEST(ListFilesByExtension, PlainFilesOfTheExtensionSortedWithoutCase)
{
    QTemporaryDir dir;
    for (const char *name : {"b.apf", "A.apf", "c.APF", "d.apf.bak", "e.txt", ".hidden.apf", "noext"})
        WriteText(dir.filePath(QString::fromLatin1(name)), "x");
    // A directory with the matching suffix shows that only files count.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.apf")));
    EXPECT_EQ(ListFilesByExtension(dir.path(), QStringLiteral(".apf")),
              QStringList({"A.apf", "b.apf", "c.APF"}));
    // A folder that does not exist yields an empty list, not a failure.
    EXPECT_TRUE(
        ListFilesByExtension(dir.filePath(QStringLiteral("missing")), QStringLiteral(".apf")).isEmpty());
}

TEST(ProfilePath, FindsTheListedFileWhateverTheCaseOfItsExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Profiles")));
    // ProfilePath takes the program folder with its trailing slash and looks in its Profiles
    // subfolder.
    const QString programDir = dir.path() + QLatin1Char('/');
    WriteText(programDir + QStringLiteral("Profiles/c.APF"), "[Main]\r\nType=webm\r\n");
    // The name is matched against the files actually present, so 'c' finds 'c.APF' with its
    // upper-case extension.
    EXPECT_EQ(ProfilePath(programDir, QStringLiteral("c")), programDir + QStringLiteral("Profiles/c.APF"));
    // Reading through the returned path gives Type 'webm', which shows the path names the real
    // file.
    EXPECT_EQ(ReadProfile(ProfilePath(programDir, QStringLiteral("c"))).Type, QStringLiteral("webm"));
    // A name with no file still gets a path, built with a lower-case '.apf'.
    EXPECT_EQ(ProfilePath(programDir, QStringLiteral("none")),
              programDir + QStringLiteral("Profiles/none.apf"));
}

// An installed program reads profiles from the user's folder and from the
// shipped one: one list, the user's file winning over a shipped file of the
// same name (letter case aside), and each name read from the file listed.
TEST(ListProfileFiles, TheUsersProfilesHideShippedOnesOfTheSameName)
{
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("user")) + QLatin1Char('/');
    const QString shipped = dir.filePath(QStringLiteral("shipped")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(user) && QDir().mkpath(shipped));
    // The user's 'clip.apf' and 'Mine.APF' match the shipped 'Clip.apf' and 'mine.apf' apart from
    // case. Each file has its own Type, so a lookup shows which file was read.
    const struct
    {
        QString folder;
        const char *name;
        const char *type;
    } files[] = {
        {user, "clip.apf", "mkv"},     {user, "Mine.APF", "webm"},   {shipped, "Clip.apf", "avi"},
        {shipped, "Other.apf", "mp4"}, {shipped, "mine.apf", "mpg"}, {shipped, "Zed.apf", "mov"},
    };
    for (const auto &f : files)
        WriteText(f.folder + QLatin1String(f.name), QByteArray("[Main]\r\nType=") + f.type + "\r\n");

    // The merged list keeps the user's spelling of each shadowed name and drops the shipped twins.
    // The four survivors sort without case: clip, Mine, Other, Zed, not Mine, Other, Zed, clip.
    EXPECT_EQ(ListProfileFiles({user, shipped}),
              QStringList({"clip.apf", "Mine.APF", "Other.apf", "Zed.apf"}));
    // One folder lists as ListFilesByExtension does; a missing user folder adds nothing.
    EXPECT_EQ(ListProfileFiles({shipped}), ListFilesByExtension(shipped, QStringLiteral(".apf")));
    // A folder path that does not exist comes first and adds nothing.
    EXPECT_EQ(ListProfileFiles({dir.filePath(QStringLiteral("none/")), shipped}),
              ListFilesByExtension(shipped, QStringLiteral(".apf")));

    // FindProfilePath returns the listed file's own spelling, so 'Clip' and 'clip' both resolve to
    // the user's 'clip.apf' (mkv), not the shipped 'Clip.apf' (avi). 'Gone' exists nowhere, so its
    // path is the shipped folder plus 'Gone.apf'. Reading that missing file still gives Type
    // 'mp4'.
    const struct
    {
        const char *name;
        QString path;
        const char *type;
    } lookups[] = {
        {"Clip", user + "clip.apf", "mkv"},  {"clip", user + "clip.apf", "mkv"},
        {"mine", user + "Mine.APF", "webm"}, {"Other", shipped + "Other.apf", "mp4"},
        {"zed", shipped + "Zed.apf", "mov"}, {"Gone", shipped + "Gone.apf", "mp4"},
    };
    for (const auto &l : lookups) {
        const QString path = FindProfilePath({user, shipped}, QLatin1String(l.name));
        EXPECT_EQ(path, l.path) << l.name;
        EXPECT_EQ(ReadProfile(path).Type, QLatin1String(l.type)) << l.name;
    }
}

// Whether an edit changed anything is told field by field.
TEST(SameProfile, EveryFieldCounts)
{
    TProfile base;
    base.Type = QStringLiteral("avi");
    TProfileParameter p;
    p.Name = QStringLiteral("Bit Rate");
    p.Sort = 1;
    p.Cmd = QStringLiteral("-b");
    p.List = false;
    p.Caption = p.Value = QStringLiteral("800000");
    base.Parameters = {p};
    EXPECT_TRUE(SameProfile(base, base));
    // Each lambda alters one thing on a copy of base: the Type, the parameter count, or one field
    // of the single parameter. SameProfile must report a difference every time, and the printed
    // index names the failing change.
    const std::function<void(TProfile &)> changes[] = {
        [](TProfile &c) { c.Type = QStringLiteral("mkv"); },
        [](TProfile &c) { c.Parameters.append(c.Parameters.first()); },
        [](TProfile &c) { c.Parameters[0].Name = QStringLiteral("Rate"); },
        [](TProfile &c) { c.Parameters[0].Sort = 2; },
        [](TProfile &c) { c.Parameters[0].ReadOnly = true; },
        [](TProfile &c) { c.Parameters[0].Cmd = QStringLiteral("-b:v"); },
        [](TProfile &c) { c.Parameters[0].List = true; },
        [](TProfile &c) { c.Parameters[0].Caption = QStringLiteral("1200000"); },
        [](TProfile &c) { c.Parameters[0].Value = QStringLiteral("1200000"); },
        [](TProfile &c) { c.Parameters[0].Index = 3; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // A fresh copy for each change keeps the changes from piling up.
        TProfile changed = base;
        changes[i](changed);
        EXPECT_FALSE(SameProfile(base, changed)) << "change " << i;
    }
}

TEST(ReadProfile, DefaultsAndTypes)
{
    QTemporaryDir dir;
    const QString noType = dir.filePath(QStringLiteral("n.apf"));
    // Section P has only a Caption with a trailing comma. Q sets every key, with a lower-case
    // 'cmd' and a lone backslash as its Value. [Main] names two parameters but has no Type.
    WriteText(noType, "[Main]\r\nPara=2\r\n0=P\r\n1=Q\r\n[P]\r\nCaption=x,\r\n[Q]\r\nSort=2\r\nList=0\r\n"
                      "ReadOnly=1\r\ncmd=-an\r\nValue=\\\r\nIndex=4\r\n");
    const TProfile p = ReadProfile(noType);
    // With no Type key the output extension falls back to '.mp4'.
    EXPECT_EQ(OutputExtension(p), QStringLiteral(".mp4"));
    ASSERT_EQ(p.Parameters.size(), 2);
    const TProfileParameter &a = p.Parameters.at(0);
    EXPECT_EQ(a.Name, QStringLiteral("P"));
    // Keys that P lacks default to Sort -1, ReadOnly false, Index 0 and an empty Cmd. Its Caption
    // is kept verbatim, trailing comma included.
    EXPECT_EQ(a.Sort, -1);
    EXPECT_FALSE(a.ReadOnly);
    EXPECT_TRUE(a.List); // a section without List is a pick list
    EXPECT_EQ(a.Caption, QStringLiteral("x,"));
    EXPECT_EQ(a.Index, 0);
    EXPECT_TRUE(a.Cmd.isEmpty());
    const TProfileParameter &b = p.Parameters.at(1);
    EXPECT_EQ(b.Sort, 2);
    EXPECT_FALSE(b.List);
    EXPECT_TRUE(b.ReadOnly);
    EXPECT_EQ(b.Cmd, QStringLiteral("-an"));
    // The backslash is kept as a one-character value, not read as an escape.
    EXPECT_EQ(b.Value, QStringLiteral("\\"));
    EXPECT_EQ(EffectiveGrid(p, 0), 0); // no grid before the first parameter
    // Parameter 1's own Sort of 2 is its grid, expected to be pgAudio.
    EXPECT_EQ(EffectiveGrid(p, 1), pgAudio);

    const QString avi = dir.filePath(QStringLiteral("a.apf"));
    // LF-only line ends read too. Type 'avi' gives '.avi', the Type with a leading dot.
    WriteText(avi, "[Main]\nType=avi\n");
    EXPECT_EQ(OutputExtension(ReadProfile(avi)), QStringLiteral(".avi"));
    // A file that does not exist reads as the defaults, hence '.mp4'.
    EXPECT_EQ(OutputExtension(ReadProfile(dir.filePath(QStringLiteral("missing.apf")))),
              QStringLiteral(".mp4"));
}

TEST(ReadProfile, DamagedParameterCountDoesNotRunAway)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.apf"));
    // Para claims two billion parameters, but only one is named. The reader must not try to build
    // that many, and the bound of 5 checks that the count stays small without fixing it exactly.
    WriteText(path, "[Main]\r\nPara=2000000000\r\n0=P\r\n[P]\r\nSort=1\r\n");
    EXPECT_LE(ReadProfile(path).Parameters.size(), 5);
}

TEST(ReadProfile, GridFallsBackToThePreviousParameter)
{
    TProfile p;
    for (int sort : {3, -1, 7, 1, 0}) {
        TProfileParameter parameter;
        parameter.Sort = sort;
        p.Parameters.append(parameter);
    }
    // Sorts 3, -1, 7, 1 and 0 give grids 3, 3, 3, 1 and 1. A Sort outside 1 to 3 takes the grid of
    // the parameter before it, so index 2 (Sort 7) gets 3 through index 1, and index 4 (Sort 0)
    // gets 1 from index 3.
    const int expected[] = {3, 3, 3, 1, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(EffectiveGrid(p, i), expected[i]) << i;
}

TEST(IndexOfChoice, FirstMatchWithoutCase)
{
    const QStringList choices = {"Stereo", "stereo", "Mono"};
    // The compare ignores case and the first hit wins, so 'STEREO' gives 0, not 1. No match gives
    // -1.
    EXPECT_EQ(IndexOfChoice(choices, QStringLiteral("STEREO")), 0);
    EXPECT_EQ(IndexOfChoice(choices, QStringLiteral("mono")), 2);
    EXPECT_EQ(IndexOfChoice(choices, QStringLiteral("Quad")), -1);
}

// Every shipped profile follows the rules that make all readers agree, reads
// the same through both ini classes, and lists the main-window default first.
TEST(ShippedProfiles, AreValidAndReadAlikeByBothReaders)
{
    const QStringList names = ShippedProfiles();
    // At least eight profiles must be found. The sorted list must then start with the MP4 profile.
    ASSERT_GE(names.size(), 8);
    EXPECT_TRUE(names.first().startsWith(QStringLiteral("Any device - MP4"))) << names.first().toStdString();
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = ShippedProfilesDir() + name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Every file ends with CRLF and has no blank line, that is, no CRLF twice in a row.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_FALSE(bytes.contains("\r\n\r\n"));
        // Each line is split on LF with any trailing CR chopped, and each non-empty line is
        // checked. A header is one '[' through a closing ']'; any other line has a '=' and no '['.
        for (const QByteArray &line : bytes.split('\n')) {
            const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
            if (l.isEmpty())
                continue;
            EXPECT_TRUE(l.startsWith('[') ? l.endsWith(']') && l.count('[') == 1
                                          : !l.contains('[') && l.contains('='))
                << l.constData();
        }
        // The path overload and the TNewInifile overload of ReadProfile must give the same Type
        // and the same parameters, field for field, in the same order.
        const TProfile viaIniFile = ReadProfile(path);
        const TNewInifile ini(path);
        const TProfile viaNewInifile = ReadProfile(ini);
        EXPECT_EQ(viaIniFile.Type, viaNewInifile.Type);
        ASSERT_EQ(viaIniFile.Parameters.size(), viaNewInifile.Parameters.size());
        ASSERT_FALSE(viaIniFile.Parameters.isEmpty());
        // Names must be non-empty, never 'main' in any case, and unique when compared in lower
        // case.
        QSet<QString> seen;
        for (int i = 0; i < viaIniFile.Parameters.size(); ++i) {
            const TProfileParameter &a = viaIniFile.Parameters.at(i);
            const TProfileParameter &b = viaNewInifile.Parameters.at(i);
            SCOPED_TRACE(a.Name.toStdString());
            EXPECT_EQ(a.Name, b.Name);
            EXPECT_EQ(a.Sort, b.Sort);
            EXPECT_EQ(a.ReadOnly, b.ReadOnly);
            EXPECT_EQ(a.Cmd, b.Cmd);
            EXPECT_EQ(a.List, b.List);
            EXPECT_EQ(a.Caption, b.Caption);
            EXPECT_EQ(a.Value, b.Value);
            EXPECT_EQ(a.Index, b.Index);
            EXPECT_FALSE(a.Name.isEmpty());
            EXPECT_NE(a.Name.toLower(), QStringLiteral("main"));
            EXPECT_FALSE(seen.contains(a.Name.toLower()));
            seen.insert(a.Name.toLower());
            // Every shipped Sort names one of the three grids directly, so no shipped parameter
            // relies on the fallback.
            EXPECT_TRUE(a.Sort >= 1 && a.Sort <= 3);
            // A pick list needs at least one caption, an Index within the captions, at least as
            // many values as captions, and captions that differ without case. IndexOfChoice takes
            // the first case-blind match, so a duplicate caption could never be chosen.
            if (a.List) {
                const QStringList captions = SplitCommaList(a.Caption);
                EXPECT_FALSE(captions.isEmpty());
                EXPECT_TRUE(a.Index >= 0 && a.Index < captions.size());
                EXPECT_GE(SplitCommaList(a.Value).size(), captions.size());
                QSet<QString> distinct;
                for (const QString &c : captions)
                    distinct.insert(c.toLower());
                EXPECT_EQ(distinct.size(), captions.size());
            }
        }
    }
}

// The default choices of every shipped profile, turned into converter switches
// (the effective value of each parameter, a lone "\" meaning no argument), are
// accepted by the installed ffmpeg and give a file.
TEST(ShippedProfiles, DefaultChoicesRunThroughFfmpeg)
{
    // The test is skipped, not failed, when ffmpeg is not on the PATH.
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    for (const QString &name : ShippedProfiles()) {
        SCOPED_TRACE(name.toStdString());
        const TProfile profile = ReadProfile(ShippedProfilesDir() + name);
        // The default inputs are one second of lavfi test video and a sine tone, so no media file
        // is needed.
        QStringList args = {"-hide_banner", "-loglevel",   "error", "-y",    "-f", "lavfi",
                            "-i",           "testsrc=d=1", "-f",    "lavfi", "-i", "sine=d=1"};
        // A profile that copies the disc's streams is given a disc's VOB.
        const QString vob = QStringLiteral(VELMORA_FIXTURE_DIR "/many_tracks/VIDEO_TS/VTS_01_1.VOB");
        // Any read-only parameter whose value is 'copy' replaces the whole argument list with the
        // VOB fixture, mapped to its video and its first audio stream.
        for (const TProfileParameter &p : profile.Parameters)
            if (p.ReadOnly && p.Value == QLatin1String("copy"))
                args = QStringList{"-hide_banner", "-loglevel", "error", "-y",   "-i", vob,
                                   "-map",         "0:v",       "-map",  "0:a:0"};
        for (const TProfileParameter &p : profile.Parameters) {
            // For a pick list the value is the Index-th entry of the comma-separated Values;
            // QStringList::value gives an empty string when the index is out of range. For a
            // read-only row it is Value, and otherwise the Caption. For example, Value
            // '720x576,352x288,' with Index 1 gives '352x288'.
            QString value = p.List       ? SplitCommaList(p.Value).value(p.Index)
                            : p.ReadOnly ? p.Value
                                         : p.Caption;
            // A parameter with no switch or an empty value adds nothing.
            if (p.Cmd.isEmpty() || value.isEmpty())
                continue;
            args << p.Cmd;
            // A flag such as '-an' goes out alone, with no argument after it.
            if (value != QLatin1String("\\"))
                args << value;
        }
        // The output name carries the profile's extension, from which ffmpeg picks the container,
        // since no output format is given.
        const QString out = dir.filePath(QStringLiteral("out") + OutputExtension(profile));
        args << out;
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(ffmpeg, args);
        // Each profile gets up to two minutes. Exit code 0 and a non-empty output file are both
        // required, and a failure prints the full command and the merged output.
        ASSERT_TRUE(run.waitForFinished(120000));
        EXPECT_EQ(run.exitCode(), 0) << args.join(' ').toStdString() << "\n" << run.readAll().toStdString();
        EXPECT_GT(QFileInfo(out).size(), 0);
    }
}
