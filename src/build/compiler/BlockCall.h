#pragma once

#include "build/compiler/ILWords.h"
#include "build/result/LinkList.h"
#include "build/result/SpecialClaims.h"
#include "model/library/ParameterDefinition.h"
#include "model/log/LogManager.h"
#include "model/recipes/RecipeHandshake.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TAvailableBlock;
class TBuildResult;
class TController;
class TIECReference;
class TParameterType;
class TParameterTypeSet;
class TPOU;

// One operand of a block call: a variable or literal, null, or a CAN device
// or network named by the operand.
struct TCallParam {
    TIECReference *Reference = nullptr;
    TSystemObjectType Object = sobjNone;
    QString ObjectName;
    bool ObjectFound = false;
    // The pin names a variable the compile did not find: that error is
    // reported already, so the call's checks take the pin as good.
    bool Unknown = false;
    // Where the compile placed the variable in data memory; unset, the
    // reference's own address.
    std::optional<uint32_t> Address;

    uint32_t DataAddress() const;
};
using TCallParams = std::vector<TCallParam>;

// At most this many constants-control words follow a library opcode.
constexpr int MaxConstantsWords = 17;

// Checks one call of a function or function block against the block's
// interface and writes it into the code: user blocks through the generic
// call word with a table index for the linker, library blocks as their
// own opcode with the operands the library describes.
class TBlockCallWriter {
public:
    using TLog = std::function<void(const QString &msg, TCompileErrorSeverity severity)>;

    // `result` is the build the calls belong to: it numbers the
    // function-block instances and gathers the CPU functions the calls
    // claim and the recipe handshake. `localOutputs` (may be nullptr)
    // gathers the locals the calls write.
    TBlockCallWriter(TPOU *pou, TController *controller, TBuildResult &result,
                     std::vector<TIECReference *> *localOutputs, bool warnings, TLog log);

    // True when the call was written; the messages went to the log.
    bool Write(TAvailableBlock &block, const QString &instanceName, TILOperator op, TCallParams &params,
               QByteArray &code, TLinkList &links);

    // The definition and type that the operand at `index` of `count`
    // stands for; false when the position lies outside the interface.
    static bool ResolveParameterDefinition(const TAvailableBlock &block, const TParameterTypeSet &set, int count,
                                           int index, TParameterType *&type, TParameterDefinition *&definition);
    // The literal mask of a user call: bit k cleared for a literal k-th input.
    static uint32_t GetConstantsControl(const TAvailableBlock &block, const TCallParams &params);
    // The constants-control words of a library call; empty with `error`
    // set when the block counts more inputs than the words hold.
    static std::vector<uint16_t> ConstantsControl(const TAvailableBlock &block, const TCallParams &params,
                                                  QString &error);
    static bool IsConstant(const TIECReference *reference);
    // The pin (the operand's index in the call) of the message being
    // reported; -1 when the message is about the whole call.
    int Pin() const { return FPin; }

private:
    enum TFit { fitYes, fitNo, fitError };

    TFit Fits(const TAvailableBlock &block, const TParameterTypeSet &set, TCallParams &params);
    TFit FitsParameter(const TAvailableBlock &block, const TParameterTypeSet &set, TCallParams &params, int index,
                       const TParameterType &type, const TParameterDefinition &definition);
    void ReportMismatch(const TAvailableBlock &block, const TCallParams &params);
    bool WriteUser(const TAvailableBlock &block, const QString &instanceName, TILOperator op, const TCallParams &params,
                   QByteArray &code, TLinkList &links);
    bool WriteLibrary(TAvailableBlock &block, const TParameterTypeSet &set, const QString &instanceName, TILOperator op,
                      TCallParams &params, QByteArray &code);
    bool WriteLibraryParameters(const TAvailableBlock &block, const TParameterTypeSet &set, const TCallParams &params,
                                QByteArray &code);
    bool WriteLibraryParameter(const TAvailableBlock &block, const TParameterTypeSet &set, const TCallParams &params,
                               int index, QByteArray &code);
    bool LiteralBytes(const TIECReference &reference, QByteArray &bytes);
    void CheckInOutOrder(TIECReference *reference, const TParameterDefinition &definition);
    void Error(const QString &msg) const;

    TPOU *FPOU;
    TController *FController;
    std::vector<TIECReference *> *FLocalOutputs;
    bool FWarnings;
    TLog FLog;
    TBuildResult &FResult;
    int FPin = -1;
};
