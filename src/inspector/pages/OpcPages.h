#pragma once

class TOPC;
class TOPCGroup;
class TOPCItem;
class TPropertyEdit;
class TPropertyPage;

// Where the OPC tag file goes.
void BuildOPCProperties(TOPC &opc, TPropertyPage &page);
void SaveOPCProperties(TOPC &opc, TPropertyEdit &edit);

// An OPC group's name and refresh rate.
void BuildOPCGroupProperties(TOPCGroup &group, TPropertyPage &page);
void SaveOPCGroupProperties(TOPCGroup &group, TPropertyEdit &edit);

// The variable an OPC item names.
void BuildOPCItemProperties(TOPCItem &item, TPropertyPage &page);
void SaveOPCItemProperties(TOPCItem &item, TPropertyEdit &edit);
