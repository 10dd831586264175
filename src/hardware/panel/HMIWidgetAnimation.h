/*
 * Declares the scrolling text field, whose text, direction and speed are each held three ways: a
 * style, a constant and a variable name. The setters pass through Change, which stores the value
 * and marks the screen list modified. They do not touch the editor control, so AdjustVisual has to
 * follow a changed text to show it.
 */
#pragma once

#include "hardware/panel/HMIWidget.h"
#include "hardware/panel/PanelEnums.h"

// A scrolling text. Text, direction and speed each come from a constant or
// from a variable, as their styles say; an enable variable starts it.
class THMIWidgetAnimation : public THMIWidget {
public:
    // Stored as the document's type and matched by CreateHMIWidget, so changing it would make
    // existing fields unrecognised.
    static constexpr const char *ClassName = "THMIWidgetAnimation";
    THMIWidgetAnimation();

    QString ClassToString() const override { return QString::fromLatin1(ClassName); }
    // Also the text, enable, status, direction and speed variables.
    void ReplaceVariable(const QString &oldName, const QString &newName) override;

    TParamAnimationType TextStyle() const { return FTextStyle; }
    // Changes the style alone; the constant and the variable name both stay.
    void SetTextStyle(TParamAnimationType style) { Change(FTextStyle, style); }
    TParamAnimationType DirectionStyle() const { return FDirectionStyle; }
    void SetDirectionStyle(TParamAnimationType style) { Change(FDirectionStyle, style); }
    TParamAnimationType SpeedStyle() const { return FSpeedStyle; }
    void SetSpeedStyle(TParamAnimationType style) { Change(FSpeedStyle, style); }
    const QString &TextValue() const { return FTextValue; }
    void SetTextValue(const QString &text) { Change(FTextValue, text); }
    TAnimationDirectionValue DirectionValue() const { return FDirectionValue; }
    void SetDirectionValue(TAnimationDirectionValue direction) { Change(FDirectionValue, direction); }
    // In units of 100 ms.
    int SpeedValue() const { return FSpeedValue; }
    // Stores the number as given, without a range check.
    void SetSpeedValue(int speed) { Change(FSpeedValue, speed); }
    const QString &TextVariable() const { return FTextVariable; }
    void SetTextVariable(const QString &name) { Change(FTextVariable, name); }
    const QString &EnableVariable() const { return FEnableVariable; }
    void SetEnableVariable(const QString &name) { Change(FEnableVariable, name); }
    const QString &StatusVariable() const { return FStatusVariable; }
    void SetStatusVariable(const QString &name) { Change(FStatusVariable, name); }
    const QString &DirectionVariable() const { return FDirectionVariable; }
    void SetDirectionVariable(const QString &name) { Change(FDirectionVariable, name); }
    const QString &SpeedVariable() const { return FSpeedVariable; }
    void SetSpeedVariable(const QString &name) { Change(FSpeedVariable, name); }

protected:
    // The constant is shown even when the style selects the variable, and it may be longer than
    // the field's width.
    QString Preview() override { return FTextValue; }
    void WriteOwn(TXmlWriter &writer) const override;
    void ReadOwn(const TXmlRecord &record) override;

private:
    TParamAnimationType FTextStyle = patConstant;
    TParamAnimationType FDirectionStyle = patConstant;
    TParamAnimationType FSpeedStyle = patConstant;
    // Starts as the translated "ScrollText", set by the constructor.
    QString FTextValue;
    TAnimationDirectionValue FDirectionValue = advRightToLeft;
    // Two units, that is 200 ms.
    int FSpeedValue = 2;
    // The five variable names start empty; ReplaceVariable has to list each of them.
    QString FTextVariable;
    QString FEnableVariable;
    QString FStatusVariable;
    QString FDirectionVariable;
    QString FSpeedVariable;
};
