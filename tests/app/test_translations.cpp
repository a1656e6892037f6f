// The shipped translations against the texts of the sources: every text the
// window shows has a finished translation, none is left over, and each keeps
// its placeholders and its keyboard accelerator.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

struct TMessage
{
    QString Context;
    QString Source;
    QString Translation;
    QString Type; // "unfinished", "vanished", "obsolete" or empty for a finished one
};

// Reads the .ts XML flatly: a name element sets the context for the messages after it, a message
// element starts a fresh record in that context, and the record is listed once its translation
// element is read, so a message with no translation element is never listed. A file that cannot be
// opened gives an empty list.
QList<TMessage> ReadTs(const QString &path)
{
    QList<TMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    TMessage message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            message = TMessage{context, {}, {}, {}};
        } else if (xml.name() == QLatin1String("source")) {
            message.Source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The type attribute must be taken before readElementText, which moves the reader past
            // this start element.
            message.Type = xml.attributes().value(QLatin1String("type")).toString();
            message.Translation = xml.readElementText();
            messages << message;
        }
    }
    // A parse error fails the calling test, but the messages read up to that point are still
    // returned.
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

QStringList ShippedTsFiles()
{
    QStringList files;
    const QDir folder(QStringLiteral(VELMORA_SOURCE_DIR "/translations"));
    for (const QString &name : folder.entryList({QStringLiteral("velmora_*.ts")}, QDir::Files))
        files << folder.filePath(name);
    return files;
}

std::string Name(const TMessage &m)
{
    return (m.Context + QStringLiteral(": \"") + m.Source + QLatin1Char('"')).toStdString();
}

// Gives the set of placeholder numbers with the L of %L1 dropped, so %L1 in a translation matches
// %1 in its source; repeats count once and order does not matter. Example: "%1 of %L2, %1" gives
// {%1, %2}.
QSet<QString> Placeholders(const QString &text)
{
    QSet<QString> found;
    static const QRegularExpression placeholder(QStringLiteral("%L?\\d+"));
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured().remove(QLatin1Char('L')));
    return found;
}

// Counts ampersands that mark an accelerator. "&&" is a literal ampersand and is passed over
// whole; an ampersand before a space or as the last character is not counted. Example: "Save &&
// &Quit" counts 1.
int Accelerators(const QString &text)
{
    int count = 0;
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&') && !text.at(i + 1).isSpace())
            ++count;
        // Skips the character after the ampersand so the second of "&&" is never taken as a marker
        // of its own.
        ++i;
    }
    return count;
}

} // namespace

TEST(Translations, AGermanOneShips)
{
    // Without at least this file the other tests would loop over no files and pass.
    EXPECT_TRUE(ShippedTsFiles().contains(QStringLiteral(VELMORA_SOURCE_DIR "/translations/velmora_de.ts")));
}

// lupdate over the sources, as `cmake --build build --target update_translations`
// runs it, into a copy of each shipped file: a text added to the sources without
// its translation comes out unfinished, one gone from them vanished.
TEST(Translations, EveryTextOfTheSourcesIsTranslatedAndNoneIsLeftOver)
{
    for (const QString &shipped : ShippedTsFiles()) {
        SCOPED_TRACE(shipped.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // lupdate works on a copy so the shipped file in the source tree is never rewritten.
        const QString copy = dir.filePath(QFileInfo(shipped).fileName());
        ASSERT_TRUE(QFile::copy(shipped, copy));
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        // Only src/windows and src/core are scanned, so texts outside them are not checked;
        // -locations none keeps file positions out of the copy.
        lupdate.start(QStringLiteral(VELMORA_LUPDATE),
                      {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-silent"),
                       QStringLiteral(VELMORA_SOURCE_DIR "/src/windows"),
                       QStringLiteral(VELMORA_SOURCE_DIR "/src/core"), QStringLiteral("-ts"), copy});
        // Gives false after 120 seconds, and also when lupdate cannot be started.
        ASSERT_TRUE(lupdate.waitForFinished(120000));
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();

        const QList<TMessage> messages = ReadTs(copy);
        // More than 200 messages catches an lupdate run that scanned nothing and left a near-empty
        // file.
        EXPECT_GT(messages.size(), 200);
        for (const TMessage &m : messages) {
            // Any type at all, such as unfinished for a new text or vanished for a removed one,
            // means the sources and the shipped file disagree.
            EXPECT_TRUE(m.Type.isEmpty()) << Name(m) << " is " << m.Type.toStdString()
                                          << " (run lupdate, then translate it; see the README)";
            EXPECT_FALSE(m.Translation.isEmpty()) << Name(m) << " has no translation";
        }
        // The shipped file itself, as lrelease reads it.
        for (const TMessage &m : ReadTs(shipped))
            EXPECT_TRUE(m.Type.isEmpty())
                << Name(m) << " is " << m.Type.toStdString() << " in the shipped file";
    }
}

TEST(Translations, PlaceholdersAndAcceleratorsAreKept)
{
    for (const QString &shipped : ShippedTsFiles()) {
        SCOPED_TRACE(shipped.toStdString());
        for (const TMessage &m : ReadTs(shipped)) {
            // Compared as sets, so a translation may reorder or repeat placeholders but not drop
            // or add one.
            EXPECT_EQ(Placeholders(m.Translation), Placeholders(m.Source))
                << Name(m) << " -> \"" << m.Translation.toStdString() << '"';
            EXPECT_EQ(Accelerators(m.Translation), Accelerators(m.Source))
                << Name(m) << " -> \"" << m.Translation.toStdString() << '"';
        }
    }
}

// The terminal commands print English for scripts whatever the locale: only
// the window loads the translations.
TEST(Translations, TheTerminalStaysEnglishInAGermanLocale)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    // Either of these would win over LANG, so they are removed for the German locale to take
    // effect.
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("--list"), empty.path()},
          QStringList{QStringLiteral("--rip"), empty.path(), QStringLiteral("--output"), empty.path()}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        QProcess program;
        program.setProcessEnvironment(environment);
        // Input from the null device so the program can never sit waiting for the terminal.
        program.setStandardInputFile(QProcess::nullDevice());
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(VELMORA_BIN_DIR "/velmora-ripper"), arguments);
        ASSERT_TRUE(program.waitForFinished(60000));
        const QString output = QString::fromUtf8(program.readAll());
        // An empty folder makes both commands fail with status 1; the English text then shows that
        // no translation was loaded.
        EXPECT_EQ(program.exitCode(), 1) << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("This folder holds no DVD-Video files.")))
            << output.toStdString();
    }
}
