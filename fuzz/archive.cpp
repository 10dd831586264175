// A project file as the workbench opens it: the ZIP container, the
// password check, "project.xml" and every part document of every
// controller, read from memory so that no input costs file writes. Any
// input must end in an opened project or a K7Exception. A password prompt
// is answered once with the protected seeds' password.
#include "platform/K7Exception.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/FuzzContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    K7Fuzz::TContext &context = K7Fuzz::TContext::Get();
    context.Reset();
    context.AnswerPasswordOnce();
    {
        TProject project;
        project.FileName = context.FilePath(QStringLiteral("fuzz.qrj"));
        try {
            TProjectFile(project).OpenProjectFromBytes(K7Fuzz::Bytes(data, size));
        } catch (const K7Exception &) {
        }
    }
    context.Reset();
    return 0;
}
