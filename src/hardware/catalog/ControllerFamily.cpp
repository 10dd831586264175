/*
 * Holds the catalog's controller families and looks them up by code or name with a linear search.
 * Add returns an empty family for the caller to fill in; the list owns it, so the pointer lasts
 * until Clear.
 */
#include "hardware/catalog/ControllerFamily.h"

#include "hardware/catalog/Metadata.h"

QString TControllerFamily::GetProperty(const QString &key, const QString &defaultValue) const
{
    return MetadataValue(Metadata, key, defaultValue);
}

TControllerFamily *TControllerFamilies::Add()
{
    FItems.push_back(std::make_unique<TControllerFamily>());
    return FItems.back().get();
}

TControllerFamily *TControllerFamilies::Find(int code) const
{
    for (const auto &f : FItems)
        if (f->Code == code)
            return f.get();
    return nullptr;
}

TControllerFamily *TControllerFamilies::Find(const QString &name) const
{
    for (const auto &f : FItems)
        if (f->Name == name)
            return f.get();
    return nullptr;
}
