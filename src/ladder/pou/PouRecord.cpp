/*
 * Reads a POU document into a record by matching its elements against two lists of names, one for
 * the document's own fields and one for the references nested in `variables`. The reader is
 * registered under "pou" while static objects are initialised, before main runs.
 */
#include "ladder/pou/PouRecord.h"

namespace {

constexpr QLatin1StringView PouFields[] = {
    QLatin1StringView("name"),     QLatin1StringView("kind"), QLatin1StringView("owner"),
    QLatin1StringView("language"), QLatin1StringView("guid"), QLatin1StringView("code_reference"),
};

constexpr QLatin1StringView ReferenceFields[] = {
    QLatin1StringView("local_variables_reference"),
    QLatin1StringView("external_variables_reference"),
    QLatin1StringView("fb_variables_reference"),
    QLatin1StringView("parameters_reference"),
};

// Registered where POU documents are read.
[[maybe_unused]] const bool Registered = RegisterRecordReader(QLatin1StringView("pou"), ReadPouRecord);

} // namespace

std::unique_ptr<TDocumentRecord> ReadPouRecord(TXmlStreamParser &parser)
{
    auto record = std::make_unique<TPouRecord>();
    bool referencesRead = false;
    record->Fields.Read(parser, PouFields, [&](QStringView name) {
        // The flag is set before the nested read, so a later `variables` is passed over and can't
        // overwrite the references already taken.
        if (referencesRead || name != u"variables")
            return;
        referencesRead = true;
        record->References.Read(parser, ReferenceFields);
    });
    return record;
}
