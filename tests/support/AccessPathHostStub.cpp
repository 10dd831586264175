#include "support/AccessPathHostStub.h"

#include "model/xml/XmlText.h"

namespace K7Test {

void TNetLocalPortStub::GetAsXmlStream(QDomElement &element) const
{
    AppendTextElement(element, QStringLiteral("nodeId"), QString::number(NodeId));
}

void TNetLocalPortStub::SetFromXmlStream(const QDomElement &element)
{
    NodeId = element.firstChildElement(QStringLiteral("nodeId")).text().toInt();
}

TNetRemote *TNetLocalPortStub::Remote(int index) const
{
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
