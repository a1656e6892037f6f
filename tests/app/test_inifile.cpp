/*
 * Tests TIniFile on a Preferences.ini in a fresh temporary folder for each test: case-blind
 * section and key names, trimmed and cut values, where writes land, the line ends written,
 * creation of a missing file, bytes above ASCII, and failed writes. Each test sets up raw bytes
 * with WriteAll before a TIniFile is made, calls its read or write methods, then checks the bytes
 * on disk with ReadAll. LastError is read after a failed write to see why it failed.
 */
#include "base/IniFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives empty bytes, so a missing file compares equal to an empty
// one.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper only returns from this helper on failure; the calling test
// keeps running.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class IniFileTest : public ::testing::Test
{
protected:
    // Deleted with its contents when each test's fixture is destroyed, so no test sees another's
    // file.
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Preferences.ini")); }
};

} // namespace

TEST_F(IniFileTest, NamesMatchWithoutCaseAndValuesAreTrimmed)
{
    // CRLF line ends, a key name with a space before the equals sign, a padded value, and a value
    // "x3" that is not a whole number.
    WriteAll(path(), "[main]\r\nOUTPUT PATH =  /out/dir  \r\nProfile=3\r\nFlag=1\r\nBad=x3\r\n");
    const TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Output Path"), QString()),
              QStringLiteral("/out/dir"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MAIN"), QStringLiteral("profile"), 0), 3);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Main"), QStringLiteral("Flag"), false));
    // "x3" is not read as 3 or 0: a value that does not parse gives back the default, 7.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("Bad"), 7), 7);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Missing"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Profile"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(IniFileTest, LongValuesAreCut)
{
    // The read comes back exactly MaxValueLength characters long, so these 3000 characters exceed
    // that limit and are cut, not refused.
    WriteAll(path(), "[Main]\r\nKey=" + QByteArray(3000, 'v') + "\r\n");
    EXPECT_EQ(TIniFile(path()).ReadString(QStringLiteral("Main"), QStringLiteral("Key"), QString()).size(),
              TIniFile::MaxValueLength);
}

TEST_F(IniFileTest, WritesReplaceInPlaceOrAppendToTheirSection)
{
    // LF-only input: the expected bytes show the whole file rewritten with CRLF line ends.
    WriteAll(path(), "[Main]\nVersion=2.0\nProfile=1\n\n[Default]\nAsk=1\n");
    TIniFile ini(path());
    // The existing Profile line is replaced where it stands but takes the name as written,
    // "PROFILE"; the new Output Path goes after Main's last key, before the blank line; the new
    // Extra section goes at the end of the file.
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("main"), QStringLiteral("PROFILE"), 4));
    ASSERT_TRUE(
        ini.WriteString(QStringLiteral("Main"), QStringLiteral("Output Path"), QStringLiteral("/out/")));
    ASSERT_TRUE(ini.WriteBool(QStringLiteral("Extra"), QStringLiteral("FirstUse"), false));
    EXPECT_EQ(ReadAll(path()), QByteArray("[Main]\r\nVersion=2.0\r\nPROFILE=4\r\nOutput Path=/out/\r\n\r\n"
                                          "[Default]\r\nAsk=1\r\n[Extra]\r\nFirstUse=0\r\n"));
    EXPECT_EQ(TIniFile(path()).ReadInteger(QStringLiteral("Main"), QStringLiteral("Profile"), 0), 4);
}

TEST_F(IniFileTest, AMissingFileReadsEmptyAndIsCreatedOnWrite)
{
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Version"), QStringLiteral("2.0")),
              QStringLiteral("2.0"));
    // Reading alone does not create the file; the first write does.
    EXPECT_FALSE(QFile::exists(path()));
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("Main"), QStringLiteral("Profile"), -1));
    EXPECT_EQ(ReadAll(path()), QByteArray("[Main]\r\nProfile=-1\r\n"));
}

TEST_F(IniFileTest, KeepsBytesAboveAsciiAndReadsEveryLineEnd)
{
    // A lone CR ends the first line, a lone LF the second, and the last line has no line end at
    // all; bytes above ASCII read back as Latin-1 characters.
    WriteAll(path(), "[Main]\rName=Caf\xe9\nOther=\xff\r\nLast=1");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Name"), QString()),
              QString::fromLatin1("Caf\xe9"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("Last"), 0), 1);
    ASSERT_TRUE(ini.WriteString(QStringLiteral("Main"), QStringLiteral("Last"), QStringLiteral("2")));
    // The rewrite keeps \xe9 and \xff byte for byte and ends every line with CRLF.
    EXPECT_EQ(ReadAll(path()), QByteArray("[Main]\r\nName=Caf\xe9\r\nOther=\xff\r\nLast=2\r\n"));
}

TEST_F(IniFileTest, AFailedWriteLeavesTheFileAsItWas)
{
    WriteAll(path(), "[Main]\r\nProfile=1\r\n");
    TIniFile ini(path());
    // A read-only folder stops an ordinary user; root needs the file made immutable.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // chattr +i only succeeds with privilege; a zero exit means the file is now immutable and must
    // be cleared again before the temporary folder can be removed.
    const bool immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path()}) == 0;
    const bool written = ini.WriteInteger(QStringLiteral("Main"), QStringLiteral("Profile"), 2);
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path()});
    // Permissions are restored before any skip or check so the temporary folder can still be
    // deleted.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // When neither obstacle stopped the write, the case cannot be made for this user and the test
    // is skipped rather than failed.
    if (written)
        GTEST_SKIP() << "neither a read-only folder nor an immutable file stops this user here";
    // The message names the file in quotes, then a full stop and a space before the reason.
    EXPECT_TRUE(ini.LastError().startsWith(QStringLiteral("Cannot create file \"") + path() +
                                           QStringLiteral("\". ")));
    EXPECT_EQ(ReadAll(path()), QByteArray("[Main]\r\nProfile=1\r\n"));
}

TEST_F(IniFileTest, AWriteThatCannotHappenSaysWhy)
{
    // A path below a plain file cannot be created, whoever runs the test.
    WriteAll(path(), "[Main]\r\n");
    // The parent of inner.ini is a regular file, so creating it fails for every user, root
    // included.
    TIniFile ini(path() + QStringLiteral("/inner.ini"));
    EXPECT_FALSE(ini.WriteInteger(QStringLiteral("Main"), QStringLiteral("Profile"), 2));
    EXPECT_TRUE(ini.LastError().startsWith(QStringLiteral("Cannot create file \"") + path()));
    EXPECT_EQ(ReadAll(path()), QByteArray("[Main]\r\n"));
}
