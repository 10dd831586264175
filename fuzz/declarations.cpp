// Declaration texts as typed into a variable grid: parsed, checked against
// the array and STRING limits, and, when accepted, declared on a variable
// whose members are built and whose initial value is encoded.
#include "model/iec/IECDataTypes.h"
#include "model/iec/IECReference.h"
#include "model/iec/ValueEncoding.h"
#include "platform/K7Exception.h"
#include "support/FuzzContext.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    K7Fuzz::TContext::Get().Reset();
    const QString text = K7Fuzz::Text(data, size);
    IECDataTypes().Validate(text);
    TDataTypeText info;
    if (!IECDataTypes().GetInfo(text, info) || !info.dataType)
        return 0;
    // Accepted declarations stay within the limits.
    if ((info.varType == ivtArray && qint64(info.lastIndex) - info.firstIndex + 1 > 2000) || info.Length > 256)
        std::abort();
    TIECReference variable;
    variable.SetName(QStringLiteral("V"));
    variable.SetVarType(info.varType);
    variable.SetDataType(info.dataType);
    variable.SetVarLength(info.Length);
    variable.SetFirstIndex(info.firstIndex);
    variable.SetLastIndex(info.lastIndex);
    try {
        EncodeInitialValue(variable);
    } catch (const K7Exception &) {
    }
    return 0;
}
