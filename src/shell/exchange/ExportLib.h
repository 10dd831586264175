#pragma once

#include <QString>
#include <vector>

class TArchive;
class TIECDataType;
class TPOU;

// Writes a function or function block with the user data types it uses
// (.kfl), or one user data type (.kdl), as a library file: a ZIP archive of
// the objects' own documents under the default archive password. The
// objects' save state in their project is left as it was.
class TExportLib {
public:
    explicit TExportLib(TPOU *pou);
    explicit TExportLib(TIECDataType *dataType);

    // The whole export: checks, file choice, overwrite question, the file
    // and the outcome shown.
    void executePou();
    void executeDataType();

    // The file alone, without questions; false when there is nothing to
    // write. An existing file is replaced only once the new one is whole.
    void WritePou(const QString &fileName);
    void WriteDataType(const QString &fileName);

private:
    bool ChooseFile(const QString &filter, const QString &defaultExt, const QString &name, QString &fileName) const;
    void WriteDataTypeEntry(TArchive &archive, TIECDataType &type) const;

    TPOU *fpou = nullptr;
    TIECDataType *fDataType = nullptr;
    std::vector<TIECDataType *> fdtList;
};
