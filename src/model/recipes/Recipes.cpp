#include "model/recipes/Recipes.h"

#include "model/archive/Archive.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/log/LogManager.h"
#include "model/pou/ControllerHost.h"
#include "model/xml/XmlText.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDomDocument>

QString TRecipeFrame::Text(int index) const
{
    return Format(QStringLiteral("%3.3d"), {index}) + QStringLiteral(" (") + InitVar + QLatin1Char('/') + EndVar +
           QLatin1Char(')');
}

void TRecipes::SetModified(bool value)
{
    FModified = value;
    if (value)
        FController->SetProjectUnsaved();
}

TRecipeFrame *TRecipes::Add()
{
    FItems.push_back(std::make_unique<TRecipeFrame>());
    return FItems.back().get();
}

TRecipeFrame *TRecipes::Add(const QString &initVar, const QString &endVar)
{
    if (Count() >= MaxFrames)
        throw K7Exception(Format(_("It is allowed up to %d frames"), {MaxFrames}));
    QString init = initVar;
    QString end = endVar;
    Validate(init, end);
    TRecipeFrame *frame = Add();
    frame->InitVar = init;
    frame->EndVar = end;
    return frame;
}

namespace {

TIECReference *Resolve(TGlobalDataBlock *globals, const QString &name, TIECGlobalVariables *&group)
{
    group = nullptr;
    TMemoryArea *area = nullptr;
    int variableIndex = -1;
    int groupIndex = -1;
    TIECReference *found = globals ? globals->FindVariable(name, area, group, variableIndex, groupIndex) : nullptr;
    if (!found)
        throw K7Exception(Format(_("Variable %s not found"), {name}));
    return found;
}

void UseIECName(QString &name, const TIECReference *variable)
{
    if (auto global = dynamic_cast<const TIECGlobalVariable *>(variable))
        name = global->IECName;
}

} // namespace

void TRecipes::Validate(QString &initVar, QString &endVar) const
{
    for (QString *name : {&initVar, &endVar})
        if (name->contains(QLatin1Char('%')))
            *name = name->toUpper();
    TGlobalDataBlock *globals = FController->GlobalDB();
    TIECGlobalVariables *initGroup = nullptr;
    TIECGlobalVariables *endGroup = nullptr;
    const TIECReference *init = Resolve(globals, initVar, initGroup);
    const TIECReference *end = Resolve(globals, endVar, endGroup);
    if (initGroup != endGroup)
        throw K7Exception(_("Both variables must be in the same area"));
    if (end->IOAddress() < init->IOAddress())
        throw K7Exception(_("Init Address must be lower than end address"));
    UseIECName(initVar, init);
    UseIECName(endVar, end);
}

void TRecipes::ValidateAll()
{
    for (int i = 0; i < Count(); ++i) {
        try {
            Validate(FItems[size_t(i)]->InitVar, FItems[size_t(i)]->EndVar);
        } catch (const K7Exception &e) {
            throw K7Exception(Format(_("Recipe Frame %d: %s"), {i, e.Message()}));
        }
    }
}

void TRecipes::ReplaceVariable(const QString &origin, const QString &target)
{
    const QString from = origin.toUpper();
    const QString to = target.toUpper();
    for (const auto &frame : FItems)
        for (QString *name : {&frame->InitVar, &frame->EndVar})
            if (name->toUpper() == from)
                *name = to;
    SetModified(true);
}

QByteArray TRecipes::GetAsXmlStream() const
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("recipes"));
    doc.appendChild(root);
    AppendTextElement(root, QStringLiteral("max"), QString::number(MaxUserDefinedRecipes));
    QDomElement frames = doc.createElement(QStringLiteral("frames"));
    root.appendChild(frames);
    for (const auto &frame : FItems) {
        QDomElement element = doc.createElement(QStringLiteral("frame"));
        frames.appendChild(element);
        AppendTextElement(element, QStringLiteral("init"), frame->InitVar);
        AppendTextElement(element, QStringLiteral("end"), frame->EndVar);
    }
    return doc.toByteArray(2);
}

void TRecipes::GetAsXmlStream(const QString &entryName, TArchive &archive)
{
    archive.SaveXml(GetAsXmlStream(), entryName);
    FModified = false;
}

void TRecipes::SetFromXmlStream(const QByteArray &document, const QString &prefix)
{
    QDomDocument doc;
    const QDomElement root = ParseXml(document, doc) ? doc.documentElement() : QDomElement();
    if (root.tagName() != QLatin1String("recipes")) {
        ShowMessageLine(Format(_("%s Recipe data corrupted."), {prefix}));
        return;
    }
    // A count that is not a positive number (a damaged document) would size
    // the recipe memory wrongly: the recipes keep their number then.
    const QDomElement max = root.firstChildElement(QStringLiteral("max"));
    bool ok = false;
    const int value = max.text().trimmed().toInt(&ok);
    if (!max.isNull() && ok && value >= 1)
        MaxUserDefinedRecipes = value;
    const QDomElement frames = root.firstChildElement(QStringLiteral("frames"));
    for (QDomElement item = frames.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
        TRecipeFrame *frame = Add();
        const QDomElement init = item.firstChildElement(QStringLiteral("init"));
        if (!init.isNull())
            frame->InitVar = init.text();
        const QDomElement end = item.firstChildElement(QStringLiteral("end"));
        if (!end.isNull())
            frame->EndVar = end.text();
    }
    FModified = false;
}

void TRecipes::SetFromXmlStream(const QString &entryName, TArchive &archive, const QString &prefix)
{
    if (archive.FileExists(entryName))
        SetFromXmlStream(archive.LoadXml(entryName), prefix);
}
