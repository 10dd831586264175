/*
 * Translates text through one shared catalog guarded by a read-write lock: lookups share it, while
 * changes of language or folder take it exclusively. An empty language means English, where text
 * passes through unchanged.
 */
#include "platform/Translate.h"

#include "platform/MoCatalog.h"
#include "platform/Paths.h"

#include <QDir>
#include <QReadWriteLock>

namespace {

struct TTranslation {
    QReadWriteLock lock;
    QString language;
    QString folder;
    TMoCatalog catalog;
};

TTranslation &State()
{
    static TTranslation state;
    return state;
}

} // namespace

QString _(const QString &text)
{
    TTranslation &s = State();
    QReadLocker lock(&s.lock);
    if (s.language.isEmpty())
        return text;
    const QString found = s.catalog.Lookup(text);
    // Text without a translation is returned as it came.
    return found.isNull() ? text : found;
}

QString _(const char *text)
{
    return _(QString::fromUtf8(text));
}

bool SetLanguage(const QString &language)
{
    TTranslation &s = State();
    QWriteLocker lock(&s.lock);
    if (language.isEmpty() || language.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0) {
        s.language.clear();
        s.catalog = TMoCatalog();
        return true;
    }
    const QString folder = s.folder.isEmpty() ? ProgramFolder() + QStringLiteral("/locale") : s.folder;
    // Loaded into a local catalog first, so a failure leaves the current language and its
    // translations in place.
    TMoCatalog catalog;
    if (!catalog.LoadFromFile(QDir(folder).filePath(language + QStringLiteral("/default.mo"))))
        return false;
    s.catalog = std::move(catalog);
    s.language = language;
    return true;
}

QString CurrentLanguage()
{
    TTranslation &s = State();
    QReadLocker lock(&s.lock);
    return s.language;
}

void SetLocaleFolder(const QString &folder)
{
    TTranslation &s = State();
    QWriteLocker lock(&s.lock);
    // Takes effect at the next SetLanguage; the loaded catalog stays.
    s.folder = folder;
}
