// Damaged discs through the built program's --list, whose title table is
// read by the disc reader in a child process: a few hundred seeded mutations
// of VIDEO_TS.IFO, VTS_01_0.IFO and their .BUP copies (bit flips, bytes set,
// cuts, counts and offsets blown up, two files spliced), and the plain cases
// a user meets. The program never crashes or hangs: it exits 0 with a valid
// title list or 1 with a message.

#include "core/dvd/DiscReader.h"

#include "support/ListRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <QMap>

#include <array>
#include <functional>
#include <random>

namespace {

const QString kProgram = QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper");
const QString kSource = QStringLiteral(VELMORA_FIXTURE_DIR "/pal_two_sets/VIDEO_TS");

TListRun List(const QString &path)
{
    return RunList(path);
}

// A copy of the test disc's information files (the VOBs linked) in `folder`.
void CopyDisc(const QString &folder)
{
    QDir().mkpath(folder);
    const QDir source(kSource);
    for (const QString &name : source.entryList(QDir::Files)) {
        if (name.endsWith(QLatin1String(".VOB")))
            QFile::link(source.filePath(name), folder + QLatin1Char('/') + name);
        else
            QFile::copy(source.filePath(name), folder + QLatin1Char('/') + name);
    }
}

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// One seeded mutation of `bytes`; `other` is another information file to splice with.
QByteArray Mutate(QByteArray bytes, const QByteArray &other, std::mt19937 &random)
{
    auto below = [&](qint64 n) { return n <= 0 ? qint64(0) : qint64(random() % quint64(n)); };
    switch (random() % 6) {
    case 0: // bit flips
        for (int i = 0, n = 1 + int(below(8)); i < n && !bytes.isEmpty(); ++i)
            bytes[int(below(bytes.size()))] ^= char(1 << below(8));
        break;
    case 1: // bytes set
        for (int i = 0, n = 1 + int(below(4)); i < n && !bytes.isEmpty(); ++i)
            bytes[int(below(bytes.size()))] = char(std::array<int, 3>{0x00, 0xFF, int(below(256))}[below(3)]);
        break;
    case 2: // a cut, often in the second sector where the tables begin
        bytes.truncate(int(random() % 2 ? 2048 + below(1200) : below(bytes.size())));
        break;
    case 3: { // a count or an offset in a table header blown up
        const qint64 sector = 2048 * (1 + below(std::max<qint64>(1, bytes.size() / 2048 - 1)));
        const qint64 at = random() % 2 ? sector + below(8) : 0xC0 + 4 * below(10);
        for (int k = 0; k < 2 && at + k < bytes.size(); ++k)
            bytes[int(at + k)] = char(0xFF);
        break;
    }
    case 4: { // two files spliced
        const qint64 cut = below(bytes.size());
        bytes = bytes.left(int(cut)) + other.mid(int(below(other.size())));
        break;
    }
    default: // a whole sector zeroed
        if (bytes.size() >= 2048) {
            const qint64 at = 2048 * below(bytes.size() / 2048);
            bytes.replace(int(at), 2048, QByteArray(2048, '\0'));
        }
        break;
    }
    return bytes;
}

void ExpectSound(const TListRun &run, const std::string &what)
{
    ASSERT_TRUE(run.Finished) << what << ": no answer within a minute";
    ASSERT_FALSE(run.Crashed) << what << ": crashed";
    ASSERT_TRUE(run.ExitCode == 0 || run.ExitCode == 1) << what << ": exit " << run.ExitCode;
    if (run.ExitCode == 0) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(run.Out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << what << ": not JSON";
        EXPECT_TRUE(doc.isObject() && doc.object().contains(QStringLiteral("titles"))) << what;
    } else {
        EXPECT_FALSE(run.Err.trimmed().isEmpty()) << what << ": exit 1 without a word";
    }
}

} // namespace

TEST(DamagedDiscs, SeededMutationsNeverTakeTheProgramDown)
{
    ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build velmora-ripper first";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString disc = dir.filePath(QStringLiteral("VIDEO_TS"));
    CopyDisc(disc);
    const QStringList targets = {QStringLiteral("VIDEO_TS.IFO"), QStringLiteral("VIDEO_TS.BUP"),
                                 QStringLiteral("VTS_01_0.IFO"), QStringLiteral("VTS_01_0.BUP")};
    QMap<QString, QByteArray> originals;
    for (const QString &name : targets)
        originals.insert(name, Read(kSource + QLatin1Char('/') + name));

    constexpr int cases = 500;
    int listed = 0, refused = 0;
    for (int c = 0; c < cases; ++c) {
        std::mt19937 random(20261212u + unsigned(c));
        for (const QString &name : targets)
            Write(disc + QLatin1Char('/') + name, originals[name]);
        // One file, or a file and its copy alike (as a bad copy of a disc makes them).
        const QString name = targets[int(random() % 4)];
        const QString other = targets[(targets.indexOf(name) + 2) % 4];
        const QByteArray mutated = Mutate(originals[name], originals[other], random);
        Write(disc + QLatin1Char('/') + name, mutated);
        if (random() % 2) {
            const QString copy = name.endsWith(QLatin1String("IFO"))
                                     ? name.left(name.size() - 3) + QStringLiteral("BUP")
                                     : name.left(name.size() - 3) + QStringLiteral("IFO");
            Write(disc + QLatin1Char('/') + copy, mutated);
        }
        const TListRun run = List(disc);
        ExpectSound(run, "case " + std::to_string(c) + " (" + name.toStdString() + ")");
        if (HasFatalFailure())
            return;
        (run.ExitCode == 0 ? listed : refused) += 1;
    }
    // Both ways out are taken: the mutations reach the tables.
    EXPECT_GT(listed, cases / 10);
    EXPECT_GT(refused, 0);
    std::printf("%d mutants: %d listed, %d refused with a message\n", cases, listed, refused);
}

TEST(DamagedDiscs, WhatAUserMeetsIsSaid)
{
    ASSERT_TRUE(QFileInfo(kProgram).isExecutable()) << "build velmora-ripper first";
    struct Case
    {
        const char *what;
        std::function<void(const QString &videoTs)> damage;
        int exitCode;
        QString said;       // on standard error
        QStringList errors; // each title's "error" field ("" for none), when listed
    } cases[] = {
        {"a half-copied VIDEO_TS.IFO, its copy whole",
         [](const QString &d) { QFile::resize(d + "/VIDEO_TS.IFO", 2136); },
         0,
         "VIDEO_TS.IFO is damaged; its copy VIDEO_TS.BUP is read instead.",
         {"", ""}},
        {"VIDEO_TS.IFO and its copy cut short",
         [](const QString &d) {
             QFile::resize(d + "/VIDEO_TS.IFO", 2136);
             QFile::resize(d + "/VIDEO_TS.BUP", 2500);
         },
         1,
         "The disc's files are damaged: VIDEO_TS.IFO could not be read.",
         {}},
        {"no VIDEO_TS.IFO at all",
         [](const QString &d) {
             QFile::remove(d + "/VIDEO_TS.IFO");
             QFile::remove(d + "/VIDEO_TS.BUP");
         },
         1,
         "The disc's files are damaged: VIDEO_TS.IFO could not be read.",
         {}},
        {"a title set cut short, its copy too",
         [](const QString &d) {
             QFile::resize(d + "/VTS_02_0.IFO", 3000);
             QFile::resize(d + "/VTS_02_0.BUP", 3000);
         },
         0,
         "Title02 cannot be read",
         {"", "VTS_02_0.IFO"}},
        {"a title set missing",
         [](const QString &d) {
             QFile::remove(d + "/VTS_02_0.IFO");
             QFile::remove(d + "/VTS_02_0.BUP");
         },
         0,
         "Title02 cannot be read",
         {"", "VTS_02_0.IFO is missing"}},
        {"no DVD-Video in the folder",
         [](const QString &d) {
             for (const QString &name : QDir(d).entryList(QDir::Files))
                 QFile::remove(d + "/" + name);
         },
         1,
         "This folder holds no DVD-Video files.",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString disc = dir.filePath(QStringLiteral("VIDEO_TS"));
        CopyDisc(disc);
        c.damage(disc);
        const TListRun run = List(dir.path());
        ExpectSound(run, c.what);
        EXPECT_EQ(run.ExitCode, c.exitCode) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(c.said)) << run.Err.toStdString();
        if (run.ExitCode != 0)
            continue;
        const QJsonObject list = QJsonDocument::fromJson(run.Out).object();
        const QJsonArray titles = list.value(QStringLiteral("titles")).toArray();
        ExpectTitleErrors(titles, c.errors);
        EXPECT_FALSE(list.value(QStringLiteral("warnings")).toArray().isEmpty());
    }
}

// Whatever the disc reader does (crash, hang, talk nonsense, stop halfway),
// the program hears a clear error, never the crash.
TEST(DamagedDiscs, AReaderThatFailsIsAClearError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *what;
        const char *script;
    } readers[] = {
        {"crashes", "kill -SEGV $$"},
        {"aborts", "kill -ABRT $$"},
        {"hangs", "exec sleep 60"},
        {"talks nonsense", "echo hello"},
        {"stops halfway", "printf 'velmora-title-table 1\\nopened 1\\ntitle 0 0 1 1\\n'"},
    };
    for (const auto &r : readers) {
        SCOPED_TRACE(r.what);
        const QString path = dir.filePath(QString::fromLatin1(r.what).replace(' ', '_'));
        Write(path, QByteArray("#!/bin/sh\n") + r.script + "\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const TChildDiscSource source(path, kSource, 1500);
        EXPECT_FALSE(source.IsOpen());
        EXPECT_EQ(source.TitleCount(), 0);
        EXPECT_EQ(source.Error(), "The disc's files are damaged: VIDEO_TS.IFO could not be read.");
    }
    // The real reader answers the table.
    const TChildDiscSource real(kProgram, kSource);
    EXPECT_TRUE(real.IsOpen()) << real.Error().toStdString();
    EXPECT_EQ(real.TitleCount(), 2);
    EXPECT_EQ(real.TitleSet(1), 2);
}
