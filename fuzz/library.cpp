// A function or data-type library file read into a controller that has a
// function block of its own: the POU import asking for a function block
// (questions answered No), then the data-type import. Any input must end in
// an import, a refusal or a K7Exception.
#include "model/archive/Archive.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/exchange/ImportLib.h"
#include "support/FuzzContext.h"

namespace {

template <class Import> void ReadLibrary(const QByteArray &bytes, Import import)
{
    TArchive archive;
    try {
        archive.OpenArchiveFromBytes(bytes);
        import(archive);
    } catch (const K7Exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    K7Fuzz::TContext &context = K7Fuzz::TContext::Get();
    context.Reset();
    {
        std::unique_ptr<TProject> project = context.NewSmallProject(true);
        TController *controller = project->Controllers()[0];
        const QByteArray bytes = K7Fuzz::Bytes(data, size);
        ReadLibrary(bytes, [&](TArchive &archive) { TImportLib(controller, kinFunctionBlock).ImportPou(archive); });
        ReadLibrary(bytes, [&](TArchive &archive) { TImportLib(controller).ImportDataType(archive); });
    }
    context.Reset();
    return 0;
}
