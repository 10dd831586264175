#include "model/library/LibraryReader.h"

#include "model/iec/IECDataTypes.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/ClientFilter.h"
#include "model/library/DocumentHelpers.h"
#include "model/library/FunctionGroups.h"
#include "model/library/LibFormat.h"
#include "model/library/Library.h"
#include "model/xml/XmlText.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDir>
#include <QDomDocument>
#include <map>

namespace {

TDataTypeKind KindOf(const QString &text)
{
    if (text == QLatin1String("generic"))
        return dtkGeneric;
    if (text == QLatin1String("elementary"))
        return dtkElementary;
    if (text == QLatin1String("user"))
        return dtkUserDefined;
    return dtkUnknown;
}

TParameterBuildType BuildTypeOf(const QString &text)
{
    if (text == QLatin1String("length"))
        return pbtLength;
    if (text == QLatin1String("address+length"))
        return pbtAddressAndLength;
    if (text == QLatin1String("length+address"))
        return pbtLengthAndAddress;
    if (text == QLatin1String("elementLength+address"))
        return pbtOtherElementLengthAndAddress;
    return pbtAddress;
}

TBlockParamType ParamTypeOf(const QString &text, TBlockParamType byDefault)
{
    if (text == QLatin1String("variable"))
        return bptVariable;
    if (text == QLatin1String("constant"))
        return bptConstant;
    if (text == QLatin1String("both"))
        return bptBoth;
    return byDefault;
}

TIECAttribute AttributeOf(const QString &text)
{
    if (text == QLatin1String("retain"))
        return atbRetain;
    if (text == QLatin1String("constant"))
        return atbConstant;
    return atbNone;
}

TSystemObjectType SystemObjectOf(const QString &text)
{
    if (text.compare(QLatin1String("candevice"), Qt::CaseInsensitive) == 0)
        return sobjCanDevice;
    if (text.compare(QLatin1String("cannetwork"), Qt::CaseInsensitive) == 0)
        return sobjCanNetwork;
    return sobjNone;
}

TLadderEnabling EnablingOf(int value)
{
    return value == 1 ? laeDefined : value == 2 ? laeUserChoice : laeAuto;
}

// The texts of a list element's children; none without children.
std::optional<QStringList> OptionalList(const QDomElement &element)
{
    if (element.isNull() || element.firstChildElement().isNull())
        return std::nullopt;
    return ChildElementTexts(element);
}

TParameterDefinition ReadDefinition(const QDomElement &e)
{
    TParameterDefinition d;
    d.FName = ChildElementValue(e, QStringLiteral("name"));
    d.FAttribute = AttributeOf(ChildElementValue(e, QStringLiteral("attribute")));
    d.FDirection = ChildElementValue(e, QStringLiteral("direction")) == QLatin1String("in") ? dirIn : dirOut;
    d.FDescriptionSource = ChildElementValue(e, QStringLiteral("help"));
    d.FDescription = _(d.FDescriptionSource);
    d.FMultiple = ChildElementBool(e, QStringLiteral("multiple"), false);
    d.FMin = ChildElementInt(e, QStringLiteral("min"), 0);
    d.FInitialIndex = ChildElementInt(e, QStringLiteral("initialIndex"), 1);
    d.FMax = ChildElementInt(e, QStringLiteral("max"), 0);
    d.FAcceptNull = ChildElementBool(e, QStringLiteral("null"), false);
    d.FBuildType = BuildTypeOf(ChildElementValue(e, QStringLiteral("buildType")));
    d.FParamType = ParamTypeOf(ChildElementValue(e, QStringLiteral("paramType")), bptBoth);
    d.FCopyIndex = ChildElementInt(e, QStringLiteral("dataTypeCopy"), -1);
    d.FQtyCopyIndex = ChildElementInt(e, QStringLiteral("membersQtyCopy"), -1);
    d.FArrayMin = ChildElementInt(e, QStringLiteral("arrayMin"), 0);
    d.FArrayMax = ChildElementInt(e, QStringLiteral("arrayMax"), 0);
    d.FCopyElementLengthIndex = ChildElementInt(e, QStringLiteral("elementLengthCopy"), -1);
    d.FSystemObjectType = SystemObjectOf(ChildElementValue(e, QStringLiteral("systemObject")));
    return d;
}

} // namespace

TLibraryReader::TLibraryReader(TIECDataTypes &dataTypes, TFunctionGroups &groups, TAvailableBlocks &blocks)
    : FDataTypes(dataTypes), FGroups(groups), FBlocks(blocks)
{
}

namespace {

struct TKeptDocuments {
    bool Keep = false;
    std::map<QString, QDomDocument> Documents; // a null document: none there
};

TKeptDocuments &Kept()
{
    static TKeptDocuments kept;
    return kept;
}

} // namespace

void TLibraryReader::KeepDocuments(bool keep)
{
    Kept().Keep = keep;
    Kept().Documents.clear();
}

QDomElement TLibraryReader::LoadDocument(const QString &path, QDomDocument &document)
{
    TKeptDocuments &kept = Kept();
    if (kept.Keep) {
        const auto found = kept.Documents.find(path);
        if (found != kept.Documents.end()) {
            document = found->second;
            return document.documentElement();
        }
    }
    const std::optional<QByteArray> data = TLibFormat::GetLibStream(path);
    if (!data) {
        if (kept.Keep)
            kept.Documents[path] = QDomDocument();
        return {};
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!ParseXml(*data, document, &message, &line, &column))
        throw K7Exception(Format(_("Error reading the library document %s (line %d, column %d): %s"),
                                 {QDir::toNativeSeparators(path), line, column, message}));
    if (kept.Keep)
        kept.Documents[path] = document;
    return document.documentElement();
}

void TLibraryReader::Load(const TLibrary &library)
{
    QDomDocument groups;
    const QDomElement groupsRoot = LoadDocument(library.Path + QStringLiteral("/groups"), groups);
    if (!groupsRoot.isNull())
        LoadLibraryGroups(groupsRoot);
    QDomDocument types;
    const QDomElement typesRoot = LoadDocument(library.Path + QStringLiteral("/dataTypes"), types);
    if (!typesRoot.isNull())
        LoadLibraryDataTypes(typesRoot, library.Name);
    LoadBlocksOf(TLibFormat::FindEntry(library.Path, QStringLiteral("functions")), bkFunction, library);
    LoadBlocksOf(TLibFormat::FindEntry(library.Path, QStringLiteral("functionblocks")), bkFunctionBlock, library);
}

void TLibraryReader::LoadLibraryGroups(const QDomElement &root)
{
    ForEachElementNamed(root, QStringLiteral("group"), [this](const QDomElement &e) {
        const QString name = ChildElementValue(e, QStringLiteral("name"));
        const QString caption = ChildElementValue(e, QStringLiteral("caption"));
        if (!name.isEmpty() && !caption.isEmpty())
            FGroups.Add(name, _(caption));
    });
}

void TLibraryReader::LoadLibraryDataTypes(const QDomElement &root, const QString &libraryName)
{
    ForEachElementNamed(root, QStringLiteral("type"),
                        [&](const QDomElement &e) { ReadDataType(e, root, libraryName); });
}

void TLibraryReader::ReadDataType(const QDomElement &e, const QDomElement &root, const QString &libraryName)
{
    const QString name = ChildElementValue(e, QStringLiteral("name"));
    const QString kind = ChildElementValue(e, QStringLiteral("kind"));
    if (name.isEmpty() || kind.isEmpty() || !ChildElementBool(e, QStringLiteral("enabled"), true))
        return;
    const QString identifier = ChildElementValue(e, QStringLiteral("identifier"));
    TIECDataType *type = FDataTypes.Add(name, KindOf(kind), libraryName, scLibrary, NestedParent(e, root),
                                        identifier.isEmpty() ? QStringLiteral("?") : identifier.left(1),
                                        ChildElementInt(e, QStringLiteral("len"), 0));
    const QDomElement members = FindChildElement(e, QStringLiteral("members"));
    if (members.isNull())
        return;
    ForEachElementNamed(members, QStringLiteral("member"), [&](const QDomElement &member) {
        for (QDomElement field = member.firstChildElement(); !field.isNull(); field = field.nextSiblingElement()) {
            const QString memberName = ChildElementValue(field, QStringLiteral("name"));
            const QString typeName = ChildElementValue(field, QStringLiteral("dataType"));
            if (!memberName.isEmpty() && !typeName.isEmpty())
                type->AddMember(memberName, FDataTypes.Find(typeName),
                                ChildElementInt(field, QStringLiteral("varLength"), 0));
        }
    });
    type->Modified = false;
}

// A type nested in another type's list belongs to the type whose name
// element stands two places before the list.
TIECDataType *TLibraryReader::NestedParent(const QDomElement &e, const QDomElement &root) const
{
    const QDomElement container = e.parentNode().toElement();
    if (container.isNull() || container == root || container.parentNode() == root)
        return nullptr;
    const QDomElement nameElement = container.previousSiblingElement().previousSiblingElement();
    if (nameElement.tagName() != QLatin1String("name"))
        return nullptr;
    return FDataTypes.Find(nameElement.text());
}

void TLibraryReader::LoadBlocksOf(const QString &folder, TBlockKind kind, const TLibrary &library)
{
    if (folder.isEmpty())
        return;
    for (const QString &path : TLibFormat::GetLibsFileName(folder)) {
        QDomDocument document;
        const QDomElement root = LoadDocument(path, document);
        if (!root.isNull())
            ForEachElementNamed(root, QStringLiteral("interface"),
                                [&](const QDomElement &e) { ReadBlockInterface(e, kind, library); });
    }
}

void TLibraryReader::ReadBlockInterface(const QDomElement &e, TBlockKind kind, const TLibrary &library)
{
    const std::optional<QStringList> clients = OptionalList(FindChildElement(e, QStringLiteral("clients")));
    if (clients && !ClientsAllowed(*clients))
        return;
    TBlockDeclaration d;
    d.Name = ChildElementValue(e, QStringLiteral("name"));
    if (d.Name.isEmpty())
        return;
    d.Kind = kind;
    d.Group = FGroups.Find(ChildElementValue(e, QStringLiteral("group")));
    d.Help = ChildElementValue(e, QStringLiteral("help"));
    d.Description = ChildElementValue(e, QStringLiteral("description"));
    d.AcceptConstant = ChildElementBool(e, QStringLiteral("acceptConstant"), false);
    d.ConstantBytes = ChildElementInt(e, QStringLiteral("constantBytes"), 2);
    d.HasENOVariable = ChildElementBool(e, QStringLiteral("hasENOVar"), true);
    d.AutoEnable = EnablingOf(ChildElementInt(e, QStringLiteral("autoEnable"), 0));
    d.EnableIn = ChildElementValue(e, QStringLiteral("enableIn"));
    d.EnableOut = ChildElementValue(e, QStringLiteral("enableOut"));
    d.Maximum = ChildElementInt(e, QStringLiteral("maximum"), -1);
    d.MaximumId = ChildElementInt(e, QStringLiteral("maximum_id"), -1);
    d.Owner = library.Owner;
    d.LocationName = library.Name;
    d.Scope = scLibrary;
    TAvailableBlock *block = FBlocks.Add(d);
    block->FSpecialBuild = ChildElementBool(e, QStringLiteral("specialBuild"), false);
    if (block->FSpecialBuild)
        block->FSpecialBuildTags = OptionalList(FindChildElement(e, QStringLiteral("specialBuildTags")));
    block->FExclusiveList = OptionalList(FindChildElement(e, QStringLiteral("exclusive_list")));
    block->FClientList = clients;
    ReadParameters(FindChildElement(e, QStringLiteral("parameters")), *block);
}

void TLibraryReader::ReadParameters(const QDomElement &parameters, TAvailableBlock &block)
{
    const QDomElement definition = FindChildElement(parameters, QStringLiteral("definition"));
    if (definition.isNull())
        return;
    TInterfaceParameters &params = *block.Params;
    ForEachElementNamed(definition, QStringLiteral("parameter"), [&](const QDomElement &p) {
        if (!ChildElementValue(p, QStringLiteral("name")).isEmpty())
            params.AddDefinition(ReadDefinition(p));
    });
    const QDomElement types = FindChildElement(parameters, QStringLiteral("types"));
    for (QDomElement type = types.firstChildElement(QStringLiteral("type")); !type.isNull();
         type = type.nextSiblingElement(QStringLiteral("type")))
        if (!FindChildElement(type, QStringLiteral("opcode")).isNull())
            ReadVariant(type, params);
}

// The k-th type of a variant belongs to the k-th definition.
void TLibraryReader::ReadVariant(const QDomElement &type, TInterfaceParameters &params)
{
    TParameterTypeSet *set = params.CreateParameterSet(ChildElementInt(type, QStringLiteral("opcode"), -1));
    ForEachElementNamed(type, QStringLiteral("parameter"), [&](const QDomElement &p) {
        const QDomElement dataType = FindChildElement(p, QStringLiteral("dataType"));
        if (dataType.isNull())
            return;
        const int k = set->Count();
        const TParameterDefinition *definition = k < params.DefinitionCount() ? params.Definition(k) : nullptr;
        const QString buildType = ChildElementValue(p, QStringLiteral("buildType"));
        set->AddType(
            FDataTypes.Find(dataType.text()), ChildElementValue(p, QStringLiteral("defaultValue")),
            ChildElementInt(p, QStringLiteral("elementLengthCopy"),
                            definition ? definition->FCopyElementLengthIndex : -1),
            buildType.isEmpty() ? (definition ? definition->FBuildType : pbtAddress) : BuildTypeOf(buildType),
            ChildElementInt(p, QStringLiteral("MaxArraySize"), -1),
            ChildElementValue(p, QStringLiteral("varType")).compare(QLatin1String("array"), Qt::CaseInsensitive) == 0
                ? ivtArray
                : ivtSingle);
    });
}
