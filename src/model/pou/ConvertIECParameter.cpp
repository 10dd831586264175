#include "model/library/AvailableBlock.h"
#include "model/pou/IECParameters.h"

// A user block's interface follows its POU's parameters: one definition per
// parameter and one variant (opcode 0) with each parameter's type.
void TAvailableBlock::ConvertIECParameter(const TIECParameters &parameters)
{
    Params = std::make_unique<TInterfaceParameters>();
    TParameterTypeSet *variant = Params->CreateParameterSet(0);
    for (int i = 0; i < parameters.Count(); ++i) {
        const TIECParameter &p = *parameters.GetItem(i);
        TParameterDefinition d;
        d.FName = p.Name();
        d.FAttribute = p.Attribute();
        d.FDirection = p.Direction;
        d.FDescription = p.Description;
        d.FDescriptionSource = p.Description;
        d.FBuildType = pbtAddressAndLength;
        Params->AddDefinition(d);
        const bool isArray = p.VarType() == ivtArray;
        const int maxArraySize = isArray ? p.ArrayQty() : p.IsString() ? int(p.Size()) : -1;
        variant->AddType(p.DataType(), QString(), -1, pbtAddressAndLength, maxArraySize, p.VarType());
    }
}
