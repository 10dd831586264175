#pragma once

#include "model/pou/PouKind.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TArchive;
class TController;
class TIECDataType;
class TPOU;

enum TImportOperation { iopPou, iopDataType };

// Reads a function library (.kfl) or a data-type library (.kdl) into a
// controller's application. A POU that replaces one of the project's is
// read and checked whole before the project's is deleted.
class TImportLib {
public:
    // Deletes the project's POU an import replaces.
    using TPouDeleter = std::function<void(TController &controller, TPOU &pou)>;

    TImportLib(TController *controller, TPOUKind desiredKind);
    explicit TImportLib(TController *controller);

    // The whole import: file choice, checks, questions and the outcome
    // shown. The POU or data type created, or nullptr.
    TPOU *executePou();
    TIECDataType *executeDataType();

    // The same from a library archive already open.
    TPOU *ImportPou(TArchive &archive);
    TIECDataType *ImportDataType(TArchive &archive);

    // The data types an import created besides the one a data-type
    // import returns.
    const std::vector<TIECDataType *> &CreatedDataTypes() const { return fdtList; }
    // The project's deletion of a POU; a plain removal from the
    // application without it.
    void SetPouDeleter(TPouDeleter deleter) { FDeletePou = std::move(deleter); }
    // Removes a POU from its application (its references, editor and
    // block go with it).
    static void RemovePou(TController &controller, TPOU &pou);

private:
    bool ChooseFile(QString &fileName) const;
    void scanArchive(TArchive &archive);
    bool PouEntriesReadable(TArchive &archive) const;
    bool MayReplace(TPOU *&replaced);
    // False when a type the library names, and the project lacks, cannot
    // be read; the ones read before it are in fdtList.
    bool CreateDataTypes(TArchive &archive);
    void DropCreatedDataTypes();
    void DropCreatedDataType(TIECDataType *type);
    // False, with the lines in FProblems, when a member of the types names
    // a type neither the library nor the project has.
    bool MemberTypesKnown(const std::vector<TIECDataType *> &types);
    // The refusal's text, followed by what was missing.
    QString Refusal(const QString &text) const;
    // The types the library names and the project lacks, then what needs
    // them (`read`, true when it was read); when either fails, the types
    // created go again.
    bool ReadWithDataTypes(TArchive &archive, const std::function<bool()> &read);
    TIECDataType *ReadDataType(TArchive &archive, const QString &name);
    TPOU *ReadPou(TArchive &archive);
    QString SuccessMessage(const TPOU &pou) const;

    TController *fcontroller;
    TPOUKind fDesiredKind = kinFunction;
    TImportOperation foperationType;
    std::vector<TIECDataType *> fdtList;
    QStringList fdtNameList;
    QStringList FProblems;
    QString FPouName;
    bool FFunctionBlock = false;
    TPouDeleter FDeletePou;
};
