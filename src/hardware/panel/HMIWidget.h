#pragma once

#include "model/xml/XmlRecord.h"

#include <QString>
#include <memory>

class IPanelDisplay;
class IPanelFieldControl;
class THMIScreen;
class TXmlWriter;

// A field of a panel screen: a run of character cells on one row that shows
// or edits a controller variable, named by the variable's name. The kinds
// derive from it. A field has no modified flag of its own: every change is
// passed to its screen's list.
class THMIWidget {
public:
    THMIWidget(int size);
    virtual ~THMIWidget();
    THMIWidget(const THMIWidget &) = delete;
    THMIWidget &operator=(const THMIWidget &) = delete;

    // The kind's class name, the document's "type".
    virtual QString ClassToString() const = 0;
    // Creates the editor control on the display (nothing without one) and
    // shows the preview in it; returns the control.
    IPanelFieldControl *InstanciateControl(IPanelDisplay *display);
    // The preview text; shown in the control when there is one.
    QString AdjustVisual();
    virtual int GetColumnsUsed() const { return FSize; }
    // Writes the field's elements into the element the writer has open,
    // reads them back from its record (read with FieldNames).
    void GetAsXmlStream(TXmlWriter &writer) const;
    void SetFromXmlStream(const TXmlRecord &record);
    // The elements of every kind of field.
    static TXmlRecord::TNames FieldNames();
    // Renames the variables the field holds that equal the old name without
    // regard to case; the new name is stored in upper case.
    virtual void ReplaceVariable(const QString &oldName, const QString &newName);
    // The control's first line when shown, else the preview.
    QString ToString();

    int Column() const { return FColumn; }
    void SetColumn(int column) { Change(FColumn, column); }
    int Row() const { return FRow; }
    void SetRow(int row) { Change(FRow, row); }
    const QString &Variable() const { return FVariable; }
    void SetVariable(const QString &variable) { Change(FVariable, variable); }
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &description) { Change(FDescription, description); }
    int Size() const { return FSize; }
    // Stores the width and widens the control; marks nothing.
    void SetSize(int size);
    bool Marked() const { return FMarked; }
    void SetMarked(bool marked);
    bool FixedPosition() const { return FFixedPosition; }
    void SetFixedPosition(bool fixed) { FFixedPosition = fixed; }
    THMIScreen *ParentScreen() const { return FParentScreen; }
    void SetParentScreen(THMIScreen *screen) { FParentScreen = screen; }
    IPanelFieldControl *Control() const { return FControl.get(); }
    // Frees the editor control.
    void ReleaseControl();

    // Marks the screen list modified, whatever the value.
    void SetModified(bool modified = true);
    // Moves the control to the cell; without a control nothing changes.
    void Position(int column, int row);
    void Refresh();
    IPanelDisplay *GetDisplay() const;
    // The attached display's columns; else the current controller's panel;
    // else 20.
    int GetMaxColumn() const;
    // The attached display's rows, else 4.
    int GetMaxRow() const;

protected:
    virtual QString Preview() = 0;
    virtual void WriteOwn(TXmlWriter &writer) const = 0;
    virtual void ReadOwn(const TXmlRecord &record) = 0;
    // Stores a value and marks the screen list modified.
    template <typename T> void Change(T &field, const T &value)
    {
        field = value;
        SetModified();
    }
    // Renames one name the field holds; true when it changed.
    bool ReplaceName(QString &name, const QString &oldName, const QString &newName);
    // Sets the width a kind takes on the display before its control is made.
    virtual void SizeForControl() {}
    // The control takes the preview's length as its width.
    virtual bool WidensToPreview() const { return false; }

    int FSize;

private:
    int FColumn = 1;
    int FRow = 1;
    QString FVariable;
    QString FDescription;
    bool FMarked = false;
    bool FFixedPosition = false;
    THMIScreen *FParentScreen = nullptr;
    std::unique_ptr<IPanelFieldControl> FControl;
};

// A new field of the kind named by its class name ("THMIWidgetText", ...),
// or nullptr for any other text.
std::unique_ptr<THMIWidget> CreateHMIWidget(const QString &className);
