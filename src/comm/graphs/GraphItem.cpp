#include "comm/graphs/GraphItem.h"

#include "comm/graphs/GraphData.h"

void TGraphItem::SetModified(bool value)
{
    if (value)
        FGraphData->SetModified(true);
}
