#include "build/image/ImageFiles.h"

#include "project/controller/Controller.h"

QString ImageFileName(const TController &controller, TImageFile file)
{
    return controller.GetBaseCompiledFileName() +
           (file == TImageFile::Image ? QStringLiteral("bin") : QStringLiteral("image.bin"));
}
