#pragma once

#include "model/globals/GlobalDBEditor.h"

#include <functional>

class TFrmGlobalDB;

// The global-variables editor as the model reaches it, built on its first
// use: the window is not shown at start and its grid loads the ladder
// fonts. Until then it shows nothing, so it is not the active page, has
// no area selected and has nothing to redraw or close; every other request
// builds it and passes on.
class TGlobalDBOnDemand : public IGlobalDBEditor {
public:
    explicit TGlobalDBOnDemand(std::function<TFrmGlobalDB *()> build);

    // The window, built now if it is not yet.
    TFrmGlobalDB &Form() const;
    // The window if it is built, else nullptr.
    TFrmGlobalDB *Built() const { return FForm; }

    void ShowController(const TController *controller) override;
    void SelectArea(int index) override;
    int GetDeviceComboIndex(const TIECGlobalVariables *group) const override;
    int GetNetRemoteComboIndex(const TIECGlobalVariables *group) const override;
    int GetGroupComboIndex(const TIECGlobalVariables *group) const override;
    void SelectGroup(int index) override;
    void GotoNode(int variableIndex, const QString &name) override;
    int SelectedArea() const override;
    void RefreshGrid() override;
    void RefreshInfo(const TDevice *device) override;
    bool IsActivePage() const override;
    void ClosePageOf(const TController *controller) override;

private:
    std::function<TFrmGlobalDB *()> FBuild;
    mutable TFrmGlobalDB *FForm = nullptr;
};
