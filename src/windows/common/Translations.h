#pragma once

// The window's language: the texts of the program (translations/velmora_<lang>.ts,
// built into the program) and Qt's own (the buttons of message boxes, the file
// dialog) in the language of the user's locale. Only the window loads them:
// the terminal commands (--list, --rip) print in English for scripts, and the
// JSON they write is the same whatever the locale.

#include <QLocale>
#include <QStringList>

class QCoreApplication;

// Installs the translations of `locale` into the application: those found
// are named in the result (e.g. ":/i18n/velmora_de.qm" and Qt's qtbase_de.qm);
// an English locale, or a language with no translation, installs nothing.
QStringList InstallTranslations(QCoreApplication &app, const QLocale &locale = QLocale::system());

// The languages the program itself is translated into, e.g. {"de"}.
QStringList TranslatedLanguages();
