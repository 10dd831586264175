/*
 * Keeps a controller's recipe frames, each a pair of variable names, and checks them against the
 * controller's global data block. Frames come in through the checked Add or from a stored
 * document, which is read without checks, so names are looked up again when the binary is made.
 * Build turns names into addresses and sizes, checks the limits, and writes a little-endian block
 * whose length and checksum are filled in last. Storing and reading go through XML and leave the
 * recipes unmodified.
 */
#include "model/recipes/Recipes.h"

#include "model/archive/Archive.h"
#include "model/archive/DamagedEntries.h"
#include "model/checksum/Crc32.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/iec/Align.h"
#include "model/log/LogManager.h"
#include "model/pou/ControllerHost.h"
#include "model/xml/ListDocument.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QSaveFile>

QString TRecipeFrame::Text(int index) const
{
    return Format(QStringLiteral("%3.3d"), {index}) + QStringLiteral(" (") + InitVar + QLatin1Char('/') + EndVar +
           QLatin1Char(')');
}

// Only a change to true reaches the controller; clearing the switch leaves the project's unsaved
// state as it is.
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

// Frames after the deleted one move down by one, so indexes and frame pointers held by a caller
// must be taken again.
void TRecipes::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    FItems.erase(FItems.begin() + index);
    SetModified(true);
}

TRecipeFrame *TRecipes::Add(const QString &initVar, const QString &endVar)
{
    if (Count() >= MaxFrames)
        throw K7Exception(Format(_("It is allowed up to %d frames"), {MaxFrames}));
    // Validation works on copies, and the frame is created only once both names pass, so a failure
    // leaves the list as it was.
    QString init = initVar;
    QString end = endVar;
    Validate(init, end);
    TRecipeFrame *frame = Add();
    frame->InitVar = init;
    frame->EndVar = end;
    return frame;
}

namespace {

// Turns a name into its variable or raises K7Exception, so callers never get nullptr. A controller
// without a global data block ends in the same "not found" message. The group goes back to the
// caller for the same-area check; the area and the two indexes are dropped.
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

// A reference that is not a TIECGlobalVariable has no IECName to offer, so its name stays as
// typed.
void UseIECName(QString &name, const TIECReference *variable)
{
    if (auto global = dynamic_cast<const TIECGlobalVariable *>(variable))
        name = global->IECName;
}

} // namespace

// Both parameters are read and written: on success they may hold other names than those passed in.
// The two variables may be the same one, which makes a frame of a single variable.
void TRecipes::Validate(QString &initVar, QString &endVar) const
{
    // Names with a percent sign are put in capitals before the lookup, so "%mw1" is searched as
    // "%MW1"; other names keep their letter case.
    for (QString *name : {&initVar, &endVar})
        if (name->contains(QLatin1Char('%')))
            *name = name->toUpper();
    TGlobalDataBlock *globals = FController->GlobalDB();
    TIECGlobalVariables *initGroup = nullptr;
    TIECGlobalVariables *endGroup = nullptr;
    const TIECReference *init = Resolve(globals, initVar, initGroup);
    const TIECReference *end = Resolve(globals, endVar, endGroup);
    // A frame is one run of consecutive memory, so its two ends must come from the same group
    // before their addresses can be compared.
    if (initGroup != endGroup)
        throw K7Exception(_("Both variables must be in the same area"));
    if (end->IOAddress() < init->IOAddress())
        throw K7Exception(_("Init Address must be lower than end address"));
    // The names are replaced only after all checks, because the messages and lookups above work
    // with the names the user gave.
    UseIECName(initVar, init);
    UseIECName(endVar, end);
}

// Rewrites the names of the stored frames in place and stops at the first bad one, adding its
// position, counted from 0, to the message. Frames before it keep their rewritten names.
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

// Compares whole names without regard to letter case, at both ends of each frame, and stores the
// new name in capitals.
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
    TXmlWriter writer(false);
    writer.Start(u"recipes");
    writer.Integer(u"max", MaxUserDefinedRecipes);
    writer.Start(u"frames");
    for (const auto &frame : FItems) {
        writer.Start(u"frame");
        writer.Text(u"init", frame->InitVar);
        writer.Text(u"end", frame->EndVar);
        writer.End();
    }
    // The frames and recipes elements are still open here; no End is called for them before
    // Finish.
    return writer.Finish();
}

void TRecipes::GetAsXmlStream(const QString &entryName, TArchive &archive)
{
    // The switch is cleared after the save call, so an exception from it leaves the recipes marked
    // as modified.
    archive.SaveXml(GetAsXmlStream(), entryName);
    FModified = false;
}

namespace {

constexpr QLatin1StringView RecipesFields[] = {QLatin1StringView("max")};
constexpr QLatin1StringView FrameFields[] = {QLatin1StringView("init"), QLatin1StringView("end")};

} // namespace

// Adds the frames read after those already held, so a caller that wants only the document's frames
// clears the list first. The family's limit and the variable names are not checked here.
void TRecipes::SetFromXmlStream(const QByteArray &document, const QString &prefix)
{
    TListDocument read;
    if (!read.Read(document, QLatin1StringView("recipes"), RecipesFields, QLatin1StringView("frames"), FrameFields)) {
        ReportDamagedEntry(Format(_("%s Recipe data corrupted."), {prefix}));
        return;
    }
    // A count that is not a positive number (a damaged document) would size
    // the recipe memory wrongly: the recipes keep their number then.
    bool ok = false;
    const int value = read.Fields().Text(QLatin1StringView("max")).trimmed().toInt(&ok);
    if (ok && value >= 1)
        MaxUserDefinedRecipes = value;
    for (const TXmlRecord &item : read.Items()) {
        // The unchecked Add is used, so a missing init or end leaves that name empty instead of
        // stopping the read.
        TRecipeFrame *frame = Add();
        if (item.Has(QLatin1StringView("init")))
            frame->InitVar = item.Text(QLatin1StringView("init")).toString();
        if (item.Has(QLatin1StringView("end")))
            frame->EndVar = item.Text(QLatin1StringView("end")).toString();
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

// Each recipe takes the frame bytes plus 2, passed through AlignWordTo4 to give the start of the
// next. With 10 frame bytes the second offset comes from 0 + 10 + 2 = 12. Offsets are 16-bit
// values, and zero recipes give an empty list.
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

// Checks run before any byte is written, so the caller gets a full block, an empty array when
// nobody enabled recipes, or an exception.
QByteArray TRecipes::Build(const TRecipeHandshake &handshake) const
{
    if (!handshake.EnabledByHmi && !handshake.EnabledByProgram)
        return QByteArray();
    if (Count() == 0)
        throw K7Exception(_("Recipes enabled but no frame configured."));
    if (MaxFirmwareRecipes < MaxUserDefinedRecipes)
        throw K7Exception(Format(_("Max. of %d recipes are allowed"), {MaxFirmwareRecipes}));
    // This fixed limit is separate from the family's MaxFrames, which the unchecked Add and the
    // document reader don't apply.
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
        // The last variable's own size counts too: a start of 100 and an end variable at 108 with
        // size 4 give 108 + 4 - 100 = 12. The 64-bit sum keeps a negative result visible to the
        // check below.
        const int64_t size = int64_t(end->IOAddress()) + end->Size() - start;
        if (size <= 0 || size > 0xFFFF)
            throw K7Exception(Format(_("Recipe frame %s ends before it starts."), {frame->Text(i)}));
        frames.emplace_back(start, uint32_t(size));
        total += int(size);
    }
    // Every recipe costs the bytes of all frames plus 2. With 64 recipes the limit of 61440 leaves
    // 960 each, so the frames together may take 958 bytes. The product is 64-bit so that a large
    // recipe count cannot wrap past the check.
    const int64_t used = int64_t(total + 2) * MaxUserDefinedRecipes;
    if (used > RecipeMemory)
        throw K7Exception(Format(_("Used recipes memory:%d bytes.   Max. recipes memory:%d bytes.   Allowed recipes "
                                   "amount: %d"),
                                 {int(used), RecipeMemory, RecipeMemory / (total + 2)}));
    QByteArray bytes;
    // Six bytes are held free for the checksum (0 to 3) and the length (4 and 5), which are known
    // only at the end.
    PutW16(bytes, 0);
    PutW16(bytes, 0);
    PutW16(bytes, 0);
    // The word tells who enabled recipes: 0 for the HMI alone, 1 for the program alone, 2 for
    // both. Neither was ruled out at the top.
    PutW16(bytes, handshake.EnabledByHmi && handshake.EnabledByProgram ? 2 : handshake.EnabledByProgram ? 1 : 0);
    // The store tag goes before the load tag here, unlike the field order of TRecipeHandshake; the
    // order fixes each tag's place in the block.
    for (uint16_t tag :
         {handshake.StoreTag, handshake.LoadTag, handshake.BusyTag, handshake.InvalidTag, handshake.IndexVariable})
        PutW16(bytes, tag);
    PutW16(bytes, uint32_t(frames.size()));
    PutW16(bytes, uint32_t(MaxUserDefinedRecipes));
    for (const auto &[start, size] : frames) {
        PutW16(bytes, start);
        PutW16(bytes, size);
    }
    for (uint16_t offset : RecipeOffsets(total, MaxUserDefinedRecipes))
        PutW16(bytes, offset);
    // The length counts what follows its own word. One frame and 64 recipes make 22 + 4 + 128 =
    // 154 bytes, so 148 is stored.
    const int length = int(bytes.size());
    bytes[4] = char((length - 6) & 0xFF);
    bytes[5] = char(((length - 6) >> 8) & 0xFF);
    // The checksum covers everything from the length word on, so it must be computed after the
    // length is filled in and after the last append.
    const quint32 crc = BufferCRC32(bytes.constData() + 4, length - 4);
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((crc >> (8 * i)) & 0xFF);
    return bytes;
}
