#pragma once

#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/PanelDisplay.h"
#include "hardware/panel/PanelServices.h"
#include "model/log/LogManager.h"
#include "model/xml/XmlStreamParser.h"
#include "support/TestSupport.h"

#include <QMap>
#include <QStringList>

// The project around the panel, as the tests set it up: variable types, the
// current controller's panel columns, and a count of unsaved marks.
class TFakePanelServices : public IPanelServices {
public:
    TFakePanelServices() { SetPanelServices(this); }
    ~TFakePanelServices() override { SetPanelServices(nullptr); }

    QMap<QString, QString> Types;
    std::optional<int> Columns;
    int UnsavedMarks = 0;

    void MarkProjectUnsaved() override { ++UnsavedMarks; }
    QString GlobalVariableType(const QString &name) override { return Types.value(name.toUpper()); }
    std::optional<int> CurrentPanelColumns() override { return Columns; }
    void DeleteScreenWidget(THMIScreen *screen, THMIWidget *widget) override { AskDeleteScreenWidget(screen, widget); }
};

// A field control that records what the field told it.
class TFakeFieldControl : public IPanelFieldControl {
public:
    int Columns = 0;
    QString ShownText;
    int Column = 0;
    int Row = 0;
    bool Selected = false;
    void SetColumns(int columns) override { Columns = columns; }
    void SetText(const QString &text) override { ShownText = text; }
    QString Text() const override { return ShownText; }
    void MoveTo(int column, int row) override
    {
        Column = column;
        Row = row;
    }
    void SetSelected(bool selected) override { Selected = selected; }
    void BringToFront() override {}
    void Repaint() override {}
};

class TFakeDisplay : public IPanelDisplay {
public:
    TFakeDisplay(int rows, int columns) : FRows(rows), FColumns(columns) {}
    int Rows() const override { return FRows; }
    int Columns() const override { return FColumns; }
    void Resize(int rows, int columns) override
    {
        FRows = rows;
        FColumns = columns;
    }
    void Repaint() override {}
    std::unique_ptr<IPanelFieldControl> CreateFieldControl(THMIWidget *) override
    {
        return std::make_unique<TFakeFieldControl>();
    }

private:
    int FRows;
    int FColumns;
};

using K7Test::TRecordedMessages;

// The record of a field or a screen written as the document's element (its
// root's name does not matter), read as the screens document reads it.
inline TXmlRecord FieldRecord(const QByteArray &xml)
{
    TXmlStreamParser parser(xml, TXmlStreamParser::KeepingBlanks);
    TXmlRecord record;
    if (parser.ReadRoot())
        record.Read(parser, THMIWidget::FieldNames());
    return parser.Finish() ? record : TXmlRecord();
}

inline THMIScreenRecord ScreenRecord(const QByteArray &xml)
{
    TXmlStreamParser parser(xml, TXmlStreamParser::KeepingBlanks);
    THMIScreenRecord record;
    if (parser.ReadRoot())
        THMIScreen::ReadRecord(parser, record);
    return parser.Finish() ? std::move(record) : THMIScreenRecord();
}
