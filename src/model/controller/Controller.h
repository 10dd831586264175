#pragma once

#include <QString>

// A controller of the project with everything it owns.
// (Grows with the model; only what other parts already need is here.)
class TController {
public:
    TController() = default;
    virtual ~TController() = default;

    const QString &Name() const { return FName; }
    void SetName(const QString &name) { FName = name; }

protected:
    QString FName;
};
