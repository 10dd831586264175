/*
 * Applies the rules for names, type texts and attributes typed into a variable grid. Names are
 * filtered and checked for underscores, type texts are parsed and matched against the loaded
 * types, and attributes are limited to what the line may have. Two functions also write to their
 * arguments: an accepted type text is put in upper case, and an attribute that is not offered is
 * replaced.
 */
#include "model/iec/DeclarationEditing.h"

#include "model/iec/IECDataTypes.h"
#include "model/iec/Identifier.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

QString NameEditorKeys(const QString &typed)
{
    QString kept;
    for (const QChar c : typed) {
        if (c == QLatin1Char(' '))
            kept += QLatin1Char('_');
        else if (!IsRefusedIdentifierChar(c))
            kept += c;
    }
    return kept;
}

bool HasBadUnderscores(const QString &name)
{
    return name.endsWith(QLatin1Char('_')) || name.contains(QLatin1String("__"));
}

bool CheckNameUnderscores(const QString &name)
{
    if (!HasBadUnderscores(name))
        return true;
    Dialogs().ShowMessage(_("Variable name can't finish\r\nwith '_', neither can have multiple '_'."));
    return false;
}

bool ContainsTypeName(const std::vector<TIECDataType *> &types, const QString &name)
{
    for (const TIECDataType *type : types)
        if (type && type->Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool ValidateDeclarationText(QString &text, const std::vector<TIECDataType *> &applicationTypes)
{
    TDataTypeText info;
    // Parses an upper-case copy, so a refused text keeps the user's own spelling.
    if (!IECDataTypes().Parse(text.toUpper(), info))
        return false;
    const TIECDataTypes &loaded = IECDataTypes();
    for (int i = 0; i < loaded.Count(); ++i) {
        const TIECDataType *type = loaded.GetItem(i);
        if (type->Name.compare(info.dataTypeName, Qt::CaseInsensitive) != 0)
            continue;
        // Goes on rather than refusing, since a later type of the same name may still qualify.
        if (type->Kind == dtkUserDefined && !ContainsTypeName(applicationTypes, type->Name))
            continue;
        text = text.toUpper();
        return true;
    }
    return false;
}

TAttributeChoices AttributeChoices(bool withoutRetain, bool composite, bool declaredBool, TIECAttribute &attribute)
{
    TAttributeChoices choices;
    if (!withoutRetain)
        choices.Items << _("RETAIN");
    choices.Items << _("NON RETAIN");
    if (!composite)
        choices.Items << _("CONSTANT");
    choices.Selected = int(choices.Items.indexOf(AttributeToText(attribute)));
    // A CONSTANT attribute on a composite line finds no item and gives -1. It then becomes RETAIN,
    // or NON RETAIN where RETAIN is not offered or the line is a declared BOOL. The caller's
    // attribute changes with it, so the stored value and the selected item agree.
    if (attribute == atbNone || choices.Selected < 0) {
        attribute = withoutRetain || declaredBool ? atbNonRetain : atbRetain;
        choices.Selected = int(choices.Items.indexOf(AttributeToText(attribute)));
    }
    return choices;
}
