/*
 * Shows a controller's name, family and communication settings, and stores what the user edits
 * there. The build side picks serial or TCP items by the dynamic type of the controller's
 * interface, and the save side makes the same distinction when an item's key comes back. An edit
 * is offered first to the protocol settings, then to the port. Only an edit that was stored and
 * not refused marks the controller modified. Both sides need a controller that has a communication
 * interface.
 */
#include "inspector/pages/ControllerPage.h"

#include "comm/interface/CommSerial.h"
#include "comm/interface/CommTcp.h"
#include "comm/ports/Serial.h"
#include "hardware/catalog/ControllerFamily.h"
#include "inspector/grid/PropertyEdit.h"
#include "inspector/grid/ValueLists.h"
#include "model/iec/Identifier.h"
#include "model/services/InspectorHooks.h"
#include "model/services/ProjectTree.h"
#include "model/services/SerialPorts.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

#include <QRegularExpression>

namespace {

const char *const CommTypes[] = {"Serial", "TCP/IP"};

void BuildSerial(TPropertyCategory &comm, const TSerialSettings &port)
{
    QStringList ports;
    GetSerialPortNames(ports);
    // Port 3 is shown as "COM3"; SaveSerial drops the first three characters to get the number
    // back, so the prefix must stay three characters long.
    comm.Add(TPropertyItemKind::List, _("Port"), QStringLiteral("COM%1").arg(port.Port), QStringLiteral("serialPort"))
        .SetLines(ports);
    // The stored setting serves as the index into the list, here and in the three items below, so
    // the order of each list has to match the stored numbers. An index outside the list shows an
    // empty text.
    comm.Add(TPropertyItemKind::List, _("Baud Rate"), FillBaudRates().value(port.BaudRate), QStringLiteral("baudRate"))
        .SetLines(FillBaudRates());
    comm.Add(TPropertyItemKind::List, _("Parity"), FillParities().value(port.Parity), QStringLiteral("parity"))
        .SetLines(FillParities());
    comm.Add(TPropertyItemKind::List, _("Data bits"), FillDataBits().value(port.DataBits), QStringLiteral("dataBits"))
        .SetLines(FillDataBits());
    comm.Add(TPropertyItemKind::List, _("Stop bits"), FillStopBits().value(port.StopBits), QStringLiteral("stopBits"))
        .SetLines(FillStopBits());
    comm.Add(TPropertyItemKind::Text, _("Timeout(ms)"), QString::number(port.Timeout), QStringLiteral("timeout"));
}

void BuildTcp(TPropertyCategory &comm, const TTcpSettings &port)
{
    comm.Add(TPropertyItemKind::Text, _("IP"), port.HostIP, QStringLiteral("ip"));
    comm.Add(TPropertyItemKind::Text, _("Port"), QString::number(port.HostPort()), QStringLiteral("tcpPort"));
    comm.Add(TPropertyItemKind::Text, _("Timeout(ms)"), QString::number(port.Timeout), QStringLiteral("timeout"));
}

// The serial line's settings; true when the key was one of them.
bool SaveSerial(TSerialSettings &port, TPropertyEdit &edit)
{
    // The key alone decides the result: a matched key returns true whatever the text was. "COM12"
    // becomes port 12, and a port text without a number after its third character becomes 1.
    if (edit.Is("baudRate"))
        port.BaudRate = TSerial::StrToBaudRate(edit.Text());
    else if (edit.Is("parity"))
        port.Parity = TSerial::StrToParity(edit.Text());
    else if (edit.Is("dataBits"))
        port.DataBits = TSerial::StrToDataBits(edit.Text());
    else if (edit.Is("stopBits"))
        port.StopBits = TSerial::StrToStopBits(edit.Text());
    else if (edit.Is("serialPort"))
        port.Port = TextToIntDef(edit.Text().mid(3), 1);
    else
        return false;
    return true;
}

// The time-out of either port: a number that is not positive is refused,
// as the ports would not wait at all; a text that is no number is 1000.
bool SaveTimeout(int &timeout, TPropertyEdit &edit)
{
    // The default applies before the range test, so "abc" is stored as 1000 while "0" and "-5" are
    // refused and leave the old time-out in place.
    const int value = TextToIntDef(edit.Text(), 1000);
    if (value <= 0) {
        edit.Refuse(_("The timeout must be greater than 0 ms"));
        return false;
    }
    timeout = value;
    return true;
}

// Four numbers from 0 to 255 with dots between them, or a host name of
// letters, digits and inner hyphens; a text of digits and dots alone must be
// the four numbers.
bool IsValidHostAddress(const QString &text)
{
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    // Each number matches one of three forms: 250 to 255, 200 to 249, or up to 199. "256" fits
    // none of them, and the count of 3 at the end demands exactly four numbers.
    static const QRegularExpression quad(
        QStringLiteral("^(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])(\\.(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])){3}$"));
    // Each part between dots starts and ends with a letter or digit, so "plc-1.local" passes while
    // "-plc", "plc-" and "a..b" fail.
    static const QRegularExpression host(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    if (numeric.match(text).hasMatch())
        return quad.match(text).hasMatch();
    return host.match(text).hasMatch();
}

bool SaveTcp(TTcpSettings &port, TPropertyEdit &edit)
{
    if (edit.Is("ip")) {
        if (!IsValidHostAddress(edit.Text())) {
            edit.Refuse(_("Valid addresses are four numbers from 0 to 255 separated by dots, or a host name"));
            return false;
        }
        port.HostIP = edit.Text();
    } else if (edit.Is("tcpPort")) {
        // A text that is no number becomes 9001 and is accepted; 0 and 65536 are numbers and are
        // refused.
        const int value = TextToIntDef(edit.Text(), 9001);
        if (value < 1 || value > 65535) {
            edit.Refuse(_("Valid values between 1 and 65535"));
            return false;
        }
        port.SetHostPort(value);
    } else {
        return false;
    }
    return true;
}

// The settings of the interface's port; false when refused or unknown.
bool SavePort(TCommInterface &comm, TPropertyEdit &edit)
{
    // The time-out key is unknown to SaveSerial and SaveTcp, so it falls through to SaveTimeout,
    // which both kinds of port share. A refused address or TCP port also returns false, but its
    // key is not the time-out's, so nothing more happens to it.
    if (auto *serial = dynamic_cast<TCommSerial *>(&comm))
        return SaveSerial(serial->CommPort(), edit) ||
               (edit.Is("timeout") && SaveTimeout(serial->CommPort().Timeout, edit));
    if (auto *tcp = dynamic_cast<TCommTcp *>(&comm))
        return SaveTcp(tcp->CommPort(), edit) || (edit.Is("timeout") && SaveTimeout(tcp->CommPort().Timeout, edit));
    return false;
}

// The protocol's settings and the interface's kind; true when the key was
// one of them (refused or not).
bool SaveProtocol(TController &controller, TPropertyEdit &edit)
{
    TProtocolSettings &protocol = controller.CommInterface()->Protocol();
    if (edit.Is("netId")) {
        // A text that is no number becomes -1, which the range test for 1 to 31 then rejects; the
        // block size below works the same way.
        const int id = TextToIntDef(edit.Text(), -1);
        if (id < 1 || id > 31)
            edit.RefuseSilently();
        else
            controller.SetConfiguredNetId(id);
    } else if (edit.Is("blockSize")) {
        const int size = TextToIntDef(edit.Text(), -1);
        if (size < 8 || size > 192)
            edit.Refuse(_("Valid values between 8 and 192 bytes"));
        else
            protocol.MaxBlockLength = size;
    } else if (edit.Is("commType")) {
        const TCommInterfaceType type = CommInterfaceTypeFromText(edit.Text());
        // Choosing the current type again leaves the interface alone. After a real change the page
        // is built anew, because serial and TCP ports have different items.
        if (type != controller.CommInterface()->GetType()) {
            controller.SetCommInterface(type);
            if (IInspector *inspector = Inspector())
                inspector->RefreshProperties();
        }
    } else {
        return false;
    }
    // Also reached after a refusal: the key was recognised, so the port must not be tried. The
    // caller has to ask the edit itself whether it was accepted.
    return true;
}

} // namespace

void BuildControllerProperties(TController &controller, TPropertyPage &page)
{
    TPropertyCategory &general = page.Add(_("General"));
    general.Add(TPropertyItemKind::Text, _("Name"), controller.Name(), QStringLiteral("name"));
    general
        .Add(TPropertyItemKind::Text, _("CPU Family"), controller.Family() ? controller.Family()->ShowName : QString())
        .SetReadOnly();
    TPropertyCategory &comm = page.Add(_("Comm. Interface"));
    const TCommInterface &interface = *controller.CommInterface();
    comm.Add(TPropertyItemKind::List, _("Net Id."), QString::number(interface.Protocol().NetId),
             QStringLiteral("netId"))
        .SetLines(FillLnk05NetIds(false));
    comm.Add(TPropertyItemKind::List, _("Type"), interface.ToString(), QStringLiteral("commType"))
        .SetLines({QLatin1String(CommTypes[0]), QLatin1String(CommTypes[1])});
    // An interface of neither kind gets no port items, just the net id, type and block size.
    if (const auto *serial = dynamic_cast<const TCommSerial *>(&interface))
        BuildSerial(comm, serial->CommPort());
    else if (const auto *tcp = dynamic_cast<const TCommTcp *>(&interface))
        BuildTcp(comm, tcp->CommPort());
    comm.Add(TPropertyItemKind::Text, _("Block Size"), QString::number(interface.Protocol().MaxBlockLength),
             QStringLiteral("blockSize"));
}

void SaveControllerProperties(TController &controller, TPropertyEdit &edit)
{
    // Even a refused edit counts as a change of the project.
    if (TProject *project = controller.Project())
        project->Modified = true;
    // Renaming goes through the project, and without one the edit is refused. This branch returns
    // before the controller's own modified mark is set.
    if (edit.Is("name")) {
        TProject *project = controller.Project();
        if (!project || !project->RenameController(&controller, edit.Text()))
            edit.RefuseSilently();
        return;
    }
    // The port is tried only for keys that SaveProtocol does not know. A block size of 200 makes
    // stored true although it was refused, which is why Accepted is tested as well.
    const bool stored = SaveProtocol(controller, edit) || SavePort(*controller.CommInterface(), edit);
    if (stored && edit.Accepted())
        controller.SetModified(true);
}
