#pragma once

#include <QString>

class TPOU;

// Told when a POU's name changes: the owner of an index of POUs by name
// keeps it current.
class IPouNameObserver {
public:
    virtual ~IPouNameObserver() = default;
    virtual void PouRenamed(TPOU *pou, const QString &oldName) = 0;
};
