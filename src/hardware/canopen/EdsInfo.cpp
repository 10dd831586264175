/*
 * Adds entries the collection owns, and gathers vendors by linear search, case-sensitively, in
 * order of first appearance.
 */
#include "hardware/canopen/EdsInfo.h"

TEdsInfo *TEdsInfoCollection::AddNew()
{
    FList.push_back(std::make_unique<TEdsInfo>());
    return FList.back().get();
}

void TEdsInfoCollection::GetVendors(QStringList &vendors) const
{
    for (const auto &info : FList)
        if (!vendors.contains(info->Vendor))
            vendors.append(info->Vendor);
}
