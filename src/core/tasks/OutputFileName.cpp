/*
 * Turns a name template into output file names. ParseTemplate cuts the text into pieces at runs of
 * "-" or "_", each piece holding literal text and tokens. NameFieldsOf gathers what each token
 * stands for from an item and its title. Apply joins the pieces and drops any whose tokens all
 * come out empty, and Contained keeps the result inside the output folder. The default template
 * skips this path and uses the item's own OutputName after the volume prefix. Templates are parsed
 * anew on every call.
 */
#include "core/tasks/OutputFileName.h"

#include "core/tasks/TaskItem.h"

#include <QCoreApplication>
#include <QList>

namespace {

enum class TToken { Volume, Title, Chapter, Angle, Audio, Date, Episode };

struct TTokenName
{
    const char *Name;
    TToken Token;
};

// Looked up without regard to letter case. This order is also the order TokenList shows the user.
constexpr TTokenName kTokens[] = {
    {"volume", TToken::Volume},   {"title", TToken::Title}, {"chapter", TToken::Chapter},
    {"angle", TToken::Angle},     {"audio", TToken::Audio}, {"date", TToken::Date},
    {"episode", TToken::Episode},
};

// A piece of the template between two separators: literal text and tokens.
struct TPart
{
    bool IsToken = false;
    TToken Token = TToken::Volume;
    QString Text;
};

struct TPiece
{
    QList<TPart> Parts;
    // Holds the whole run, blanks included, e.g. " - ".
    QString SeparatorAfter; // empty for the last piece
};

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('_');
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The caller trims the name first, so "{ Title }" matches {title}.
bool TokenOfName(const QString &name, TToken &token)
{
    for (const TTokenName &t : kTokens) {
        if (name.compare(QLatin1String(t.Name), Qt::CaseInsensitive) == 0) {
            token = t.Token;
            return true;
        }
    }
    return false;
}

QString TokenList()
{
    QStringList names;
    for (const TTokenName &t : kTokens)
        names << QLatin1Char('{') + QLatin1String(t.Name) + QLatin1Char('}');
    return names.join(QStringLiteral(", "));
}

// Splits the template into pieces; false with `error` set when it is not valid.
bool ParseTemplate(const QString &text, QList<TPiece> &pieces, QString &error)
{
    // Starts with one empty piece so pieces.last() is always valid. A template without separators
    // stays a single piece.
    pieces = {TPiece()};
    QString literal;
    // Pending literal text is pushed before each token and separator, so the parts keep the
    // template's order.
    auto flushLiteral = [&] {
        if (!literal.isEmpty())
            pieces.last().Parts.append(TPart{false, TToken::Volume, literal});
        literal.clear();
    };
    for (int i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('{')) {
            const int close = text.indexOf(QLatin1Char('}'), i + 1);
            const int nextOpen = text.indexOf(QLatin1Char('{'), i + 1);
            // Nested braces are refused. For "{ti{tle}", close is 7 and nextOpen is 3, so the
            // error names position 1 (1-based).
            if (close < 0 || (nextOpen >= 0 && nextOpen < close)) {
                error = QCoreApplication::translate("OutputFileName",
                                                    "The \"{\" at position %1 has no \"}\" to close it.")
                            .arg(i + 1);
                return false;
            }
            const QString name = text.mid(i + 1, close - i - 1);
            TToken token;
            if (!TokenOfName(name.trimmed(), token)) {
                error =
                    QStringLiteral("\"{%1}\" is not a name token; the tokens are %2.").arg(name, TokenList());
                return false;
            }
            flushLiteral();
            pieces.last().Parts.append(TPart{true, token, QString()});
            // Resume after the closing brace. Any "}" met later therefore has no "{" before it.
            i = close + 1;
        } else if (c == QLatin1Char('}')) {
            error = QCoreApplication::translate("OutputFileName",
                                                "The \"}\" at position %1 has no \"{\" before it.")
                        .arg(i + 1);
            return false;
        } else if (IsSeparator(c) || IsBlank(c)) {
            // A run of blanks counts as part of a separator only when a "-" or "_" is in it.
            int end = i;
            bool hasSeparator = false;
            while (end < text.size() && (IsSeparator(text.at(end)) || IsBlank(text.at(end)))) {
                hasSeparator = hasSeparator || IsSeparator(text.at(end));
                ++end;
            }
            // "a b" keeps its blank as literal text, while "a - b" makes " - " the separator and
            // starts a new piece.
            if (hasSeparator) {
                flushLiteral();
                pieces.last().SeparatorAfter = text.mid(i, end - i);
                pieces.append(TPiece());
            } else {
                literal += text.mid(i, end - i);
            }
            i = end;
        } else {
            literal += c;
            ++i;
        }
    }
    flushLiteral();
    return true;
}

QString TwoDigits(int number)
{
    // Pads to at least two digits: 3 gives "03", 123 stays "123".
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString ValueOf(TToken token, const TNameFields &f)
{
    switch (token) {
    case TToken::Volume:
        return f.Volume;
    case TToken::Title:
        // Never empty, so a piece holding {title} is never dropped.
        return TwoDigits(f.Title);
    case TToken::Chapter:
        // Zero gives an empty value, which lets Apply drop the piece.
        return f.Chapter > 0 ? TwoDigits(f.Chapter) : QString();
    case TToken::Angle:
        return f.Angle > 0 ? QString::number(f.Angle) : QString();
    case TToken::Audio:
        return f.Audio;
    case TToken::Date:
        return f.Date.isValid() ? f.Date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    case TToken::Episode:
        return f.Episode > 0 ? TwoDigits(f.Episode) : QString();
    }
    return QString();
}

// A piece left out takes the separator before it along ("-Chapter03" goes as
// a whole); at the start of the name, the separator after it.
QString Apply(const QList<TPiece> &pieces, const TNameFields &fields)
{
    // For "{volume}-Title{title}-Chapter{chapter}", volume "DISC", title 1, chapter 0: "DISC",
    // then "-Title01", and the chapter piece is dropped, giving "DISC-Title01". With an empty
    // volume the first piece is dropped and no separator leads: "Title01".
    QString name;
    QString separatorBefore;
    bool anyKept = false;
    for (const TPiece &piece : pieces) {
        QString text;
        bool hasToken = false, anyValue = false;
        for (const TPart &part : piece.Parts) {
            if (!part.IsToken) {
                text += part.Text;
                continue;
            }
            hasToken = true;
            const QString value = ValueOf(part.Token, fields);
            anyValue = anyValue || !value.isEmpty();
            text += value;
        }
        // A piece without tokens is always kept, even if its text is empty.
        if (!hasToken || anyValue) {
            if (anyKept)
                name += separatorBefore;
            name += text;
            anyKept = true;
        }
        // When a middle piece is dropped, the separator that follows it replaces the one before
        // it. For "A-B_C" with B empty, the result is "A_C".
        separatorBefore = piece.SeparatorAfter;
    }
    return name;
}

// Keeps the name inside the output folder.
QString Contained(QString name)
{
    for (QChar &c : name)
        if (c == QLatin1Char('/') || c == QChar(0))
            c = QLatin1Char('_');
    // Combined with the "/" replacement, "../x" becomes "_._x", so no name can point to a hidden
    // or parent entry.
    if (name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('_');
    return name;
}

} // namespace

// Compared as exact text by OutputFileName. The same template in other letter case takes the
// template path instead.
QString DefaultNameTemplate()
{
    return QStringLiteral("{volume}-Title{title}-Chapter{chapter}");
}

QString NameTemplateError(const QString &nameTemplate)
{
    QList<TPiece> pieces;
    QString error;
    return ParseTemplate(nameTemplate, pieces, error) ? QString() : error;
}

TNameFields NameFieldsOf(const TaskItem &item, const TaskItem &title, const QString &volumeName,
                         const QDate &date, int firstEpisode)
{
    TNameFields f;
    f.Volume = volumeName;
    f.Title = title.Number;
    // A title gets chapter 0, so its {chapter} piece vanishes.
    f.Chapter = item.IsTitle ? 0 : item.Number;
    f.Angle = title.AngleCount > 1 ? item.AngleIndex + 1 : 0;
    // The range check covers an index of -1 or one past the title's list. Chapters pass their
    // title, whose list holds the codes.
    const QString code = item.AudioLanguageIndex >= 0 && item.AudioLanguageIndex < title.AudioLanguages.size()
                             ? title.AudioLanguages.at(item.AudioLanguageIndex).trimmed()
                             : QString();
    // A disc without a language stores zero bytes or blanks there.
    bool letters = !code.isEmpty();
    // Only codes made wholly of letters are kept: "en" stays, while blanks trim to empty and zero
    // bytes fail isLetter.
    for (const QChar c : code)
        letters = letters && c.isLetter();
    f.Audio = letters ? code : QString();
    f.Date = date;
    // Counts on from the disc's first episode: item episode 2 with firstEpisode 13 gives 14.
    f.Episode = item.Episode > 0 ? firstEpisode + item.Episode - 1 : 0;
    return f;
}

QString NameFromTemplate(const QString &nameTemplate, const TNameFields &fields)
{
    QList<TPiece> pieces;
    QString error;
    QString name;
    // An empty template, a parse failure and a name that comes out empty all fall through to the
    // default below.
    if (!nameTemplate.isEmpty() && ParseTemplate(nameTemplate, pieces, error))
        name = Contained(Apply(pieces, fields));
    if (name.isEmpty()) {
        // The default always parses, and its Title piece always has text, so this name is not
        // empty.
        ParseTemplate(DefaultNameTemplate(), pieces, error);
        name = Contained(Apply(pieces, fields));
    }
    return name;
}

QString OutputFileName(const QString &nameTemplate, const TaskItem &item, const TaskItem &title,
                       const QString &volumeName, const QString &extension, const QDate &date,
                       int firstEpisode)
{
    // The default names are the items' own: whatever gave an item its
    // OutputName (the open, a test disc's rewrite) still names its file.
    if (nameTemplate.isEmpty() || nameTemplate == DefaultNameTemplate())
        return Contained(OutputFilePrefix(volumeName) + item.OutputName) + extension;
    return NameFromTemplate(nameTemplate, NameFieldsOf(item, title, volumeName, date, firstEpisode)) +
           extension;
}

QString SanitizeVolumeName(const QString &volumeName)
{
    QString name = volumeName;
    for (QChar &c : name)
        if (c == QLatin1Char('/') || c == QChar(0))
            c = QLatin1Char('_');
    return name;
}

QString OutputFilePrefix(const QString &volumeName)
{
    // No prefix at all, rather than a lone "-", when the volume is unnamed.
    if (volumeName.isEmpty())
        return QString();
    return SanitizeVolumeName(volumeName) + QLatin1Char('-');
}

QString OutputFileName(const TaskItem &item, const QString &volumeName, const QString &extension)
{
    return OutputFilePrefix(volumeName) + item.OutputName + extension;
}
