#pragma once

#include "model/iec/IECAttribute.h"

#include <QString>
#include <QStringList>
#include <vector>

class IControllerHost;
class TDevice;
class TIECDataType;
class TIECGlobalVariable;
class TIECGlobalVariables;
class TIECReference;
class TPOU;
struct TDataTypeText;
struct TGlobalVariableProperties;

// One line of the add-variable dialog's list: what exists at the chosen
// place (no variable for a free address).
struct TAddVarLine {
    TIECReference *Variable = nullptr;
    QString Address;
    QString Name;
    QString DataType;
    QString Description;
};

// What the user typed in the add-variable dialog's boxes.
struct TAddVarEntries {
    QString Name;
    QString Address;
    QString DataType;
    TIECAttribute Attribute = atbNone; // none chosen
    QString InitialValue;
    QString Description;
};

// "Add/Edit Variable Instance" without its widgets: the scope and place
// choices, the list of what exists there, the proposed types, and the
// checks and storing of OK. The dialog mirrors its boxes into the entries
// and shows what the state says.
class TAddVarState {
public:
    // The entries of the group box, in order.
    enum TArea { AreaIO = 0, AreaUser = 1 };

    // Prepares the state for the operand text of the operand editor: a
    // variable the text names is shown with its place chosen.
    TAddVarState(TPOU &pou, const QString &text);

    static QStringList AreaLines();
    // The attribute box's entries, in order, and the attribute of each.
    static QStringList AttributeLines();
    static TIECAttribute AttributeAt(int entry);
    static int EntryOf(TIECAttribute attribute);

    TAddVarEntries &Entries() { return FEntries; }
    const TAddVarEntries &Entries() const { return FEntries; }

    bool IsGlobal() const { return FGlobal; }
    void SetGlobal(bool global);
    TArea Area() const { return FArea; }
    void SetArea(TArea area);
    // "Data Type Area", or "Expansion Board" for I/O.
    QString PlaceCaption() const;
    const QStringList &PlaceLines() const { return FPlaceLines; }
    int Place() const { return FPlace; }
    void SetPlace(int place);

    const std::vector<TAddVarLine> &Lines() const { return FLines; }
    const QStringList &DataTypeLines() const { return FTypeLines; }
    // The list line that has the focus; -1 for none.
    int FocusedLine() const { return FFocused; }
    // A list line chosen: its address, name and declaration fill the boxes.
    void ChooseLine(int line);
    // The attribute becomes the one that fits the place, the type and the
    // initial value entered so far (as a variable grid derives it). The
    // state proposes it at the start and at OK while none is chosen.
    void ProposeAttribute();

    // Checks the entries and stores the variable; false after the message
    // (nothing stored).
    bool Save();
    // The variable OK stored; nullptr before.
    TIECReference *SelectedReference() const { return FSelected; }

private:
    void MountScopeOptions();
    void ShowMemory();
    void FillDataTypes();
    void ShowVariable(TIECReference &variable);
    void ChoosePlaceOf(TIECReference &variable);
    void FillFromVariable(const TIECReference &variable);
    TIECGlobalVariables *ChosenGroup() const;
    TDevice *ChosenDevice() const;
    bool IsTypedBoolGroup() const;
    bool InRetentivePart() const;
    TIECAttribute ProposedAttribute() const;

    bool Validate(TIECReference *&atAddress, TDataTypeText &info);
    bool ValidatePlace(TIECReference *&atAddress);
    bool ValidateDataType(TDataTypeText &info) const;
    void WarnBoolAttribute() const;
    bool SaveLocal(const TDataTypeText &info);
    bool SaveGlobal(const TDataTypeText &info, TIECReference *atAddress);
    void StoreAt(TIECGlobalVariable &variable, const TIECGlobalVariables &group, const TDataTypeText &info) const;
    bool OverwriteAsked(const TIECReference &atAddress) const;
    TGlobalVariableProperties Properties(const TDataTypeText &info, const TIECGlobalVariables &group, int offset,
                                         const QString &iecName) const;
    TIECGlobalVariable *AddToFreeGroup(TIECGlobalVariables &group, const TDataTypeText &info) const;

    TPOU &FPou;
    IControllerHost *FController;
    TAddVarEntries FEntries;
    bool FGlobal = false;
    TArea FArea = AreaUser;
    QStringList FPlaceLines;
    std::vector<TIECGlobalVariables *> FGroups; // USER: one per place
    std::vector<TDevice *> FDevices;            // I/O: one per place
    int FPlace = -1;
    std::vector<TAddVarLine> FLines;
    QStringList FTypeLines;
    int FFocused = -1;
    TIECReference *FSelected = nullptr;
};
