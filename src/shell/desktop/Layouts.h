#pragma once

#include <QString>
#include <QStringList>

// The docking layouts the layout chooser offers, entry i of the chooser
// naming entry i of the list: "<None>" (last.dock, the arrangement the
// previous run ended in), "Default" (default.dock), then the user's layouts
// by name.
class TLayouts {
public:
    // Takes the layout list of the settings folder (last.dock, default.dock,
    // then layouts/*.dock). A user layout named "default" replaces the
    // settings folder's default.dock and is not listed.
    void Build(const QStringList &list);

    int Count() const { return int(FPaths.size()); }
    const QString &Path(int index) const { return FPaths.at(index); }
    // The chooser's texts (the first two translated).
    QStringList Names() const;
    // The entry to choose at start-up: the last whose path equals the
    // configured one; "<None>" when none does, unless its last.dock is
    // missing, which chooses "Default".
    int ChosenIndex(const QString &configured) const;

    // The file of a user layout of that name.
    QString PathForName(const QString &name) const;
    // A name is refused when empty or when it holds "/", "\" or "..".
    static bool IsValidName(const QString &name);
    // The entry of a path, or -1.
    int IndexOf(const QString &path) const { return int(FPaths.indexOf(path)); }
    // Lists a saved layout; a path already listed keeps its one entry.
    // Returns the entry's index.
    int Add(const QString &path);
    // Removes a user layout's entry (and its file); false for the first two.
    bool Delete(int index);
    // True for the first two entries, which cannot be deleted.
    static bool IsFixed(int index) { return index == 0 || index == 1; }

private:
    QStringList FPaths;
};
