#include "support/IOSimSupport.h"

#include "comm/online/DevicesSim.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "project/controller/Controller.h"
#include "support/LadderBuild.h"

namespace K7Test {

TSimPoint *FindSimPoint(const TDevicesSim &devices, const QString &iecName)
{
    const QString shown = QLatin1Char('(') + iecName + QLatin1Char(')');
    for (int d = 0; d < devices.Count(); ++d)
        for (int p = 0; p < devices.Item(d).Count(); ++p)
            if (devices.Item(d).Item(p).Caption().contains(shown))
                return &devices.Item(d).Item(p);
    return nullptr;
}

bool AddFollowRung(TController &controller, const QString &input, const QString &output)
{
    for (int i = 0; i < controller.App()->GetPOUCount(); ++i)
        if (auto *program = dynamic_cast<TPOULadder *>(controller.App()->GetItem(i));
            program && program->Kind() == kinProgram) {
            TRung *follow = program->Rungs.Add();
            LinkSeries(AddContact(follow->LadderBlocks, input), AddCoil(follow->LadderBlocks, output));
            return true;
        }
    return false;
}

} // namespace K7Test
