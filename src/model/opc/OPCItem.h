#pragma once

#include <QString>

class TOPCGroup;

// One variable offered to the OPC server, named as a global variable of the
// controller; inside a group or at the top of the configuration.
class TOPCItem {
public:
    explicit TOPCItem(TOPCGroup *parent = nullptr, QString variable = {});

    // The variable a new item names until the user picks one.
    static QString NewItemVariable() { return QStringLiteral("Variable Name"); }

    const QString &Variable() const { return FVariable; }
    void SetVariable(const QString &variable) { FVariable = variable; }
    TOPCGroup *Parent() const { return FParent; }

    // The OPC tag name: the names of the enclosing groups from the outermost,
    // each followed by ".", then the variable name.
    QString GetPath() const;

private:
    QString FVariable;
    TOPCGroup *FParent = nullptr;
};
