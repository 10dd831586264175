#pragma once

#include <QString>
#include <QStringList>

// The rules of the PDO parameter dialog: which edits a transmission type
// enables, how a left edit is corrected and what OK refuses.
namespace PdoConfigRules {

// The transmission types in the order a PDO stores their position.
QStringList TransmissionTypes();

struct TEnabling {
    bool InhibitTime = false;
    bool NumberOfSyncs = false;
    bool EventTime = false;
};
// Direction 0 is a receive PDO, 1 a transmit PDO.
TEnabling Enabling(int position, int direction);

// The text an edit keeps when it is left: syncs within 1..240 (a text
// that is not a number counts as below), times within 0..65535.
QString CorrectSyncs(const QString &text);
QString CorrectTime(const QString &text);

// The first refusal of OK over all three edits, enabled or not; empty when
// they pass. The messages stay untranslated.
QString Check(const QString &inhibitTime, const QString &numberOfSyncs, const QString &eventTime);

} // namespace PdoConfigRules
