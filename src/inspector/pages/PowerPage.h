#pragma once

class TDevices;
class TPropertyPage;

// The power budget of a controller's hardware: per supply rail of its
// family, what the modules supply, what they draw and whether it suffices.
// Read-only.
void BuildDevices(TDevices &devices, TPropertyPage &page);
