#pragma once

#include "hardware/panel/HMIWidget.h"

enum TBargraphStyle {
    barsContinuousLeftRight,
    barsContinuousRightLeft,
    barsDiferentialLeftRight,
    barsDiferentialRightLeft
};

// A bar graph of the variable between two limits.
class THMIWidgetBargraph : public THMIWidget {
public:
    static constexpr const char *ClassName = "THMIWidgetBargraph";
    THMIWidgetBargraph();

    QString ClassToString() const override { return QString::fromLatin1(ClassName); }

    // The style's picture in the property list; empty for no style.
    static QString StyleToString(TBargraphStyle style);
    // The style whose picture is the text; the first style when none is.
    static TBargraphStyle StringToStyle(const QString &text);

    const QString &Min() const { return FMin; }
    void SetMin(const QString &min) { Change(FMin, min); }
    const QString &Max() const { return FMax; }
    void SetMax(const QString &max) { Change(FMax, max); }
    TBargraphStyle Style() const { return FStyle; }
    void SetStyle(TBargraphStyle style) { Change(FStyle, style); }

protected:
    QString Preview() override;
    void WriteOwn(TXmlWriter &writer) const override;
    void ReadOwn(const TXmlRecord &record) override;

private:
    QString FMin = QStringLiteral("0");
    QString FMax = QStringLiteral("100");
    TBargraphStyle FStyle = barsContinuousLeftRight;
};
