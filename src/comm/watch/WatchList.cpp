#include "comm/watch/WatchList.h"

#include "comm/watch/WatchServices.h"
#include "model/pou/ControllerHost.h"
#include "model/log/LogManager.h"
#include "model/xml/XmlValues.h"
#include "platform/Translate.h"

using namespace XmlValues;

TWatchVariable *TWatchController::Find(const QString &variableName) const
{
    for (const auto &variable : FVariables)
        if (variable->VariableName == variableName)
            return variable.get();
    return nullptr;
}

TWatchList::TWatchList() = default;

TWatchController *TWatchList::FindControllerNode(const IControllerHost *controller) const
{
    for (const auto &group : FControllers)
        if (group->Controller == controller)
            return group.get();
    return nullptr;
}

TWatchController *TWatchList::AddController(IControllerHost *controller)
{
    if (TWatchController *group = FindControllerNode(controller))
        return group;
    FControllers.push_back(std::make_unique<TWatchController>(controller));
    return FControllers.back().get();
}

TWatchVariable *TWatchList::AddVariable(TWatchController *group, const QString &name, const TIECReference *reference)
{
    auto variable = std::make_unique<TWatchVariable>();
    variable->VariableName = name;
    variable->Reference = reference;
    group->FVariables.push_back(std::move(variable));
    return group->FVariables.back().get();
}

void TWatchList::AddTagInformed(IControllerHost *controller, const TIECReference *reference, int count, const QString &text,
                                const IWatchServices &services)
{
    if (!controller)
        return;
    SetModified(true);
    TWatchController *group = AddController(controller);
    AddVariable(group, text, reference);
    for (int i = 1; i < count; ++i) {
        const QString name = services.NextIECName(controller, reference);
        if (name.isEmpty())
            break;
        reference = services.FindGlobalVariable(controller, name);
        if (!reference)
            break;
        AddVariable(group, name, reference);
    }
}

void TWatchList::DeleteVariable(TWatchController *group, int index)
{
    group->FVariables.erase(group->FVariables.begin() + index);
    SetModified(true);
}

void TWatchList::DeleteAllVariables(TWatchController *group)
{
    group->FVariables.clear();
    SetModified(true);
}

void TWatchList::Clear()
{
    FControllers.clear();
}

void TWatchList::SetModified(bool value)
{
    FModified = value;
    if (value && OnModified)
        OnModified();
}

QByteArray TWatchList::GetAsXmlStream()
{
    QDomDocument document = NewDeclaredDocument(QStringLiteral("watch"));
    QDomElement root = document.documentElement();
    for (const auto &group : FControllers) {
        QDomElement controller = AppendElement(root, QStringLiteral("controller"));
        AppendShortTextElement(controller, QStringLiteral("name"), group->Controller->Name());
        QDomElement variables = AppendElement(controller, QStringLiteral("variables"));
        for (const auto &variable : group->FVariables)
            AppendShortTextElement(variables, QStringLiteral("var"), variable->VariableName);
    }
    FModified = false;
    return IndentedText(document);
}

void TWatchList::SetFromXmlStream(const QByteArray &text, const IWatchServices &services)
{
    const QDomDocument document = ParsedDocument(text);
    if (document.isNull())
        return; // an entry that cannot be parsed is ignored
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("watch")) {
        ShowMessageLine(_("Watch variables data corrupted."));
        return;
    }
    for (QDomElement item = root.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
        QString name;
        IControllerHost *controller =
            ChildText(item, QStringLiteral("name"), name) ? services.FindController(name) : nullptr;
        if (!controller)
            continue;
        TWatchController *group = AddController(controller);
        const QDomElement variables = item.firstChildElement(QStringLiteral("variables"));
        for (QDomElement var = variables.firstChildElement(); !var.isNull(); var = var.nextSiblingElement()) {
            const QString variableName = var.text();
            if (variableName.isEmpty() || group->Find(variableName))
                continue;
            if (const TIECReference *reference = services.FindGlobalVariable(controller, variableName))
                AddVariable(group, variableName, reference);
        }
    }
    FModified = false;
}

void TWatchList::DeleteController(const IControllerHost *controller)
{
    if (std::erase_if(FControllers, [controller](const auto &group) { return group->Controller == controller; }) > 0)
        SetModified(true);
}
