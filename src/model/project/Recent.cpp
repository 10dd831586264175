#include "model/project/Recent.h"

#include "model/xml/XmlText.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr int kMaxText = 255;
constexpr int kXmlIndent = 2;

const QString kUnknown = QStringLiteral("????");
// Written with escapes so that no "??/" is ever read as a trigraph.
const QString kUnknownDate = QStringLiteral("?\?/?\?/?\?\?\? --:--");
const QString kEmptyName = QStringLiteral("empty");

// The list keeps 8-bit texts of the system code page, at most 255 long.
QString ShortText(const QString &text)
{
    return FromCp1252(ToCp1252(text).left(kMaxText));
}

QString ChildText(const QDomElement &parent, const QString &tag, const QString &fallback)
{
    const QString text = parent.firstChildElement(tag).text();
    return text.isEmpty() ? fallback : text;
}

void AppendProject(QDomDocument &document, QDomElement &root, const TRecentEntry &entry)
{
    QDomElement project = document.createElement(QStringLiteral("PROJECT"));
    AppendTextElement(project, QStringLiteral("NAME"), entry.Name);
    AppendTextElement(project, QStringLiteral("MODIFIED"), entry.Date);
    AppendTextElement(project, QStringLiteral("SOURCE"), entry.FileName);
    root.appendChild(project);
}

} // namespace

QString TRecent::FileIn(const QString &settingsFolder)
{
    return QDir(settingsFolder).filePath(QStringLiteral("web/menu.xml"));
}

TRecent::TRecent(const QString &fileName) : FFileName(fileName)
{
    Load();
}

void TRecent::Load()
{
    Clear();
    QFile file(FFileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw K7Exception(
            Format(_("Cannot read the file %s: %s"), {QDir::toNativeSeparators(FFileName), file.errorString()}));
    QDomDocument document;
    QString error;
    int line = 0, column = 0;
    if (!ParseXml(file.readAll(), document, &error, &line, &column))
        throw K7Exception(
            Format(_("%s: %s (line %d, column %d)"), {QDir::toNativeSeparators(FFileName), error, line, column}));
    SetFromXmlStream(document);
}

void TRecent::SetFromXmlStream(const QDomDocument &document)
{
    Clear();
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("MAIN"))
        return;
    for (QDomElement project = root.firstChildElement(); !project.isNull(); project = project.nextSiblingElement()) {
        const QString name = ChildText(project, QStringLiteral("NAME"), kUnknown);
        if (name.toLower() == kEmptyName)
            break;
        Insert(name, ChildText(project, QStringLiteral("SOURCE"), kUnknown), TRecentPosition::End,
               ChildText(project, QStringLiteral("MODIFIED"), kUnknownDate));
    }
}

void TRecent::GetAsXmlStream(QDomDocument &document) const
{
    document.clear();
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("MAIN"));
    document.appendChild(root);
    for (const TRecentEntry &entry : FItems)
        AppendProject(document, root, entry);
    for (int padding = Count(); padding < MaxCount; ++padding)
        AppendProject(document, root, {kEmptyName, QString(), kUnknownDate});
}

void TRecent::Save() const
{
    QDomDocument document;
    GetAsXmlStream(document);
    const QByteArray bytes = document.toByteArray(kXmlIndent);
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw K7Exception(
            Format(_("Cannot write the file %s: %s"), {QDir::toNativeSeparators(FFileName), file.errorString()}));
}

void TRecent::Insert(const QString &name, const QString &fileName, TRecentPosition position, const QString &date)
{
    const QString file = ShortText(fileName);
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].FileName.compare(file, Qt::CaseInsensitive) == 0) {
            TRecentEntry moved = FItems[i];
            moved.Date = ShortText(date);
            FItems.erase(FItems.begin() + qsizetype(i));
            FItems.insert(FItems.begin(), moved);
            return;
        }
    }
    if (Count() >= MaxCount)
        FItems.pop_back();
    const TRecentEntry entry{ShortText(name), file, ShortText(date)};
    if (position == TRecentPosition::First)
        FItems.insert(FItems.begin(), entry);
    else
        FItems.push_back(entry);
}

void TRecent::Insert(const QString &fileName)
{
    Insert(QFileInfo(fileName).fileName(), fileName, TRecentPosition::First,
           QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")));
}

void TRecent::Delete(int index)
{
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}
