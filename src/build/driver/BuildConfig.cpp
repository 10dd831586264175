/*
 * Reads one family property in three ways that can disagree: the text tests compare exactly, while
 * the number ignores blanks around it.
 */
#include "build/driver/BuildConfig.h"

#include "project/controller/Controller.h"

namespace {

QString BuildConfigText(const TController &controller)
{
    return controller.GetFamilyProperty(QStringLiteral("build_config"), QStringLiteral("1"));
}

} // namespace

bool BuildConfigIsText1(const TController &controller)
{
    return BuildConfigText(controller) == QLatin1String("1");
}

bool BuildConfigIsText2(const TController &controller)
{
    return BuildConfigText(controller) == QLatin1String("2");
}

int BuildConfigNumber(const TController &controller)
{
    bool ok = false;
    const int number = BuildConfigText(controller).trimmed().toInt(&ok);
    // Text that is no whole number counts as 1.
    return ok ? number : 1;
}
