// A spreadsheet workbook brought into a controller's global variables by
// the import wizard's engine: every worksheet it names, with the delete
// option. Any input must end in an import or a K7Exception.
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/exchange/ImportGlobal.h"
#include "support/FuzzContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    K7Fuzz::TContext &context = K7Fuzz::TContext::Get();
    context.Reset();
    {
        std::unique_ptr<TProject> project = context.NewSmallProject(false);
        const QByteArray workbook = K7Fuzz::Bytes(data, size);
        TImportGlobalData request;
        request.controller = project->Controllers()[0];
        request.deleteOldVariables = true;
        try {
            request.worksheetNames = TImportGlobal::WorksheetNames(workbook);
            TImportGlobal(request).import(workbook);
        } catch (const K7Exception &) {
        }
    }
    context.Reset();
    return 0;
}
