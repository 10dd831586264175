/*
 * Adds function-block instances to a POU's list, looks them up and carries them to and from XML.
 * ReadItem ends in Add, which also sets the GUID that SetProperties leaves out. Both searches run
 * through the list from the start and return the first match, so a later duplicate is not reached.
 */
#include "model/pou/IECFunctionBlockInstances.h"

#include "model/pou/VariableRecords.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "platform/Translate.h"

TIECFunctionBlockInstance *TIECFunctionBlockInstances::Add(const QString &name, const QString &fbType,
                                                           const QString &guid, const QString &description,
                                                           int instanceIndex)
{
    auto *instance = static_cast<TIECFunctionBlockInstance *>(TIECReferences::Add());
    instance->SetProperties(name, fbType, description, instanceIndex);
    instance->SetGuid(guid);
    return instance;
}

TIECFunctionBlockInstance *TIECFunctionBlockInstances::Find(const QString &fbType, const QString &name) const
{
    // With an empty fbType and the name "t1", an instance "T1" of whatever block matches. The
    // result still belongs to the list.
    for (int i = 0; i < Count(); ++i) {
        TIECFunctionBlockInstance *instance = GetItem(i);
        if (instance->Name().compare(name, Qt::CaseInsensitive) == 0 &&
            (fbType.isEmpty() || instance->FBType.compare(fbType, Qt::CaseInsensitive) == 0))
            return instance;
    }
    return nullptr;
}

TIECFunctionBlockInstance *TIECFunctionBlockInstances::Find(const QString &guid) const
{
    // Unlike names, GUIDs are compared with case. An empty guid finds the first instance whose
    // GUID is empty.
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->Guid() == guid)
            return GetItem(i);
    return nullptr;
}

void TIECFunctionBlockInstances::WriteItem(const TIECReference &item, TXmlWriter &writer) const
{
    const auto &instance = static_cast<const TIECFunctionBlockInstance &>(item);
    writer.Text(u"name", instance.Name());
    writer.Text(u"description", instance.Description);
    writer.Text(u"fb_type", instance.FBType);
    writer.Integer(u"instance_index", instance.InstanceIndex);
    writer.Text(u"guid", instance.Guid());
}

void TIECFunctionBlockInstances::ReadItem(const TVariableRecord &item, const QString &)
{
    const TXmlRecord &e = item.Fields;
    Add(TextOr(e, QLatin1StringView("name"), QStringLiteral("????")), TextOr(e, QLatin1StringView("fb_type")),
        TextOr(e, QLatin1StringView("guid")), TextOr(e, QLatin1StringView("description")),
        IntOr(e, QLatin1StringView("instance_index"), 0));
}

QString TIECFunctionBlockInstances::CorruptedMessage(const QString &prefix) const
{
    return Format(_("%s data corrupted"), {prefix});
}
