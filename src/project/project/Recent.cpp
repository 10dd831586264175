#include "project/project/Recent.h"

#include "model/xml/XmlRecord.h"
#include "model/xml/XmlStreamParser.h"
#include "model/xml/XmlWriter.h"
#include "platform/Cp1252.h"
#include "platform/FileContents.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr int kMaxText = 255;

const QString kUnknown = QStringLiteral("????");
// Written with escapes so that no "??/" is ever read as a trigraph.
const QString kUnknownDate = QStringLiteral("?\?/?\?/?\?\?\? --:--");
const QString kEmptyName = QStringLiteral("empty");

// The list keeps 8-bit texts of the system code page, at most 255 long.
QString ShortText(const QString &text)
{
    return FromCp1252(ToCp1252(text).left(kMaxText));
}

constexpr QLatin1StringView RecentProjectFields[] = {QLatin1StringView("NAME"), QLatin1StringView("MODIFIED"),
                                                     QLatin1StringView("SOURCE")};

QString FieldText(const TXmlRecord &project, QLatin1StringView name, const QString &fallback)
{
    const QStringView text = project.Text(name);
    return text.isEmpty() ? fallback : text.toString();
}

void WriteProject(TXmlWriter &writer, const TRecentEntry &entry)
{
    writer.Start(u"PROJECT");
    writer.Text(u"NAME", entry.Name);
    writer.Text(u"MODIFIED", entry.Date);
    writer.Text(u"SOURCE", entry.FileName);
    writer.End();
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
    SetFromXmlStream(file.readAll());
}

void TRecent::SetFromXmlStream(const QByteArray &document)
{
    Clear();
    TXmlStreamParser parser(document);
    std::vector<TXmlRecord> projects;
    const bool listed = parser.ReadRoot() && parser.IsNamed(QLatin1StringView("MAIN"));
    while (listed && parser.NextChild(1))
        projects.emplace_back().Read(parser, RecentProjectFields);
    QString error;
    int line = 0, column = 0;
    if (!parser.Finish(&error, &line, &column))
        throw K7Exception(
            Format(_("%s: %s (line %d, column %d)"), {QDir::toNativeSeparators(FFileName), error, line, column}));
    for (const TXmlRecord &project : projects) {
        const QString name = FieldText(project, QLatin1StringView("NAME"), kUnknown);
        if (name.toLower() == kEmptyName)
            break;
        Insert(name, FieldText(project, QLatin1StringView("SOURCE"), kUnknown), TRecentPosition::End,
               FieldText(project, QLatin1StringView("MODIFIED"), kUnknownDate));
    }
}

QByteArray TRecent::GetAsXmlStream() const
{
    TXmlWriter writer;
    writer.Start(u"MAIN");
    for (const TRecentEntry &entry : FItems)
        WriteProject(writer, entry);
    for (int padding = Count(); padding < MaxCount; ++padding)
        WriteProject(writer, {kEmptyName, QString(), kUnknownDate});
    return writer.Finish();
}

void TRecent::Save() const
{
    const QByteArray bytes = GetAsXmlStream();
    // Reopening the first project of the list changes nothing in it.
    if (FileHolds(FFileName, bytes))
        return;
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
