#pragma once

#include "model/iec/IECDataType.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TLibrary;
class TLibraries;

// What a declaration text means: the type, the STRING length and the
// array bounds.
struct TDataTypeText {
    TIECDataType *dataType = nullptr;
    QString dataTypeName;
    int Length = 0;
    int firstIndex = 0;
    int lastIndex = 0;
    TIECVarType varType = ivtSingle;
};

// Answers whether a library of that name is among the loaded libraries
// (the library model provides it).
using TLibraryVisible = std::function<bool(const QString &libraryName)>;

// The data types of the loaded system libraries and of the applications.
// The system-library loader fills and frees it.
class TIECDataTypes {
public:
    TIECDataType *Add(const QString &name, TDataTypeKind kind, const QString &locationName, TScope scope,
                      TIECDataType *parent, const QString &identifier, int size);
    int Count() const { return int(FItems.size()); }
    TIECDataType *GetItem(int index) const { return FItems.at(size_t(index)).get(); }
    int IndexOf(const TIECDataType *type) const;
    void Delete(int index);
    void Clear() { FItems.clear(); }

    TIECDataType *Find(const QString &name) const;
    // The first type of that name visible to the application: its own user
    // types and the types of the libraries the callback accepts.
    TIECDataType *Find(const QString &name, const QString &applicationName, const TLibraryVisible &libraryLoaded) const;
    // The same with the loaded libraries, as a collection or a plain list
    // (defined beside the libraries).
    TIECDataType *Find(const QString &name, const QString &applicationName, const TLibraries *libraries) const;
    TIECDataType *Find(const QString &name, const QString &applicationName,
                       const std::vector<TLibrary *> &libraries) const;
    static TLibrary *GetLibrary(const std::vector<TLibrary *> &libraries, const QString &libraryName);
    void GetAll(QStringList &names) const;
    static bool IsParent(const TIECDataType *parent, const TIECDataType *child);
    TIECDataType *GetDataTypeParent(const TIECDataTypeMember *member) const;
    // The members of the structures that are of that type.
    std::vector<TIECDataTypeMember *> MembersOfType(const TIECDataType *type) const;
    static QString GetDefinitionString(const TIECDataType *type, int length);
    QString NextFreeName() const;

    // The declaration grammar (DeclarationParser.cpp).
    bool Parse(const QString &text, TDataTypeText &info) const;
    bool GetInfo(const QString &text, TDataTypeText &info) const;
    bool Validate(const QString &text) const;

private:
    std::vector<std::unique_ptr<TIECDataType>> FItems;
};

// The one global collection of the run.
TIECDataTypes &IECDataTypes();
