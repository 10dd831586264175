/*
 * Builds the local address of the help page for a field, or of the panel's own page when there is
 * no field. Address takes the class name from the widget and leaves the choice of page to
 * KindAddress, which looks it up in one table.
 */
#include "hardware/panel/PanelHelp.h"

#include "hardware/panel/HMIWidget.h"
#include "hardware/panel/HMIWidgetAnimation.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetOnOff.h"
#include "hardware/panel/HMIWidgetSelector.h"
#include "hardware/panel/HMIWidgetStrings.h"
#include "hardware/panel/HMIWidgetText.h"

#include <array>
#include <utility>

namespace PanelHelp {

namespace {

// Both paths start with a slash, so the program folder is expected without one at its end.
const char *const PanelPage = "/help/pt/k7_help/k7_help.htm#ihm/config_hardware.htm";
const char *const FieldsFolder = "/help/pt/k7_help/ihm/Programa__o_de_Telas";

// The array size is written out, so a new kind needs a row and a higher count. The keys are the
// classes' own ClassName constants.
const std::array<std::pair<const char *, const char *>, 6> KindPages{{
    {THMIWidgetText::ClassName, "/Campo_Field.htm"},
    {THMIWidgetBargraph::ClassName, "/Campo_Bargraph.htm"},
    {THMIWidgetSelector::ClassName, "/Campo_Seletora.htm"},
    {THMIWidgetStrings::ClassName, "/Campo_Strings.htm"},
    {THMIWidgetOnOff::ClassName, "/Campo_Liga_Desliga.htm"},
    {THMIWidgetAnimation::ClassName, "/Campo_Animation.htm"},
}};

} // namespace

QString KindAddress(const QString &programFolder, const QString &className)
{
    QString address = QStringLiteral("file://") + programFolder + QLatin1String(FieldsFolder);
    // The name must match exactly, case included.
    for (const auto &[kind, page] : KindPages)
        if (className == QLatin1String(kind))
            return address + QLatin1String(page);
    return address;
}

QString Address(const QString &programFolder, const THMIWidget *widget)
{
    if (!widget)
        return QStringLiteral("file://") + programFolder + QLatin1String(PanelPage);
    return KindAddress(programFolder, widget->ClassToString());
}

} // namespace PanelHelp
