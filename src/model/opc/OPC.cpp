#include "model/opc/OPC.h"

#include "model/archive/DamagedEntries.h"
#include "model/log/LogManager.h"
#include "model/opc/OwnedList.h"
#include "model/xml/XmlText.h"
#include "model/xml/XmlValues.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDomElement>
#include <algorithm>
#include <functional>
#include <iterator>

namespace {

const QString NewGroupName = QStringLiteral("Group");

QString CorruptedText(const QString &prefix)
{
    return Format(_("%s OPC data corrupted."), {prefix});
}

[[noreturn]] void ThrowCorrupted(const QString &prefix, const QString &detail)
{
    throw K7Exception(CorruptedText(prefix) + QStringLiteral("\r\n") + detail);
}

// A value that does not read spoils the whole configuration.
XmlValues::TBadValue Refuse(const QString &prefix)
{
    return [prefix](const QString &, const QString &text) {
        ThrowCorrupted(prefix, Format(QStringLiteral("\"%s\""), {text}));
    };
}

// Every element from the first one of that name on, whatever the names of
// those that follow it.
template <typename Visit> void ForEachFrom(const QDomElement &parent, const QString &firstName, Visit visit)
{
    for (QDomElement element = parent.firstChildElement(firstName); !element.isNull();
         element = element.nextSiblingElement())
        visit(element);
}

void ReadItemVariable(const QDomElement &itemElement, TOPCItem *item)
{
    const QDomElement variable = itemElement.firstChildElement(QStringLiteral("variable"));
    if (!variable.isNull())
        item->SetVariable(variable.text());
}

} // namespace

TOPC::TOPC(TController *controller) : FController(controller)
{
}

TOPC::~TOPC() = default;

TOPCGroup *TOPC::AddGroup()
{
    FGroups.push_back(std::make_unique<TOPCGroup>(NewGroupName));
    return FGroups.back().get();
}

TOPCItem *TOPC::AddItem()
{
    FItems.push_back(std::make_unique<TOPCItem>(nullptr, TOPCItem::NewItemVariable()));
    return FItems.back().get();
}

void TOPC::Delete(TOPCItem *item)
{
    EraseOwned(FItems, item);
}

void TOPC::Delete(TOPCGroup *group)
{
    EraseOwned(FGroups, group);
}

TOPCGroup *TOPC::FindGroup(const QString &name) const
{
    for (const auto &group : FGroups)
        if (group->Name() == name)
            return group.get();
    return nullptr;
}

TOPCItem *TOPC::FindItem(const QString &) const
{
    return nullptr;
}

void TOPC::ClearGroups()
{
    FGroups.clear();
}

void TOPC::ClearItems()
{
    FItems.clear();
}

namespace {

void WriteItems(QDomDocument &document, QDomElement &parent, int count, const std::function<TOPCItem *(int)> &item)
{
    QDomElement items = document.createElement(QStringLiteral("items"));
    for (int i = 0; i < count; ++i) {
        QDomElement element = document.createElement(QStringLiteral("item"));
        AppendTextElement(element, QStringLiteral("variable"), item(i)->Variable());
        items.appendChild(element);
    }
    parent.appendChild(items);
}

} // namespace

QDomDocument TOPC::GetAsXmlStream()
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("opc"));
    document.appendChild(root);
    AppendBooleanElement(root, QStringLiteral("exportToFile"), FExportToFile);
    AppendBooleanElement(root, QStringLiteral("exportToDevice"), FExportToDevice);
    QDomElement groups = document.createElement(QStringLiteral("groups"));
    for (const auto &group : FGroups) {
        QDomElement element = document.createElement(QStringLiteral("group"));
        AppendTextElement(element, QStringLiteral("name"), group->Name());
        AppendIntegerElement(element, QStringLiteral("rate"), group->RefreshRate());
        WriteItems(document, element, group->Count(), [&group](int i) { return group->GetItem(i); });
        groups.appendChild(element);
    }
    root.appendChild(groups);
    WriteItems(document, root, ItemCount(), [this](int i) { return GetItem(i); });
    FModified = false;
    return document;
}

void TOPC::SetFromXmlStream(const QByteArray &xml, const QString &prefix)
{
    struct TUnmodifiedOnExit {
        bool &Flag;
        ~TUnmodifiedOnExit() { Flag = false; }
    } unmodified{FModified};

    QDomDocument document;
    ParseOrThrow(xml, document, CorruptedText(prefix));
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("opc")) {
        ReportDamagedEntry(CorruptedText(prefix));
        return;
    }

    // Read into a scratch configuration so that a bad value adds nothing.
    TOPC read(FController);
    read.FExportToFile = FExportToFile;
    read.FExportToDevice = FExportToDevice;
    XmlValues::ReadFlag(root, QStringLiteral("exportToFile"), read.FExportToFile, Refuse(prefix));
    XmlValues::ReadFlag(root, QStringLiteral("exportToDevice"), read.FExportToDevice, Refuse(prefix));
    ForEachFrom(root.firstChildElement(QStringLiteral("groups")), QStringLiteral("group"), [&](const QDomElement &g) {
        TOPCGroup *group = read.AddGroup();
        QString name;
        if (XmlValues::ChildText(g, QStringLiteral("name"), name))
            group->SetName(name);
        int rate = 0;
        if (XmlValues::ReadInteger(g, QStringLiteral("rate"), rate, Refuse(prefix)))
            group->SetRefreshRate(rate);
        ForEachFrom(g.firstChildElement(QStringLiteral("items")), QStringLiteral("item"),
                    [group](const QDomElement &i) { ReadItemVariable(i, group->Add()); });
    });
    ForEachFrom(root.firstChildElement(QStringLiteral("items")), QStringLiteral("item"),
                [&read](const QDomElement &i) { ReadItemVariable(i, read.AddItem()); });

    FExportToFile = read.FExportToFile;
    FExportToDevice = read.FExportToDevice;
    std::move(read.FGroups.begin(), read.FGroups.end(), std::back_inserter(FGroups));
    std::move(read.FItems.begin(), read.FItems.end(), std::back_inserter(FItems));
}
