#pragma once

#include <functional>

// A window made on its first use (a dialog kept for the program's life):
// starting the workbench does not pay for it. `build` makes it with its
// owner; the holder only remembers it.
template <class TForm>
class TFormOnDemand {
public:
    explicit TFormOnDemand(std::function<TForm *()> build) : FBuild(std::move(build)) {}

    // The window, built now if it is not yet.
    TForm &Form() const
    {
        if (!FForm)
            FForm = FBuild();
        return *FForm;
    }
    // The window if it is built, else nullptr.
    TForm *Built() const { return FForm; }

private:
    std::function<TForm *()> FBuild;
    mutable TForm *FForm = nullptr;
};
