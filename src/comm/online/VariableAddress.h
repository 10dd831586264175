#pragma once

#include "comm/supervision/ForcedTag.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class TController;
class TIECReference;
class TOnlineSession;
class TPOU;

// One entry of the Scope list of the force and set-value dialogs: nullptr
// for "Global Scope".
struct TScopeEntry {
    QString Text;
    TPOU *Pou = nullptr;
};

// One entry of the Instance list: its text and FAT index.
struct TInstanceEntry {
    QString Text;
    int FatIndex = -1;
};

// What the user chose in the dialogs: controller, scope, instance and the
// typed variable name.
struct TVariableQuery {
    TController *Controller = nullptr;
    TPOU *Pou = nullptr; // nullptr: the global scope
    int FatIndex = -1;   // the chosen instance of a function block
    QString InstanceText;
    QString VarName;
};

// Where a variable was found: its reference, its address in the controller's
// RAM for the chosen instance, and the location text the lists show.
struct TVariableAddress {
    TController *Controller = nullptr;
    TPOU *Pou = nullptr;
    int FatIndex = -1;
    TIECReference *Reference = nullptr;
    QString Location;
    quint16 Address = 0xFFFF;
    QString VarName;
};

// "Global Scope", then the programs, functions and function blocks of the
// controller's application, each group in the application's order.
QList<TScopeEntry> MountScopes(const TController &controller);
// The instances of a scope: none for a program, "Scan Instance" for a
// function, "program.instance" for every instance of a function block.
QList<TInstanceEntry> MountInstances(const TController &controller, const TPOU *pou);

// Resolves the variable for the query; false with the message of the
// refusal. A program's variable is read where the last build placed the
// program; the data block the editors inspect is left as it was.
bool GetVariableAddress(const TVariableQuery &query, TVariableAddress &result, QString &message);

// Adds the resolved variable to the forced list of its controller's online
// session with the status; the message of a refusal (not BOOL, a system
// variable, or no session: the controller is offline), empty when added.
QString ForceVariable(TOnlineSession *session, const TVariableAddress &variable, TForceStatus status);
// Encodes the text for the resolved variable and queues it in the values to
// write of its controller's online session; the message of a refusal (a bad
// value, or no session: the controller is offline), empty when queued or
// when the variable is a constant (nothing is written to it).
QString SetVariableValue(TOnlineSession *session, const TVariableAddress &variable, const QString &value);
