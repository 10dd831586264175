// The type collection's lookups that know libraries: the collection itself
// sits below the libraries and sees them only as names.
#include "model/iec/IECDataTypes.h"
#include "model/library/Libraries.h"

TIECDataType *TIECDataTypes::Find(const QString &name, const QString &applicationName,
                                  const TLibraries *libraries) const
{
    return Find(name, applicationName, [libraries](const QString &library) {
        return libraries && libraries->Find(library, QString()) != nullptr;
    });
}

TIECDataType *TIECDataTypes::Find(const QString &name, const QString &applicationName,
                                  const std::vector<TLibrary *> &libraries) const
{
    return Find(name, applicationName,
                [&libraries](const QString &library) { return GetLibrary(libraries, library) != nullptr; });
}

TLibrary *TIECDataTypes::GetLibrary(const std::vector<TLibrary *> &libraries, const QString &libraryName)
{
    for (TLibrary *library : libraries)
        if (library && library->Name == libraryName)
            return library;
    return nullptr;
}
