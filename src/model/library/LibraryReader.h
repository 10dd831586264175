#pragma once

#include "model/library/AvailableBlock.h"

#include <QDomElement>
#include <QString>

class TLibrary;
class TIECDataTypes;
class TFunctionGroups;
class TAvailableBlocks;

// Reads the documents of one library folder into the loaded collections.
class TLibraryReader {
public:
    TLibraryReader(TIECDataTypes &dataTypes, TFunctionGroups &groups, TAvailableBlocks &blocks);

    // Groups, data types, then the blocks of `functions` and
    // `functionblocks`. A document that does not parse raises K7Exception.
    void Load(const TLibrary &library);

    void LoadLibraryGroups(const QDomElement &root);
    void LoadLibraryDataTypes(const QDomElement &root, const QString &libraryName);
    void ReadBlockInterface(const QDomElement &element, TBlockKind kind, const TLibrary &library);

    // The root element of the document at the path (without extension); a
    // null element when there is no document.
    static QDomElement LoadDocument(const QString &path, QDomDocument &document);
    // On: every document is read and parsed once for the rest of the
    // process, for a process that loads the same libraries again and again
    // (each opening frees them) and whose library folders do not change.
    static void KeepDocuments(bool keep);

private:
    void ReadDataType(const QDomElement &element, const QDomElement &root, const QString &libraryName);
    TIECDataType *NestedParent(const QDomElement &element, const QDomElement &root) const;
    void LoadBlocksOf(const QString &folder, TBlockKind kind, const TLibrary &library);
    void ReadParameters(const QDomElement &parameters, TAvailableBlock &block);
    void ReadVariant(const QDomElement &type, TInterfaceParameters &params);

    TIECDataTypes &FDataTypes;
    TFunctionGroups &FGroups;
    TAvailableBlocks &FBlocks;
};
