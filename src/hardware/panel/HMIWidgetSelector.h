/*
 * Holds the position count of a selector field, 4 until it is set or loaded, and keeps the field
 * one cell wide.
 */
#pragma once

#include "hardware/panel/HMIWidget.h"

// A selector of a few positions, one cell wide.
class THMIWidgetSelector : public THMIWidget {
public:
    static constexpr const char *ClassName = "THMIWidgetSelector";
    THMIWidgetSelector() : THMIWidget(1) {}

    QString ClassToString() const override { return QString::fromLatin1(ClassName); }

    int Positions() const { return FPositions; }
    void SetPositions(int positions) { Change(FPositions, positions); }

protected:
    QString Preview() override { return QStringLiteral("S"); }
    // The size is 1 here as in the constructor, which matches the one-letter preview.
    void SizeForControl() override { SetSize(1); }
    void WriteOwn(TXmlWriter &writer) const override;
    void ReadOwn(const TXmlRecord &record) override;

private:
    int FPositions = 4;
};
