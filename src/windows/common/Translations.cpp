#include "windows/common/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
const QString kProgramTranslations = QStringLiteral(":/i18n");

// Loads the first of the locale's languages that `folder` holds a file of,
// prefix_<lang>.qm, and installs it.
QString InstallOne(QCoreApplication &app, const QLocale &locale, const QString &prefix, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(locale, prefix, QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return QString();
    }
    return translator->filePath();
}
} // namespace

QStringList InstallTranslations(QCoreApplication &app, const QLocale &locale)
{
    QStringList installed;
    // The program's texts first: without them Qt's alone would make a window
    // of two languages.
    const QString own = InstallOne(app, locale, QStringLiteral("velmora"), kProgramTranslations);
    if (own.isEmpty())
        return installed;
    installed << own;
    const QString qt =
        InstallOne(app, locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!qt.isEmpty())
        installed << qt;
    return installed;
}

QStringList TranslatedLanguages()
{
    QStringList languages;
    const QStringList files =
        QDir(kProgramTranslations).entryList({QStringLiteral("velmora_*.qm")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        languages << file.mid(8, file.size() - 8 - 3);
    return languages;
}
