#pragma once

#include "model/iec/IECDataType.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

class TBinWriter;
class TGlobalDataBlock;
class TIECReference;
class THMIWidget;
class THMIWidgetAnimation;
class THMIWidgetBargraph;
class THMIWidgetOnOff;
class THMIWidgetSelector;
class THMIWidgetStrings;
class THMIWidgetText;

// The record of one panel field inside its screen's parameter block: a
// first word with the kind (bits 0..3) and, for most kinds, the cell
// (bits 8..15), the variable's address and what the kind adds. Every check
// logs an error through the panel builder and the build goes on with the
// next field; a field that fails a check that leaves no record writes
// nothing.
class THMIFieldRecords {
public:
    using TLogError = std::function<void(const QString &)>;
    // The type code of a variable that has none.
    static constexpr int InvalidType = 255;

    THMIFieldRecords(TGlobalDataBlock &globals, int columns, TLogError logError);

    // Writes the field's record; the screen's name and the field's text
    // open every message about it.
    void BuildWidget(THMIWidget &field, const QString &screenName, TBinWriter &out);

    // The variable's type code: INT 0 ... BYTE 12; 255 (logged) for none.
    int GetVariableType(const TIECReference *variable);
    // (Row - 1) x columns + (Column - 1).
    int GetWidgetPosition(const THMIWidget &field) const;
    static bool IsSignaled(const TIECReference &variable);
    // Display masks as the panel reads them ("dd/MM/yyyy" -> "%d/%m/%Y").
    static QString GetDateFormatString(const QString &mask);
    static QString GetTimeFormatString(const QString &mask);
    // A STRING value's layout: the length twice, the characters, and 0xFF
    // after an odd length when `pad` is set.
    static void WritePanelString(TBinWriter &out, const QByteArray &characters, bool pad);

private:
    void BuildWidgetText(THMIWidgetText &field, TBinWriter &out);
    void BuildWidgetBargraph(THMIWidgetBargraph &field, TBinWriter &out);
    void BuildWidgetStrings(THMIWidgetStrings &field, TBinWriter &out);
    void BuildWidgetSelector(THMIWidgetSelector &field, TBinWriter &out);
    void BuildWidgetOnOff(THMIWidgetOnOff &field, TBinWriter &out);
    void BuildWidgetAnimation(THMIWidgetAnimation &field, TBinWriter &out);

    // The field's variable; nullptr after logging it as not found.
    TIECReference *FieldVariable(const THMIWidget &field);
    // The cell in bits 8..15; logs and gives no value when it does not fit.
    std::optional<uint32_t> Cell(const THMIWidget &field);
    // The width in bits 0..3; logs and gives no value when it does not fit.
    std::optional<uint32_t> Width(int width);
    // The field's variable and its cell; no cell after logging a missing
    // variable or a cell out of reach. A variable of a type outside
    // `accepted` logs the message and keeps its cell.
    std::optional<uint32_t> PlacedVariable(const THMIWidget &field, std::initializer_list<TElementaryDataType> accepted,
                                           const char *message, const TIECReference *&variable);
    // The limit's value bytes from the encoder; empty after logging its
    // failure.
    QByteArray Limit(const std::function<QByteArray()> &encode);
    // The address of a global of that type named by an animation
    // parameter; logs the message and gives no value otherwise.
    std::optional<uint32_t> ParameterAddress(const QString &name, int type, const char *message);
    // Logs the message filled with the screen's name, the field's text and
    // the extra value.
    void Fail(const char *message, const QVariant &extra = QVariant());

    TGlobalDataBlock &FGlobals;
    int FColumns;
    TLogError FLogError;
    QString FScreenName;
    QString FFieldText;
};
