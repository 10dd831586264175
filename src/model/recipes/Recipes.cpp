#include "model/recipes/Recipes.h"

#include "model/archive/Archive.h"
#include "model/archive/DamagedEntries.h"
#include "model/checksum/Crc32.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/iec/Align.h"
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
        ReportDamagedEntry(Format(_("%s Recipe data corrupted."), {prefix}));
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

namespace {

constexpr int MaxRecipeFrames = 16;
constexpr int RecipeMemory = 0xF000;

void PutW16(QByteArray &bytes, uint32_t value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

} // namespace

void TRecipes::PrepareToBuild()
{
    EnabledByProgram = false;
    EnabledByHmi = false;
    LoadTag = StoreTag = BusyTag = InvalidTag = IndexVariable = 0xFFFF;
}

std::vector<uint16_t> TRecipes::RecipeOffsets(int frameBytes, int recipes)
{
    std::vector<uint16_t> offsets;
    uint16_t offset = 0;
    for (int r = 0; r < recipes; ++r) {
        offsets.push_back(offset);
        offset = AlignWordTo4(uint16_t(offset + frameBytes + 2));
    }
    return offsets;
}

QByteArray TRecipes::Build()
{
    if (!EnabledByHmi && !EnabledByProgram)
        return QByteArray();
    if (Count() == 0)
        throw K7Exception(_("Recipes enabled but no frame configured."));
    if (MaxFirmwareRecipes < MaxUserDefinedRecipes)
        throw K7Exception(Format(_("Max. of %d recipes are allowed"), {MaxFirmwareRecipes}));
    if (Count() > MaxRecipeFrames)
        throw K7Exception(_("Max. of 16 recipes frames are allowed"));
    std::vector<std::pair<uint32_t, uint32_t>> frames;
    int total = 0;
    for (int i = 0; i < Count(); ++i) {
        const TRecipeFrame *frame = GetItem(i);
        const TIECReference *init = FController->GlobalDB()->FindVariable(frame->InitVar);
        const TIECReference *end = FController->GlobalDB()->FindVariable(frame->EndVar);
        if (!init || !end)
            throw K7Exception(Format(_("Recipe frame %s names an unknown variable."), {frame->Text(i)}));
        const uint32_t start = init->IOAddress() & 0xFFFF;
        const int64_t size = int64_t(end->IOAddress()) + end->Size() - start;
        if (size <= 0 || size > 0xFFFF)
            throw K7Exception(Format(_("Recipe frame %s ends before it starts."), {frame->Text(i)}));
        frames.emplace_back(start, uint32_t(size));
        total += int(size);
    }
    const int64_t used = int64_t(total + 2) * MaxUserDefinedRecipes;
    if (used > RecipeMemory)
        throw K7Exception(Format(_("Used recipes memory:%d bytes.   Max. recipes memory:%d bytes.   Allowed recipes "
                                   "amount: %d"),
                                 {int(used), RecipeMemory, RecipeMemory / (total + 2)}));
    QByteArray bytes;
    PutW16(bytes, 0);
    PutW16(bytes, 0);
    PutW16(bytes, 0);
    PutW16(bytes, EnabledByHmi && EnabledByProgram ? 2 : EnabledByProgram ? 1 : 0);
    for (uint16_t tag : {StoreTag, LoadTag, BusyTag, InvalidTag, IndexVariable})
        PutW16(bytes, tag);
    PutW16(bytes, uint32_t(frames.size()));
    PutW16(bytes, uint32_t(MaxUserDefinedRecipes));
    for (const auto &[start, size] : frames) {
        PutW16(bytes, start);
        PutW16(bytes, size);
    }
    for (uint16_t offset : RecipeOffsets(total, MaxUserDefinedRecipes))
        PutW16(bytes, offset);
    const int length = int(bytes.size());
    bytes[4] = char((length - 6) & 0xFF);
    bytes[5] = char(((length - 6) >> 8) & 0xFF);
    const quint32 crc = BufferCRC32(bytes.constData() + 4, length - 4);
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((crc >> (8 * i)) & 0xFF);
    return bytes;
}
