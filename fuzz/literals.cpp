// Typed literals and value texts: the literal grammar, the parsers behind
// it, initial-value validation and the value encoding. Besides never
// crashing, what validation accepts must encode.
#include "model/iec/Literals.h"

#include "model/iec/IECReference.h"
#include "model/iec/ValueEncoding.h"
#include "platform/K7Exception.h"
#include "support/FuzzContext.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Sends one text through the literal splitter, the checks and the time and date parsers, then
// tries it as an initial value of each elementary type. Quietly treats a K7Exception as an
// ordinary refusal, while ValidatedEncodes aborts when a value that passed validation is refused
// by the encoder.
template <typename TCall> void Quietly(TCall call)
{
    try {
        call();
    } catch (const K7Exception &) {
    }
}

void ValidatedEncodes(const QString &typeName, const QString &text)
{
    TIECDataType *type = K7Fuzz::Type(typeName.toLatin1().constData());
    // An empty initial value stands for the type's default.
    if (!type || text.isEmpty())
        return;
    // Two separate try blocks give the same exception two meanings: here it ends the check, below
    // it is a failure.
    try {
        ValidateInitialValue(type, text);
    } catch (const K7Exception &) {
        return;
    }
    TIECReference variable;
    variable.SetDataType(type);
    variable.SetVarLength(80);
    try {
        EncodeElementaryValue(text, variable, true);
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s %s passes validation but does not encode: %s\n", qPrintable(typeName),
                     qPrintable(text), qPrintable(error.Message()));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    K7Fuzz::TContext::Get().Reset();
    const QString text = K7Fuzz::Text(data, size);
    QString typeName, base, value;
    // One block for all three calls: if the split throws, the later ones, which use its results,
    // are skipped.
    Quietly([&] {
        SplitTypedLiteral(text, typeName, base, value);
        IsValidValue(text, typeName, base, value);
        qint64 number = 0;
        TryParseIntegerInBase(value, base, number);
    });
    // These never raise.
    IsNumericLiteral(text);
    IsValidLiteral(text, QStringLiteral("Controller1"), [](const QString &) { return true; });
    double real = 0;
    TryStrToReal(text, real);
    NormalizeRealText(text);
    // Each parser is wrapped alone, so a text refused as a duration still reaches the date
    // parsers.
    Quietly([&] { ParseTimeLiteral(text); });
    Quietly([&] { ParseTimeOfDay(text); });
    Quietly([&] { ParseIECDate(text); });
    Quietly([&] { ParseIECDateTime(text); });
    for (const QString &name : K7Fuzz::ElementaryTypeNames())
        ValidatedEncodes(name, text);
    return 0;
}
