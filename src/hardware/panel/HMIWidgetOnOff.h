#pragma once

#include "hardware/panel/HMIWidget.h"

// A two-state text spanning the whole row: "(on)(off)", each half centred.
class THMIWidgetOnOff : public THMIWidget {
public:
    static constexpr const char *ClassName = "THMIWidgetOnOff";
    THMIWidgetOnOff();

    QString ClassToString() const override { return QString::fromLatin1(ClassName); }

    const QString &TextOn() const { return FTextOn; }
    void SetTextOn(const QString &text) { Change(FTextOn, text); }
    const QString &TextOff() const { return FTextOff; }
    void SetTextOff(const QString &text) { Change(FTextOff, text); }
    // "(" on ")(" off ")", each text cut or padded to the half width.
    QString Text() const;
    // Takes the two texts back from their places in a text of that shape;
    // marks nothing.
    void SetText(const QString &text);

protected:
    QString Preview() override { return Text(); }
    void SizeForControl() override { SetSize(GetMaxColumn()); }
    void WriteOwn(TXmlWriter &writer) const override;
    void ReadOwn(const TXmlRecord &record) override;

private:
    // The width of each of the two texts.
    int HalfWidth() const;

    QString FTextOn;
    QString FTextOff;
};
