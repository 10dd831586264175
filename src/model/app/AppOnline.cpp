#include "model/app/App.h"
#include "model/iec/ValueEncoding.h"
#include "model/pou/DataBlockLayout.h"
#include "model/pou/POU.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QtEndian>

namespace {

// What one online change carries: the controller reserves room for so many
// new locals per POU and so many bytes per initial value. Beyond that the
// change is refused rather than sent without those values.
constexpr int MaxNewVariablesPerPou = 128;
constexpr int MaxInitialValueSize = 512;

void AppendWord(QByteArray &stream, uint32_t value)
{
    const quint16 word = qToLittleEndian(quint16(value & 0xFFFF));
    stream.append(reinterpret_cast<const char *>(&word), 2);
}

void AppendEntry(QByteArray &stream, const TIECVariable &variable, const QByteArray &value, uint32_t address)
{
    AppendWord(stream, address);
    AppendWord(stream, variable.Size());
    stream.append(value);
}

// The encoded initial value of a new variable, refused when too long.
QByteArray NewVariableValue(const TPOU &pou, const TIECVariable &variable)
{
    QByteArray value = EncodeInitialValue(variable);
    if (value.size() > MaxInitialValueSize)
        throw K7Exception(
            Format(_("The initial value of %s.%s is too long for an online change"), {pou.Name(), variable.Name()}));
    return value;
}

void CheckNewVariablesCount(const TPOU &pou)
{
    const TIECVariables *locals = pou.LocalVariables();
    int count = 0;
    for (int i = 0; i < locals->Count(); ++i)
        count += locals->GetItem(i)->IsNew ? 1 : 0;
    if (count > MaxNewVariablesPerPou)
        throw K7Exception(
            Format(_("%s has more than %d new variables for one online change"), {pou.Name(), MaxNewVariablesPerPou}));
}

} // namespace

QByteArray TApp::BuildOnlineDifferences(const std::function<std::vector<uint32_t>(const TPOU &)> &dataBlocks) const
{
    QByteArray entries;
    int count = 0;
    for (const auto &pou : FPOUs) {
        if (pou->Kind() != kinProgram && pou->Kind() != kinFunctionBlock)
            continue;
        CheckNewVariablesCount(*pou);
        std::vector<TDataBlockLayout> blocks;
        bool laidOut = false;
        const TIECVariables *locals = pou->LocalVariables();
        for (int i = 0; i < locals->Count(); ++i) {
            const TIECVariable &variable = *locals->GetItem(i);
            if (!variable.IsNew)
                continue;
            const QByteArray value = NewVariableValue(*pou, variable);
            if (!laidOut) {
                for (const uint32_t block : dataBlocks(*pou))
                    blocks.emplace_back(*pou, block);
                laidOut = true;
            }
            // Each copy where the build puts it, after the block's
            // parameters: the controller writes the value at the address
            // it is given.
            for (const TDataBlockLayout &block : blocks) {
                AppendEntry(entries, variable, value, block.AddressOf(variable));
                ++count;
            }
        }
    }
    if (count > 0xFFFF)
        throw K7Exception(_("Too many variables were added for one online change"));
    QByteArray stream;
    AppendWord(stream, 0);
    AppendWord(stream, uint32_t(count));
    return stream + entries;
}

void TApp::ResetOnlineDifferences()
{
    for (const auto &pou : FPOUs)
        for (int i = 0; i < pou->LocalVariables()->Count(); ++i)
            pou->LocalVariables()->GetItem(i)->IsNew = false;
}
