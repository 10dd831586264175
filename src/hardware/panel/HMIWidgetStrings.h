/*
 * Describes a field that holds a list of strings, a quantity and a normal or blinking style. The
 * setters hand the member and the new value to the base's Change, and WriteOwn and ReadOwn carry
 * the three values to and from XML.
 */
#pragma once

#include "hardware/panel/HMIWidget.h"

#include <QStringList>

// WriteOwn stores the ordinal, so reordering these would change the meaning of saved fields.
enum TStringsStyle { strsNormal, strsBlink };

// One text out of a list, chosen by the variable.
class THMIWidgetStrings : public THMIWidget {
public:
    static constexpr const char *ClassName = "THMIWidgetStrings";
    THMIWidgetStrings();

    QString ClassToString() const override { return QString::fromLatin1(ClassName); }

    // The translated "Normal" or "Blink"; and back, "Blink" or else normal.
    static QString StyleToString(TStringsStyle style);
    static TStringsStyle StringToStyle(const QString &text);

    int Qty() const { return FQty; }
    void SetQty(int qty) { Change(FQty, qty); }
    TStringsStyle Style() const { return FStyle; }
    void SetStyle(TStringsStyle style) { Change(FStyle, style); }
    const QStringList &StringList() const { return FStringList; }
    void SetStringList(const QStringList &strings) { Change(FStringList, strings); }

protected:
    QString Preview() override;
    void WriteOwn(TXmlWriter &writer) const override;
    void ReadOwn(const TXmlRecord &record) override;

private:
    int FQty = 4;
    TStringsStyle FStyle = strsNormal;
    QStringList FStringList;
};
