#pragma once

#include <QString>

class THMIWidget;

// The local help addresses of the panel editor: "file://", the program
// folder and the page.
namespace PanelHelp {

// The panel's page for no field, else the page of the field's kind.
QString Address(const QString &programFolder, const THMIWidget *widget);
// The page of a field kind by its class name; the fields' folder for a
// name that is no kind.
QString KindAddress(const QString &programFolder, const QString &className);

} // namespace PanelHelp
