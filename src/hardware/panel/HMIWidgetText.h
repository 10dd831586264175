#pragma once

#include "hardware/panel/HMIWidget.h"

enum TTextStyleView { tsvNormal, tsvPassword };

// A number, text, date or time field.
class THMIWidgetText : public THMIWidget {
public:
    static constexpr const char *ClassName = "THMIWidgetText";
    THMIWidgetText();

    QString ClassToString() const override { return QString::fromLatin1(ClassName); }
    // Size, and one cell more for the decimal point.
    int GetColumnsUsed() const override;

    // The date or time mask for the time types, else the numeric picture.
    QString GetFormat() const;
    // Nines for the digits, a point before the decimals, "*" for a password
    // without decimals, a sign for the signed types, an exponent for REAL in
    // scientific notation.
    QString GetNumberFormat() const;

    int Precision() const { return FPrecision; }
    void SetPrecision(int precision) { Change(FPrecision, precision); }
    const QString &Min() const { return FMin; }
    void SetMin(const QString &min) { Change(FMin, min); }
    const QString &Max() const { return FMax; }
    void SetMax(const QString &max) { Change(FMax, max); }
    bool Editable() const { return FEditable; }
    void SetEditable(bool editable) { Change(FEditable, editable); }
    TTextStyleView StyleView() const { return FStyleView; }
    void SetStyleView(TTextStyleView style) { Change(FStyleView, style); }
    const QString &DisplayMask() const { return FDisplayMask; }
    void SetDisplayMask(const QString &mask) { Change(FDisplayMask, mask); }
    bool Notation() const { return FNotation; }
    void SetNotation(bool notation) { Change(FNotation, notation); }
    bool Password() const { return FPassword; }
    void SetPassword(bool password) { Change(FPassword, password); }

protected:
    QString Preview() override { return GetFormat(); }
    bool WidensToPreview() const override { return true; }
    void WriteOwn(TXmlWriter &writer) const override;
    void ReadOwn(const TXmlRecord &record) override;

private:
    QString VariableType() const;

    int FPrecision = 0;
    QString FMin;
    QString FMax;
    bool FEditable = false;
    TTextStyleView FStyleView = tsvNormal;
    QString FDisplayMask;
    bool FNotation = false;
    bool FPassword = false;
};
