#pragma once

#include <QString>

// Where a new TCP connection looks for its controller.
inline constexpr const char *DefaultControllerAddress = "192.168.1.10";

// The connection settings of a TCP port, as a controller stores them.
class TTcpSettings {
public:
    QString HostIP = QString::fromLatin1(DefaultControllerAddress);
    int ConnectionTimeout = 5000; // milliseconds
    int Timeout = 1500;           // milliseconds

    int HostPort() const { return FHostPort; }
    // Only 1 to 65535 are port numbers; any other value is ignored.
    void SetHostPort(int port)
    {
        if (port >= 1 && port <= 65535)
            FHostPort = port;
    }

private:
    int FHostPort = 9002;
};
