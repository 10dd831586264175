/*
 * Answers an I/O group's property lookups from its name=value metadata lines.
 */
#include "hardware/catalog/IO.h"

#include "hardware/catalog/Metadata.h"

QString TIO::GetProperty(const QString &key, const QString &defaultValue) const
{
    return MetadataValue(Metadata, key, defaultValue);
}
