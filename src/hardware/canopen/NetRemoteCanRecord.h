#pragma once

#include "model/xml/XmlRecord.h"
#include "model/xml/XmlStreamParser.h"

#include <array>
#include <vector>

// A "pdo" element: its values and its mappings.
struct TPdoRecord {
    TXmlRecord Fields;
    std::vector<TXmlRecord> Mappings;
};

// A "netRemote" element of the access path, read in one pass and applied
// to a node once it has joined its port.
struct TNetRemoteCanRecord {
    TXmlRecord Fields;
    // Configuration, communication and user SDOs.
    std::array<std::vector<TXmlRecord>, 3> Sdos;
    // "maxSend" and "maxReceive" of the first "pdoCollection".
    TXmlRecord Pdos;
    std::vector<TPdoRecord> SendPdos;
    std::vector<TPdoRecord> ReceivePdos;
};

// Reads the element the parser entered, to its end.
void ReadNetRemoteCanRecord(TXmlStreamParser &parser, TNetRemoteCanRecord &record);
