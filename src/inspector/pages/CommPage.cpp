/*
 * Builds the property page of a communication port and writes accepted edits into the device's
 * metadata. BuildCommProperties picks the items by the port's class and gives the editable ones a
 * key that starts with the port's name, and in some cases a tag. SaveCommProperties comes back
 * with the edited item: the tag selects the check to run, the key names the metadata line to
 * write. Settings of one protocol share their key up to the last dot, and the combination checks
 * use that prefix to read the stored settings that go with the edited one.
 */
#include "inspector/pages/CommPage.h"

#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/Comm.h"
#include "hardware/catalog/Metadata.h"
#include "hardware/devices/Devices.h"
#include "inspector/grid/PropertyEdit.h"
#include "inspector/grid/ValueLists.h"
#include "inspector/pages/DevicePage.h"
#include "model/services/CurrentController.h"
#include "model/services/StoredTexts.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

namespace {

const QString None = QStringLiteral("None");

// What the items of one port page read.
struct TPortContext {
    TDevice &Device;
    const TComm &Port;
    TController *Controller;
    bool ReadOnly;

    // For a port named P, the setting "baud" gets the key "P.baud", which keeps the ports of one
    // device apart in its metadata.
    QString Key(const QString &setting) const { return Port.Name + QLatin1Char('.') + setting; }
};

// A stored parity in the language of the page.
QString ParityText(const QString &stored)
{
    // Only the three known parities are translated; a text outside them is shown exactly as
    // stored, not in its normalized form.
    const QString english = NormalizeParityText(stored);
    if (english == None || english == QLatin1String("Even") || english == QLatin1String("Odd"))
        return _(english);
    return stored;
}

TPropertyItem &Setting(TPropertyCategory &category, const TPortContext &c, const QString &caption, const QString &key,
                       const char *tag, const QString &byDefault, const QStringList &lines)
{
    // The default of a parity is passed in already translated, so it takes the same way through
    // ParityText as a stored value.
    QString value = c.Device.GetProperty(key, byDefault);
    if (qstrcmp(tag, "parity") == 0)
        value = ParityText(value);
    return category.Add(TPropertyItemKind::List, caption, value, key).SetTag(QLatin1String(tag)).SetLines(lines);
}

// One protocol of a CPU port: LNK05, Modbus or Print.
void ProtocolCategory(TPropertyPage &page, const TPortContext &c, const char *caption, const char *word)
{
    TPropertyCategory &category = page.Add(QLatin1String(caption));
    // With port P and word "modbus" the prefix is "P.modbus.", so each protocol on the port keeps
    // its own line settings. The closing dot is what GetCommPropertyPrefix later cuts back to.
    const QString prefix = c.Key(QLatin1String(word)) + QLatin1Char('.');
    const bool print = qstrcmp(word, "print") == 0;
    Setting(category, c, _("Baud Rate"), prefix + QStringLiteral("baud"), "", QStringLiteral("57600"), FillBaudRates());
    Setting(category, c, _("Parity"), prefix + QStringLiteral("Parity"), "parity", _("None"), FillParities());
    // Data bits are a choice for printing only. For the other two protocols the item shows a fixed
    // 8 that is not read from the metadata.
    if (print)
        Setting(category, c, _("Data Bits"), prefix + QStringLiteral("databits"), "databits", QStringLiteral("8"),
                FillDataBits());
    else
        category.Add(TPropertyItemKind::Text, _("Data Bits"), QStringLiteral("8"), prefix + QStringLiteral("databits"))
            .SetTag(QStringLiteral("databits"))
            .SetReadOnly();
    Setting(category, c, _("Stop Bits"), prefix + QStringLiteral("stopbits"), "stopbits", QStringLiteral("1"),
            FillStopBits());
    // Printing has no net id; the other two differ in the list of ids they offer.
    if (!print)
        Setting(category, c, _("Net Id."), prefix + QStringLiteral("netid"), "", QStringLiteral("1"),
                qstrcmp(word, "modbus") == 0 ? FillModbusNetIds(false) : FillLnk05NetIds(false));
}

// Whether the controller's access path runs this port as a master.
bool MasterFrameset(const TPortContext &c)
{
    // Without a controller, an access path or a frameset for this port, the port does not count as
    // a master.
    if (!c.Controller || !c.Controller->AccessPath())
        return false;
    const TFramesetContainer *frameset = c.Controller->AccessPath()->Find(c.Device.Id, c.Port.Name);
    return frameset && frameset->ActivityCommMode == acmMaster;
}

void ModulePort(TPropertyCategory &general, const TPortContext &c)
{
    const int buildConfig = c.Controller ? c.Controller->BuildConfig : 1;
    Setting(general, c, _("Baud Rate"), c.Key(QStringLiteral("baud")), "", QStringLiteral("57600"),
            FillDeviceBaudRates(buildConfig))
        .SetReadOnly(c.ReadOnly);
    // The net id is also locked while the port runs as a master, even when the controller is not
    // programming online.
    Setting(general, c, _("Net Id"), c.Key(QStringLiteral("netId")), "", QStringLiteral("1"), FillLnk05NetIds(false))
        .SetReadOnly(c.ReadOnly || MasterFrameset(c));
    // Unless the catalog sets full_config to "true", the page ends here with the baud rate and net
    // id alone.
    if (c.Port.GetProperty(QStringLiteral("full_config"), QStringLiteral("false")) != QLatin1String("true"))
        return;
    Setting(general, c, _("Parity"), c.Key(QStringLiteral("parity")), "parity", _("None"), FillParities())
        .SetReadOnly(c.ReadOnly);
    Setting(general, c, _("Stop Bits"), c.Key(QStringLiteral("stopbits")), "stopbits", _("1"), FillStopBits())
        .SetReadOnly(c.ReadOnly);
    // Shown for information: the data bits of a module port stay read-only whatever the
    // controller's state.
    Setting(general, c, _("Data Bits"), c.Key(QStringLiteral("databits")), "databits", _("8"), FillDataBits())
        .SetReadOnly();
}

void PortType(TPropertyCategory &general, const TPortContext &c)
{
    // The type can be chosen only where the catalog allows it. Otherwise the port's description
    // appears without a key, so there is nothing to store.
    if (c.Port.GetProperty(QStringLiteral("user_selected_type"), QStringLiteral("false")) == QLatin1String("true"))
        Setting(general, c, _("Port Type"), c.Key(QStringLiteral("portType")), "portType", QStringLiteral("RS232"),
                {QStringLiteral("RS232"), QStringLiteral("RS485")});
    else
        general.Add(TPropertyItemKind::Text, _("Port type"), c.Port.Description()).SetReadOnly();
}

bool IsNone(const QString &parity)
{
    // Normalizes first because the text may come from the metadata, from a translated default or
    // from the grid.
    return NormalizeParityText(parity) == None;
}

// A setting of the same protocol as the edited key.
QString Sibling(const TDevice &device, const QString &prefix, const char *setting, const QString &byDefault)
{
    return device.GetProperty(prefix + QLatin1String(setting), byDefault);
}

int SiblingNumber(const TDevice &device, const QString &prefix, const char *setting, int byDefault)
{
    return device.GetPropertyInteger(prefix + QLatin1String(setting), byDefault);
}

// Parity with two stop bits: refused on the protocols, and on a printer
// line with eight data bits. True when refused.
bool RefuseParityWithTwoStopBits(const TDevice &device, const QString &prefix, TPropertyEdit &edit)
{
    // The protocol is recognised by its word inside the prefix. "P.lnk05." is refused whatever the
    // data bits, while "P.print." and a module port's plain "P." go on to the data bits test.
    if (prefix.contains(QLatin1String("lnk05")) || prefix.contains(QLatin1String("modbus"))) {
        edit.Refuse(_("It's not possible to use 2 stopbits and 1 parity bit."));
        return true;
    }
    // Data bits that were never stored count as 8 and are refused; with 7 stored the combination
    // passes.
    if (SiblingNumber(device, prefix, "databits", 8) == 8) {
        edit.Refuse(_("It's not possible to use 8 databits, 2 stopbits and 1 parity bit."));
        return true;
    }
    return false;
}

// The combination checks; true when the edit was refused.
bool RefuseCombination(const TDevice &device, TPropertyEdit &edit)
{
    // The new value is taken from the edit and the others from the metadata, since the edit has
    // not been written yet. With parity Even and 8 data bits stored for printing, changing the
    // stop bits to 2 is refused; storing 7 data bits first lets the same change through.
    const QString &tag = edit.Item().Tag();
    const QString prefix = GetCommPropertyPrefix(edit.Item().Key());
    const QString parity = Sibling(device, prefix, "parity", _("None"));
    if (tag == QLatin1String("stopbits")) {
        // The helper comes last in the chain because it also posts the refusal; it may run only
        // once both two stop bits and a parity are certain.
        return TextToIntDef(edit.Text(), 1) == 2 && !IsNone(parity) &&
               RefuseParityWithTwoStopBits(device, prefix, edit);
    }
    if (tag == QLatin1String("databits")) {
        // Only a change to 8 data bits can complete the forbidden combination, and only if two
        // stop bits and a parity are already stored.
        if (TextToIntDef(edit.Text(), 8) != 8 || SiblingNumber(device, prefix, "stopbits", 1) != 2 || IsNone(parity))
            return false;
        edit.Refuse(_("It's not possible to use 8 databits, 2 stopbits and 1 parity bit."));
        return true;
    }
    if (tag == QLatin1String("parity")) {
        return !IsNone(edit.Text()) && SiblingNumber(device, prefix, "stopbits", 1) == 2 &&
               RefuseParityWithTwoStopBits(device, prefix, edit);
    }
    return false;
}

} // namespace

QString GetCommPropertyPrefix(const QString &key)
{
    // "P.print.baud" gives "P.print."; keeping the dot lets Sibling append a setting's name
    // directly.
    const int dot = key.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : key.left(dot + 1);
}

void BuildCommProperties(TDevice &device, const TComm &port, TPropertyPage &page)
{
    TController *controller = ControllerOfDevices(device.Collection());
    // A device without a controller counts as not programming online, so its settings stay
    // editable.
    const TPortContext c{device, port, controller, controller && controller->IsProgrammingOnline()};
    TPropertyCategory &general = page.Add(_("General"));
    PortType(general, c);
    // Classes 1 and 2 get one category per protocol, classes 4 to 6 put their line settings under
    // General, and class 8 has just a net id, 127 by default. Other classes show the port type
    // alone.
    switch (port.CommClass) {
    case 1:
    case 2:
        ProtocolCategory(page, c, "LNK05", "lnk05");
        ProtocolCategory(page, c, "Modbus", "modbus");
        ProtocolCategory(page, c, "Print", "print");
        break;
    case 4:
    case 5:
    case 6:
        ModulePort(general, c);
        break;
    case 8:
        Setting(general, c, _("Net Id"), c.Key(QStringLiteral("netId")), "", QStringLiteral("127"), FillNodeIds())
            .SetReadOnly(c.ReadOnly);
        break;
    default:
        break;
    }
}

void SaveCommProperties(TDevice &device, const TComm &, TPropertyEdit &edit)
{
    // Even a refused edit leaves the project unsaved.
    device.SetModified(true);
    const QString &tag = edit.Item().Tag();
    // The port type is limited to the two texts the list offers; anything else is dropped without
    // a message.
    if (tag == QLatin1String("portType") && edit.Text() != QLatin1String("RS232") &&
        edit.Text() != QLatin1String("RS485"))
        return edit.RefuseSilently();
    // The check has to precede the write, because it compares the edit with what is still stored
    // and a refused value must not reach the metadata.
    if (RefuseCombination(device, edit))
        return;
    SetMetadataValue(device.Metadata, edit.Item().Key(), edit.Text());
}
