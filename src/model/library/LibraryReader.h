#pragma once

#include "model/library/AvailableBlock.h"

#include <QString>
#include <functional>
#include <memory>
#include <typeindex>

class TLibrary;
class TIECDataTypes;
class TFunctionGroups;
class TAvailableBlocks;
class TXmlStreamParser;
class TXmlRecord;
struct TGroupRecords;
struct TTypeRecords;
struct TInterfaceRecord;
struct TVariantRecord;
class TInterfaceParameters;

// Reads the documents of one library folder into the loaded collections.
class TLibraryReader {
public:
    TLibraryReader(TIECDataTypes &dataTypes, TFunctionGroups &groups, TAvailableBlocks &blocks);

    // Groups, data types, then the blocks of `functions` and
    // `functionblocks`. A document that does not parse raises K7Exception.
    void Load(const TLibrary &library);
    // Reads the documents Load reads of the library folder, loading nothing.
    static void ReadDocuments(const QString &libraryPath);

    // What `read` makes of the library document at the path (without
    // extension), called with the parser on its root element; null when
    // there is no document. A document that does not parse raises
    // K7Exception, and what was read of it is dropped. Each reader returns
    // a record type of its own.
    template <typename TRecord>
    static std::shared_ptr<const TRecord> ReadDocument(const QString &path, TRecord (*read)(TXmlStreamParser &))
    {
        return std::static_pointer_cast<const TRecord>(
            ReadAnyDocument(path, typeid(TRecord), [read](TXmlStreamParser &parser) -> TAnyRecord {
                return std::make_shared<const TRecord>(read(parser));
            }));
    }
    // On: every document is read once for the rest of the process (its
    // record kept for each reader), for a process that loads the same
    // libraries again and again (each opening frees them) and whose
    // library folders do not change.
    static void KeepDocuments(bool keep);
    // The documents the given reads ask for are read on a thread of their
    // own from now on, for a load soon to come: the reads of this process
    // wait for that thread, and each document it read serves the first read
    // of it once (later ones read the file again). A document it could not
    // read is read again by the load, which reports it.
    static void StartReadAhead(const std::function<void()> &reads);
    // Waits for the read-ahead and drops what it read and nobody used.
    static void EndReadAhead();

    // While one lives, each document this thread reads is read once for
    // each reader: a later read of it is given the record of the first (or
    // its absence), for an operation that reads the same document through
    // several objects in turn (a new controller's family spec). Scopes
    // nest; the outermost one drops the records when it ends.
    class TSharedReads {
    public:
        TSharedReads();
        ~TSharedReads();
        TSharedReads(const TSharedReads &) = delete;
        TSharedReads &operator=(const TSharedReads &) = delete;
    };

private:
    using TAnyRecord = std::shared_ptr<const void>;
    static TAnyRecord ReadAnyDocument(const QString &path, std::type_index kind,
                                      const std::function<TAnyRecord(TXmlStreamParser &)> &read);

    void LoadGroups(const TGroupRecords &records);
    void LoadDataTypes(const TTypeRecords &records, const QString &libraryName);
    void LoadBlocksOf(const QString &folder, TBlockKind kind, const TLibrary &library);
    void LoadBlock(const TInterfaceRecord &record, TBlockKind kind, const TLibrary &library);
    void LoadParameters(const TInterfaceRecord &record, TAvailableBlock &block);
    void LoadVariant(const TVariantRecord &variant, TInterfaceParameters &params);

    TIECDataTypes &FDataTypes;
    TFunctionGroups &FGroups;
    TAvailableBlocks &FBlocks;
};
