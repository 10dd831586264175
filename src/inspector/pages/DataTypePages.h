#pragma once

class TIECDataType;
class TIECDataTypeMember;
class TPropertyEdit;
class TPropertyPage;

// A structure's name.
void BuildStructProperties(TIECDataType &type, TPropertyPage &page);
void SaveStructProperties(TIECDataType &type, TPropertyEdit &edit);

// A structure member's name and elementary type; read-only while the
// current controller programs online.
void BuildDataTypeMemberProperties(TIECDataTypeMember &member, TPropertyPage &page);
void SaveDataTypeMemberProperties(TIECDataTypeMember &member, TPropertyEdit &edit);

// Every POU of every controller and every user area take the type's new
// shape; the global-variables window redraws.
void RefreshVariablesOfType(const TIECDataType &type);
