/*
 * Turns the flat object lists of an EDS map into two-level trees for the choosers, and supplies
 * the texts, the check and the copy for a chosen node. Both builders walk their list once and hang
 * members under a node opened earlier, so the list order decides the parent. Childless groups are
 * dropped at the end. The nodes point to the map's own entries, so the map must outlive the trees.
 */
#include "inspector/canopen/ObjectChoices.h"

#include "hardware/canopen/EdsMap.h"
#include "inspector/canopen/CanTexts.h"
#include "model/iec/ElementaryTypes.h"
#include "platform/Translate.h"

#include <QStringList>
#include <algorithm>

namespace ObjectChoices {

namespace {

constexpr int MaxPdoBits = 64;
// Manufacturer and profile objects start here.
constexpr int FirstUserObject = 0x2000;

bool Suits(const TPDOMapping &entry, int direction)
{
    return direction == 0 ? entry.IsRPDOMapping() : entry.IsTPDOMapping();
}

template <typename T, typename Empty> void DropEmptyGroups(std::vector<T> &nodes, Empty empty)
{
    // Being childless is not enough to be dropped: a plain variable has no children either, so the
    // caller's predicate tells it from an empty group.
    nodes.erase(
        std::remove_if(nodes.begin(), nodes.end(), [&](const T &node) { return node.Children.empty() && empty(node); }),
        nodes.end());
}

} // namespace

std::vector<TMappingChoice> Mappings(const TEdsMap &map, int direction)
{
    std::vector<TMappingChoice> nodes;
    // An index, since a pointer into the vector would not survive growth.
    int group = -1;
    const TPDO &mappable = *map.EnabledPDO();
    for (int i = 0; i < mappable.GetCount(); ++i) {
        const TPDOMapping *entry = mappable.GetItem(i);
        // SubIndex -2 marks a group header. It is added before its members are tested for the
        // direction, so it may end up childless.
        if (entry->SubIndex == -2) {
            nodes.push_back({entry, {}});
            group = int(nodes.size()) - 1;
        } else if (Suits(*entry, direction)) {
            // SubIndex -1 marks an object that stands by itself at the top level, as does an entry
            // met before the first header.
            if (entry->SubIndex == -1 || group < 0)
                nodes.push_back({entry, {}});
            else
                nodes[size_t(group)].Children.push_back({entry, {}});
        }
    }
    DropEmptyGroups(nodes, [](const TMappingChoice &node) { return node.Entry->AccessType.isEmpty(); });
    return nodes;
}

std::vector<TSdoChoice> Sdos(const TEdsMap &map)
{
    std::vector<TSdoChoice> nodes;
    const TSDOCollection &objects = *map.SDOCollection();
    for (int i = 0; i < objects.Count(); ++i) {
        const TSDO *sdo = objects.GetItem(i);
        // Objects that can't be written are skipped, since this tree offers start-up writes.
        if (sdo->Index < FirstUserObject || sdo->AccessType == QLatin1String("RO") ||
            sdo->AccessType == QLatin1String("CONST"))
            continue;
        // Sub-index 0 opens a node and higher ones join the node opened last; with none open yet
        // they are left out.
        if (sdo->SubIndex == 0)
            nodes.push_back({sdo, {}});
        else if (!nodes.empty())
            nodes.back().Children.push_back({sdo, {}});
    }
    // A childless node without an access type or with zero bits offers nothing to write.
    DropEmptyGroups(
        nodes, [](const TSdoChoice &node) { return node.Sdo->AccessType.isEmpty() || node.Sdo->BitLength() == 0; });
    return nodes;
}

QStringList MappingTexts(const TMappingChoice &choice)
{
    const TPDOMapping &entry = *choice.Entry;
    // The markers -1 and -2 are shown as sub-index 0, so a header at 0x6000 reads 16#6000:16#00.
    QStringList texts = {CanText::Address(entry.Index, std::max(entry.SubIndex, 0)), entry.Name};
    if (entry.SubIndex == -2)
        return texts << QString() << QString() << QString();
    return texts << entry.AccessType << ElementaryTypeToName(entry.DataType) << CanText::Default(entry.DefaultValue);
}

QStringList SdoTexts(const TSdoChoice &choice)
{
    const TSDO &sdo = *choice.Sdo;
    QStringList texts = {CanText::Address(sdo.Index, sdo.SubIndex), sdo.Name};
    if (!choice.Children.empty())
        return texts << QString() << QString() << QString();
    return texts << sdo.AccessType << ElementaryTypeToName(sdo.DataType) << CanText::Default(sdo.DefaultValue);
}

QString CheckMapping(const TMappingChoice *choice, int currentSize)
{
    if (!choice)
        return _("Select one variable to add");
    if (!choice->Children.empty() || choice->Entry->SubIndex == -2)
        return _("It's not possible to add a group. Select one single variable.");
    // With 48 bits taken, a 16-bit object gives 64 and fits; with 56 taken it gives 72 and is
    // refused.
    if (choice->Entry->BitLength + currentSize > MaxPdoBits)
        return _("Maximum PDO size is 64 bits");
    return QString();
}

TSDO SdoCopy(const TSdoChoice &choice, const TSdoChoice *parent)
{
    // The parent's name is added to the copy only, so the map's object keeps its own name.
    TSDO copy = *choice.Sdo;
    if (parent && copy.SubIndex > 0)
        copy.Name = parent->Sdo->Name + QLatin1Char('/') + copy.Name;
    return copy;
}

} // namespace ObjectChoices
