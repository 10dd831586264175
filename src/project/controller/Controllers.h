#pragma once

#include <QString>
#include <memory>
#include <vector>

class IControllerHost;
class TController;
class TControllerFamily;
class TLibraries;
class TProject;

// The project's controllers, in the order added; owns them.
class TControllers {
public:
    explicit TControllers(TProject *project = nullptr);
    ~TControllers();
    TControllers(const TControllers &) = delete;
    TControllers &operator=(const TControllers &) = delete;

    TProject *Project() const { return FProject; }

    // A new controller with everything it owns, not yet named; the
    // collection becomes modified and the project unsaved.
    TController *Add();
    TController *Add(const TControllerFamily *family);
    // Removes and frees the controller.
    void Delete(TController *controller);
    void Clear();
    int Count() const { return int(FItems.size()); }
    TController *GetItem(int index) const { return FItems.at(size_t(index)).get(); }
    TController *operator[](int index) const { return GetItem(index); }
    int IndexOf(const TController *controller) const;
    // Exact name.
    TController *Find(const QString &name) const;
    // The controller of the collection that is this host, or nullptr.
    TController *Find(const IControllerHost *host) const;

    bool Modified() const { return FModified; }
    // True also marks the project unsaved.
    void SetModified(bool value);

    void RefreshLibrariesFromGlobal(const TLibraries *loaded);

private:
    TProject *FProject;
    bool FModified = false;
    std::vector<std::unique_ptr<TController>> FItems;
};
