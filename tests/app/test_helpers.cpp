#include "base/Helpers.h"
#include "base/RunFiles.h"
#include "core/session/ProgramInfo.h"
#include "core/session/Session.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

TEST(FormatSeconds, RoundsHalvesToEvenAndPadsFields)
{
    const struct
    {
        double seconds;
        const char *text;
    } cases[] = {
        {0, "00:00:00"},       {3725, "01:02:05"},    {5039.6, "01:24:00"}, {59.4, "00:00:59"},
        {59.5, "00:01:00"},    {58.5, "00:00:58"},    {60.5, "00:01:00"},   {3599.7, "01:00:00"},
        {360000, "100:00:00"}, {86399.5, "24:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatSeconds(c.seconds).toStdString(), c.text) << c.seconds;
}

TEST(ParseTimeText, ReadsEveryShapeAndRejectsMalformedTexts)
{
    const struct
    {
        const char *text;
        double seconds;
    } cases[] = {
        {"01:02:05", 3725},  {"1:02:05.040", 3725.04},
        {"0:00:10.5", 10.5}, {"0:00:00.000", 0},
        {"0:75:90", 4590},   {"-1:00:00", -3600},
        {"1:2:5.5", 3725.5}, {" 1:02:05", 3725},
        {"0:0:1e1", 10},     {"12:34", -1},
        {"0:0:.5", -1},      {"1:2:", -1},
        {"a:b:c", -1},       {"", -1},
        {"1:2:3:4", -1},     {"1::3", -1},
        {"1:2:3,5", -1},     {"1:2:3 ", -1},
        {"+:1:1", -1},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ParseTimeText(QString::fromLatin1(c.text)), c.seconds) << c.text;
}

TEST(ParseTimeText, FailureIsExactlyMinusOne)
{
    const double failed = ParseTimeText(QStringLiteral("x"));
    EXPECT_FALSE(std::isnan(failed));
    EXPECT_EQ(failed, -1.0);
}

TEST(ParseTimeText, IgnoresTheLocaleDecimalSeparator)
{
    const char *previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    const bool haveComma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_DOUBLE_EQ(ParseTimeText(QStringLiteral("1:02:05.040")), 3725.04);
    EXPECT_EQ(ParseTimeText(QStringLiteral("1:02:05,040")), -1.0);
    EXPECT_EQ(FormatSeconds(3725.04), QStringLiteral("01:02:05"));
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved.c_str());
    if (!haveComma)
        GTEST_LOG_(INFO)
            << "no C locale with a comma separator installed; checked with Qt's German locale only";
}

TEST(ParseTimeText, ReadsBackWhatFormatSecondsWrites)
{
    for (double x = 0; x < 200000; x += 37.25) {
        const double rounded = static_cast<double>(RoundHalfEven(x));
        EXPECT_EQ(ParseTimeText(FormatSeconds(x)), rounded) << x;
    }
}

TEST(StripExtension, DropsTheLastDotAndWhatFollows)
{
    EXPECT_EQ(StripExtension(QStringLiteral("Normal.apf")), QStringLiteral("Normal"));
    EXPECT_EQ(StripExtension(QStringLiteral("/out/Title01.mp4")), QStringLiteral("/out/Title01"));
    EXPECT_EQ(StripExtension(QStringLiteral("C:\\a.b\\file")), QStringLiteral("C:\\a"));
    EXPECT_EQ(StripExtension(QStringLiteral("MP4 - H.264 AAC.apf")), QStringLiteral("MP4 - H.264 AAC"));
}

TEST(AddTrailingBackslash, AppendsTheSeparatorOnlyWhenMissing)
{
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("/media/")), QStringLiteral("/media/"));
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("C:\\")), QStringLiteral("C:\\"));
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("/out")), QStringLiteral("/out/"));
    EXPECT_EQ(AddTrailingBackslash(QString()), QStringLiteral("/"));
}

TEST(SplitCommaList, TakesOnlyTextsThatACommaEnds)
{
    const struct
    {
        const char *text;
        QStringList items;
    } cases[] = {
        {"A,B,C,", {"A", "B", "C"}}, {"A,B,C", {"A", "B"}}, {"A", {}}, {"", {}}, {",x,", {"", "x"}},
        {" a ,b,", {" a ", "b"}},    {"x,x,", {"x", "x"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitCommaList(QString::fromLatin1(c.text)), c.items) << c.text;
}

// Where the user's own files go: beside a program run from its own (writable)
// folder, in the user's folders for an installed copy (marked as such, or a
// folder the user cannot write).
TEST(UserFiles, AnInstalledProgramKeepsThemInTheUsersFolders)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QByteArray realHome = qgetenv("HOME");
    struct THomeBack
    {
        QByteArray home;
        ~THomeBack() { qputenv("HOME", home); }
    } homeBack{realHome};
    TScopedEnv env({{"HOME", home.toLocal8Bit()},
                    {"XDG_CONFIG_HOME", QByteArray()},
                    {"XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit()},
                    {"XDG_CACHE_HOME", QByteArray("relative/is/ignored")}});
    const QString config = home + QStringLiteral("/.config/velmora-ripper/");
    const QString data = dir.filePath(QStringLiteral("data/velmora-ripper/"));
    const QString cache = home + QStringLiteral("/.cache/velmora-ripper/");

    const struct
    {
        const char *name;
        bool marked, readOnly, apart;
    } cases[] = {
        {"build folder", false, false, false},
        {"installed copy", true, false, true},
        {"read-only folder", false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = dir.filePath(QString::fromLatin1(c.name)) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(program));
        if (c.marked)
            WriteFile(program + QLatin1String(InstalledMarkerName), "");
        if (c.readOnly)
            QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (c.readOnly && IsWritableFolder(program)) {
            QFile::setPermissions(program,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            continue; // root writes anywhere: the case cannot be made here
        }
        EXPECT_EQ(KeepsUserFilesApart(program), c.apart);
        const TSession session = ProgramInfo::StartSession(program);
        EXPECT_EQ(session.ProgramDir, program);
        EXPECT_EQ(session.PreferencesPath(), (c.apart ? config : program) + QStringLiteral("Preferences.ini"));
        EXPECT_EQ(session.ProfilesDir(), program + QStringLiteral("Profiles/"));
        EXPECT_EQ(session.SavedProfilesDir(), c.apart ? data + QStringLiteral("Profiles/") : session.ProfilesDir());
        EXPECT_EQ(session.ProfileFolders(),
                  c.apart ? QStringList({data + QStringLiteral("Profiles/"), session.ProfilesDir()})
                          : QStringList({session.ProfilesDir()}));
        EXPECT_EQ(DefaultWorkDir(program), c.apart ? cache : program);
        EXPECT_EQ(DefaultOutputDir(program), c.apart ? home + QLatin1Char('/') : program);
        if (c.apart) {
            // The preferences can be written at once; the other folders are made when used.
            EXPECT_TRUE(QFileInfo(config).isDir());
            EXPECT_TRUE(QFileInfo(cache).isDir());
            EXPECT_FALSE(QFileInfo::exists(data));
            // The user's videos folder, once there is one, is where the outputs go.
            ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Videos")));
            EXPECT_EQ(DefaultOutputDir(program), home + QStringLiteral("/Videos/"));
            QDir(home + QStringLiteral("/Videos")).removeRecursively();
        }
        // Nothing of the user's was left beside the program.
        EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.marked ? QStringList({QLatin1String(InstalledMarkerName)}) : QStringList());
        QFile::setPermissions(program,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// A folder whose name is not UTF-8, as a folder chooser gives it (each byte
// Qt cannot decode as U+FFFD) or as a dropped URL carries it (its bytes),
// becomes a link with a text name to that very folder, shown by its real name
// with \xNN for each byte that is not UTF-8. A name that two folders decode
// to alike is no guess: it is given back as it came, and opens nothing.
TEST(TextPaths, AChosenNameThatIsNotUtf8FindsItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TScopedEnv state{{"XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state")))}};
    const QByteArray root = QFile::encodeName(dir.path());
    for (const char *name : {"/caf\xe9-disc", "/tw\xe9", "/tw\xe8", "/plain"})
        ASSERT_EQ(::mkdir((root + name).constData(), 0700), 0);
    ASSERT_EQ(::mkdir((root + "/caf\xe9-disc/VIDEO_TS").constData(), 0700), 0);

    const auto target = [](const QString &link) {
        char bytes[4096];
        const ssize_t n = ::readlink(QFile::encodeName(link).constData(), bytes, sizeof bytes);
        return n > 0 ? QByteArray(bytes, int(n)) : QByteArray();
    };
    const QString chosen = TextPathForChosen(QFile::decodeName(root + "/caf\xe9-disc"));
    EXPECT_TRUE(chosen.startsWith(TextPathLinkFolder())) << chosen.toStdString();
    EXPECT_TRUE(chosen.endsWith(QLatin1String("-caf_-disc"))) << chosen.toStdString();
    EXPECT_EQ(target(chosen), root + "/caf\xe9-disc");
    EXPECT_EQ(DisplayPath(chosen + QStringLiteral("/VIDEO_TS/")),
              dir.path() + QStringLiteral("/caf\\xE9-disc/VIDEO_TS/"));
    EXPECT_EQ(DisplayPathsIn(QStringLiteral("\"%1/VIDEO_TS\" is empty").arg(chosen)),
              QStringLiteral("\"%1/caf\\xE9-disc/VIDEO_TS\" is empty").arg(dir.path()));
    // The folder inside it, chosen so: a link of its own, shown by its real path.
    const QString inside = TextPathForChosen(QFile::decodeName(root + "/caf\xe9-disc/VIDEO_TS"));
    EXPECT_EQ(target(inside), root + "/caf\xe9-disc/VIDEO_TS");
    EXPECT_EQ(DisplayPath(inside), dir.path() + QStringLiteral("/caf\\xE9-disc/VIDEO_TS"));

    // A drop: the same link, from the URL's bytes.
    const QUrl dropped = QUrl::fromEncoded("file://" + (root + "/caf\xe9-disc").toPercentEncoding("/"));
    EXPECT_EQ(TextPathForChosen(dropped), chosen);

    // Two folders that decode alike; a whole name; a name that is nowhere.
    const QString twin = QFile::decodeName(root + "/tw\xe9");
    EXPECT_EQ(TextPathForChosen(twin), twin);
    EXPECT_EQ(TextPathForChosen(dir.filePath(QStringLiteral("plain"))),
              dir.filePath(QStringLiteral("plain")));
    const QString gone = QFile::decodeName(root + "/gon\xe9");
    EXPECT_EQ(TextPathForChosen(gone), gone);
    EXPECT_EQ(DisplayPath(dir.filePath(QStringLiteral("plain"))), dir.filePath(QStringLiteral("plain")));
    // Names the temporary folder can remove.
    for (const char *name : {"/caf\xe9-disc", "/tw\xe9", "/tw\xe8"})
        ::rename((root + name).constData(), (root + "/" + QByteArray(name + 1).toHex()).constData());
}
