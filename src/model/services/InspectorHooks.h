#pragma once

// What the model asks of the property inspector. The inspector window
// implements it; without one every call does nothing.
class IInspector {
public:
    virtual ~IInspector() = default;

    virtual void ClearProperties() = 0;
    // Empties the inspector when it shows this object.
    virtual void ClearIfComponentIsThis(const void *component) = 0;
    // Has the inspector rebuild its page for the object it shows (later,
    // from the event loop).
    virtual void RefreshProperties() = 0;
    // Updates the rung count of a ladder POU's page when one is shown.
    virtual void RefreshPouDisplay() = 0;
};

// The installed inspector (not owned), or nullptr.
IInspector *Inspector();
void SetInspector(IInspector *inspector);
