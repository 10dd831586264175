#include "model/services/EnumTexts.h"

#include "model/services/TextHelpers.h"
#include "platform/Translate.h"

#include <array>

QChar SlotLetter(int n)
{
    return QChar(QLatin1Char('A').unicode() + n);
}

QString BoolToText(bool value)
{
    return value ? _("true") : _("false");
}

bool TextToBool(const QString &text)
{
    return text.toLower() == QLatin1String("true");
}

QString TriggerTypeToText(int triggerType)
{
    switch (triggerType) {
    case 0:
        return _("Cyclic");
    case 1:
        return _("Time");
    case 2:
        return _("Event");
    default:
        return _("Unknown");
    }
}

QString TaskTypeToText(TTaskType type)
{
    switch (type) {
    case ttPreemptive:
        return _("Preemptive");
    case ttNonPreemptive:
        return _("Non Preemptive");
    default:
        return _("Unknown");
    }
}

TTaskType TextToTaskType(const QString &text)
{
    if (text == _("Preemptive"))
        return ttPreemptive;
    if (text == _("Non Preemptive"))
        return ttNonPreemptive;
    return ttUnknown;
}

QString PouLanguageToText(TPOULanguage language)
{
    switch (language) {
    case lagLadder:
        return _("Ladder");
    case lagBlockDiagram:
        return _("Block Diagram");
    case lagSFC:
        return _("SFC");
    case lagST:
        return _("Structured Text");
    case lagIL:
        return _("Instruction List");
    default:
        return _("Unknown");
    }
}

QString RealDtCommModeToText(TRealDtCommMode mode)
{
    switch (mode) {
    case rdtModcom:
        return _("Motorola");
    case rdtSwappedModcom:
        return _("Swapped Motorola");
    default:
        return _("Intel");
    }
}

TRealDtCommMode TextToRealDtCommMode(const QString &text)
{
    if (text == _("Motorola"))
        return rdtModcom;
    if (text == _("Swapped Motorola"))
        return rdtSwappedModcom;
    return rdtIntel;
}

QString NavigationDirectionToText(TNavigationDirection direction)
{
    return direction == ndDownUp ? _("Down/Up") : _("Up/Down");
}

TNavigationDirection TextToNavigationDirection(const QString &text)
{
    return text == _("Down/Up") ? ndDownUp : ndUpDown;
}

QString HMILanguageToText(int language)
{
    switch (language) {
    case hmilPortuguese:
        return _("Portuguese");
    case hmilEnglish:
        return _("English");
    case hmilSpanish:
        return _("Spanish");
    default:
        return QString();
    }
}

THMILanguage TextToHMILanguage(const QString &text)
{
    if (text == _("English"))
        return hmilEnglish;
    if (text == _("Spanish"))
        return hmilSpanish;
    return hmilPortuguese;
}

QString SecurityLevelToText(int level)
{
    if (level == 1)
        return _("1 - Major Security");
    if (level == 8)
        return _("8 - Minor Security");
    if (level >= 2 && level <= 7)
        return QString::number(level);
    return _("Free Access");
}

int TextToSecurityLevel(const QString &text)
{
    if (text.isEmpty() || !IsDigitChar(text.at(0)))
        return 0;
    return text.at(0).unicode() - '0';
}

QString ParamAnimationTypeToText(TParamAnimationType type)
{
    return type == patVariable ? _("Variable") : _("Constant");
}

TParamAnimationType TextToParamAnimationType(const QString &text)
{
    return text == _("Variable") ? patVariable : patConstant;
}

QString AnimationDirectionToText(TAnimationDirectionValue direction)
{
    return direction == advLeftToRight ? _("Left To Right") : _("Right to Left");
}

TAnimationDirectionValue TextToAnimationDirection(const QString &text)
{
    return text == _("Left To Right") ? advLeftToRight : advRightToLeft;
}

namespace {

// Index + 1 is the code.
constexpr std::array<const char *, 14> ElementaryNames{"BOOL", "INT",   "UINT",          "DINT",   "UDINT",
                                                       "WORD", "DWORD", "REAL",          "STRING", "TIME",
                                                       "TOD",  "DATE",  "DATE_AND_TIME", "BYTE"};

} // namespace

int NameToElementaryType(const QString &name)
{
    for (size_t i = 0; i < ElementaryNames.size(); ++i)
        if (name.compare(QLatin1String(ElementaryNames[i]), Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return edtNone;
}

QString ElementaryTypeToName(int code)
{
    if (code < 1 || code > int(ElementaryNames.size()))
        return QString();
    return QLatin1String(ElementaryNames[size_t(code - 1)]);
}
