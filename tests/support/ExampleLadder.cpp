#include "support/ExampleLadder.h"

#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/ExampleProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

namespace K7Test {

TExampleLadder::TExampleLadder()
{
    BuildExampleProject(*Project, ShippedCatalog());
    TApp &app = *Project->Controllers()[0]->App();
    for (int i = 0; i < app.GetPOUCount() && !Program; ++i)
        if (auto *pou = dynamic_cast<TPOULadder *>(app.GetItem(i)); pou && pou->Kind() == kinProgram)
            Program = pou;
}

QString CompareGolden(const QImage &image, const QString &name)
{
    const QString golden = QStringLiteral(K7_FIXTURES "/ladder/") + name + QStringLiteral(".png");
    if (qEnvironmentVariableIsSet("K7_UPDATE_GOLDEN")) {
        QDir().mkpath(QStringLiteral(K7_FIXTURES "/ladder"));
        return image.save(golden) ? QString() : QStringLiteral("cannot write ") + golden;
    }
    const QImage expected = QImage(golden).convertToFormat(QImage::Format_RGB32);
    const QImage actual = image.convertToFormat(QImage::Format_RGB32);
    if (expected == actual)
        return {};
    const QString saved = QCoreApplication::applicationDirPath() + '/' + name + QStringLiteral(".actual.png");
    actual.save(saved);
    return QStringLiteral("%1 differs from %2 (saved as %3)").arg(name, golden, saved);
}

} // namespace K7Test
