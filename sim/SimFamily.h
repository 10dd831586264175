#pragma once

#include <QMap>
#include <QString>
#include <vector>

// One group of the user memory area as the family's specification lays it
// out (groups follow one another from the area's address).
struct TSimUserSet {
    QString Prefix;
    int Length = 0;    // bytes
    int VarLength = 1; // bytes per variable
    QString FirstType; // the group's default data type
};

// What the simulator knows of its family from the program folder it lies
// in (`simulator/<family>/`): the catalog metadata and the user-area groups
// of the family's specification. Outside such a folder all is empty.
class TSimFamily {
public:
    static TSimFamily OfFolder(const QString &simulatorFolder);

    const QString &Name() const { return FName; }
    const QString &ProgramFolder() const { return FProgramFolder; }
    // The catalog metadata value of the key (any case), or the fallback.
    QString Property(const QString &key, const QString &fallback) const;
    const std::vector<TSimUserSet> &UserSets() const { return FUserSets; }
    // Where the I/O devices' images begin: the inputs', then the outputs'.
    quint32 InputsAddress() const;
    quint32 OutputsAddress() const;

private:
    QString FName;
    QString FProgramFolder;
    QMap<QString, QString> FMetadata; // keys in lower case
    std::vector<TSimUserSet> FUserSets;
};
