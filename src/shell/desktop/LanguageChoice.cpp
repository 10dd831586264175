/*
 * Derives from one language code the translation catalog, the welcome pages' language, the ticked
 * menu action and the help folder. The catalog goes by the part before "_", while the web language
 * and the action look for letters anywhere in the code. The web language of the run sits in a
 * single static that SetGlobalCurrentLanguage writes and CurrentWebLanguage reads.
 */
#include "shell/desktop/LanguageChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

QString SystemLanguageCode()
{
    return QLocale::system().name();
}

QString EffectiveLanguageCode(const QString &configured)
{
    return configured.isEmpty() ? SystemLanguageCode() : configured;
}

namespace {

// "pt_BR" → "pt"; "C" → "c".
QString BaseLanguage(const QString &code)
{
    return code.section(QLatin1Char('_'), 0, 0).toLower();
}

// A machine without a language ("C", "POSIX") reads the untranslated,
// English texts.
bool NoLanguage(const QString &language)
{
    return language.isEmpty() || language == QStringLiteral("c") || language == QStringLiteral("posix");
}

} // namespace

QString CatalogOfLanguage(const QString &code)
{
    const QString language = BaseLanguage(code);
    if (language == QStringLiteral("en") || language == QStringLiteral("c") || language.isEmpty())
        return QString();
    return language;
}

// The tests run in order and "en" wins over "fr". An empty code or "C" gives "en-us", and a
// language with no pages of its own, such as "de_DE", ends at "pt-br".
QString WebLanguageOf(const QString &code)
{
    // Its welcome pages follow the texts: English ones without a language.
    if (code.contains(QStringLiteral("en")) || NoLanguage(BaseLanguage(code)))
        return QStringLiteral("en-us");
    if (code.contains(QStringLiteral("fr")))
        return QStringLiteral("fr");
    return QStringLiteral("pt-br");
}

namespace {

QString &WebLanguage()
{
    static QString language = QStringLiteral("pt-br");
    return language;
}

} // namespace

void SetGlobalCurrentLanguage(const QString &code)
{
    WebLanguage() = WebLanguageOf(code);
}

QString CurrentWebLanguage()
{
    return WebLanguage();
}

// The first match decides, and the search is case-sensitive. A code such as "de_DE" ticks no
// action, although its web language is "pt-br".
TLanguageAction LanguageActionOf(const QString &code)
{
    if (code.contains(QStringLiteral("pt")))
        return TLanguageAction::Portuguese;
    if (code.contains(QStringLiteral("en")))
        return TLanguageAction::English;
    if (code.contains(QStringLiteral("fr")))
        return TLanguageAction::French;
    return TLanguageAction::None;
}

QString HelpFolderOf(const QString &programFolder, const QString &code)
{
    const QDir help(QDir(programFolder).filePath(QStringLiteral("help")));
    // An empty code is kept out because it would name the help folder itself, which exists and
    // would pass for a language's folder.
    if (!code.isEmpty() && QFileInfo(help.filePath(code)).isDir())
        return help.filePath(code);
    const QString shortCode = code.section(QLatin1Char('_'), 0, 0);
    // Without a "_" the short code is the one already tried. With only help/pt present, "pt_BR"
    // ends here and gives that folder.
    if (code.contains(QLatin1Char('_')) && QFileInfo(help.filePath(shortCode)).isDir())
        return help.filePath(shortCode);
    return QString();
}
