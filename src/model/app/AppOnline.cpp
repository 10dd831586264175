#include "model/app/App.h"
#include "model/iec/ValueEncoding.h"
#include "model/pou/POU.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QtEndian>

namespace {

void AppendWord(QByteArray &stream, uint32_t value)
{
    const quint16 word = qToLittleEndian(quint16(value & 0xFFFF));
    stream.append(reinterpret_cast<const char *>(&word), 2);
}

void AppendEntry(QByteArray &stream, const TIECVariable &variable, uint32_t address)
{
    AppendWord(stream, address);
    AppendWord(stream, variable.Size());
    stream.append(EncodeInitialValue(variable));
}

} // namespace

QByteArray TApp::BuildOnlineDifferences() const
{
    QByteArray entries;
    int count = 0;
    for (const auto &pou : FPOUs) {
        if (pou->Kind() != kinProgram && pou->Kind() != kinFunctionBlock)
            continue;
        const TIECVariables *locals = pou->LocalVariables();
        for (int i = 0; i < locals->Count(); ++i) {
            const TIECVariable &variable = *locals->GetItem(i);
            if (!variable.IsNew)
                continue;
            if (pou->Kind() == kinProgram) {
                AppendEntry(entries, variable, variable.DataBlockOffset() + locals->InitialAddress);
                ++count;
                continue;
            }
            for (int j = 0; j < FInstancesInfo.Count(); ++j) {
                const TPouInstanceInfo *instance = FInstancesInfo.GetItem(j);
                if (instance->pou != pou.get())
                    continue;
                AppendEntry(entries, variable, variable.DataBlockOffset() + instance->dbAddress);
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
        for (TIECVariables *locals : {pou->LocalVariables(), pou->GlobalVariables()})
            for (int i = 0; locals && i < locals->Count(); ++i)
                locals->GetItem(i)->IsNew = false;
}
