#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

// Names that change together, as when two modules trade places and so their
// direct addresses: one old name may be another's new name. Renamed one
// after the other, the uses of the first would end on the second's new
// name together with the second's own; so, when a new name is another's
// old name, every old name first becomes a name no variable has, and only
// then its new name.
class TVariableRenames {
public:
    using TReplace = std::function<void(const QString &oldName, const QString &newName)>;

    void Add(const QString &oldName, const QString &newName);
    bool IsEmpty() const { return FRenames.empty(); }
    void Apply(const TReplace &replace) const;

private:
    // Some new name is the old name of another rename.
    bool Chained() const;

    std::vector<std::pair<QString, QString>> FRenames;
};
