#pragma once

// The line settings of a serial port, as a controller stores them.
enum TBaudRate { br1200, br2400, br4800, br9600, br19200, br28800, br38400, br57600 };
enum TParity { paNone, paEven, paOdd };
enum TStopBits { sbOne, sbTwo };
enum TDataBits { dbSeven, dbEight };

class TSerialSettings {
public:
    int Port = 1; // COM port number
    TBaudRate BaudRate = br57600;
    TParity Parity = paNone;
    TStopBits StopBits = sbOne;
    TDataBits DataBits = dbEight;
    int Timeout = 1000; // milliseconds
};
