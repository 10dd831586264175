/*
 * Shows and stores the name of a structure data type and the name and type of its members. An
 * accepted edit changes the type first and then passes the change on to the project tree and,
 * through the current project, to what depends on the type. Member edits look up their owning
 * structure before anything else, since the name check, the size and the refresh all work on it.
 */
#include "inspector/pages/DataTypePages.h"

#include "inspector/grid/PropertyEdit.h"
#include "inspector/grid/ValueLists.h"
#include "model/app/App.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/Identifier.h"
#include "model/services/CurrentController.h"
#include "model/services/ProjectTree.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"

namespace {

bool ProgrammingOnline()
{
    // Without a current controller nothing counts as online, and the members stay editable.
    const TController *controller = CurrentController();
    return controller && controller->IsProgrammingOnline();
}

void MemberChanged(TIECDataType &structure, TIECDataTypeMember &member)
{
    structure.Modified = true;
    // The label comes from the member's ToString, so it is renewed after a change of type as well
    // as of name.
    if (IProjectTree *tree = ProjectTree())
        tree->RenameNode(&member, member.ToString());
    RefreshVariablesOfType(structure);
}

void SaveMemberName(TIECDataType &structure, TIECDataTypeMember &member, TPropertyEdit &edit)
{
    if (structure.FindMember(edit.Text())) {
        edit.Refuse(_("Name alread exists"));
        return;
    }
    if (!IsValidIdentifier(edit.Text())) {
        edit.Refuse(_("Invalid name"));
        return;
    }
    member.Name = edit.Text();
    MemberChanged(structure, member);
}

void SaveMemberType(TIECDataType &structure, TIECDataTypeMember &member, TPropertyEdit &edit)
{
    TDataTypeText info;
    // One text yields both the type and its length; a text that parses but names no type is
    // refused too.
    if (!IECDataTypes().GetInfo(edit.Text(), info) || !info.dataType) {
        edit.Refuse(_("Invalid data type"));
        return;
    }
    member.DataType = info.dataType;
    member.VarLength = info.Length;
    // The size is worked out after both the type and the length are set, and before MemberChanged
    // refreshes the variables that use the structure.
    structure.RefreshSize();
    MemberChanged(structure, member);
}

} // namespace

void BuildStructProperties(TIECDataType &type, TPropertyPage &page)
{
    page.Add(_("General")).Add(TPropertyItemKind::Text, _("Name"), type.Name, QStringLiteral("name"));
}

void SaveStructProperties(TIECDataType &type, TPropertyEdit &edit)
{
    if (!edit.Is("name"))
        return;
    // Upper case comes before the lookup, so "motor" is checked and stored as "MOTOR".
    edit.SetText(edit.Text().toUpper());
    const TIECDataType *other = IECDataTypes().Find(edit.Text());
    // Finding the type itself is no conflict, so confirming an unchanged name passes.
    if (other && other != &type) {
        edit.Refuse(_("Name alread exists"));
        return;
    }
    if (!IsValidIdentifier(edit.Text())) {
        edit.Refuse(_("Invalid name"));
        return;
    }
    // The name is set before the tree and the project are told, as both are handed this type.
    type.Name = edit.Text();
    if (IProjectTree *tree = ProjectTree())
        tree->RenameNode(&type, type.Name);
    if (TController *controller = CurrentController())
        controller->App()->SetModified(true);
    type.Modified = true;
    if (TProject *project = CurrentProject())
        project->DataTypeRenamed(&type);
}

void BuildDataTypeMemberProperties(TIECDataTypeMember &member, TPropertyPage &page)
{
    // While the controller programs online, both items can be read but not edited.
    const bool online = ProgrammingOnline();
    TPropertyCategory &general = page.Add(_("General"));
    general.Add(TPropertyItemKind::Text, _("Name"), member.Name, QStringLiteral("name")).SetReadOnly(online);
    general
        .Add(TPropertyItemKind::List, _("Data Type"),
             TIECDataTypes::GetDefinitionString(member.DataType, member.VarLength), QStringLiteral("dataType"))
        .SetLines(FillElementaryDataTypes())
        .SetReadOnly(online);
}

void SaveDataTypeMemberProperties(TIECDataTypeMember &member, TPropertyEdit &edit)
{
    TIECDataType *structure = IECDataTypes().GetDataTypeParent(&member);
    // An edit of a member that belongs to no known structure is dropped without a message.
    if (!structure)
        return;
    if (edit.Is("name"))
        SaveMemberName(*structure, member, edit);
    else if (edit.Is("dataType"))
        SaveMemberType(*structure, member, edit);
}

void RefreshVariablesOfType(const TIECDataType &type)
{
    if (TProject *project = CurrentProject())
        project->RefreshVariablesOfType(&type);
}
