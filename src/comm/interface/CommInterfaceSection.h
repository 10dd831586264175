#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TCommInterface;
class TIniFile;

// The connection of the windows that reach a controller without a project
// (upload, controller tools): section `comminterface` of config.ini. Type 0
// is a serial port (`commport` an index into `serialPortNames`), any other
// a TCP connection (port 9001 unless set).
std::unique_ptr<TCommInterface> ReadCommInterfaceSection(const TIniFile &ini, const QStringList &serialPortNames);

// How the windows show such a connection: "Serial  COM1,57600,8,None,1" or
// "TCP/IP  192.168.1.10:9001".
QString CommInterfaceSectionText(const TCommInterface &settings);
