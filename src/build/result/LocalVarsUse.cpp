/*
 * Adds up dbSize over the instance records of the controller's last build, so a POU with two
 * records counts twice.
 */
#include "build/result/LocalVarsUse.h"

#include "build/result/BuildResult.h"
#include "project/controller/Controller.h"

qint64 GetLocalVarsUseStatistcs(const TController &controller)
{
    const TBuildResult *result = controller.LastBuild();
    if (!result)
        return 0;
    qint64 bytes = 0;
    const TPouInstancesInfo &instances = result->Instances();
    for (int i = 0; i < instances.Count(); ++i)
        bytes += instances.GetItem(i)->dbSize;
    return bytes;
}
