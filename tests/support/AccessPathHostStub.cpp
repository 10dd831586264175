/*
 * Writes a stub port's node id to XML and reads it back, and creates such ports for the access
 * path host.
 */
#include "support/AccessPathHostStub.h"

#include "model/xml/XmlRecord.h"
#include "model/xml/XmlStreamParser.h"
#include "model/xml/XmlWriter.h"

namespace K7Test {

void TNetLocalPortStub::GetAsXmlStream(TXmlWriter &writer) const
{
    writer.Text(u"nodeId", QString::number(NodeId));
}

void TNetLocalPortStub::SetFromXmlStream(TXmlStreamParser &parser)
{
    static constexpr QLatin1StringView names[] = {QLatin1StringView("nodeId")};
    TXmlRecord record;
    record.Read(parser, names);
    NodeId = record.Text(names[0]).toInt();
}

TNetRemote *TNetLocalPortStub::Remote(int index) const
{
    // The pointer serves as an identity and must not be dereferenced. It holds only while Nodes is
    // unchanged, since a list that grows can move its names.
    return reinterpret_cast<TNetRemote *>(const_cast<QString *>(&Nodes.at(index)));
}

std::unique_ptr<INetLocalPort> TAccessPathHostStub::CreateNetLocalCan(TDevice *device, const QString &portName)
{
    auto port = std::make_unique<TNetLocalPortStub>();
    port->FDevice = device;
    port->FPortName = portName;
    return port;
}

} // namespace K7Test
