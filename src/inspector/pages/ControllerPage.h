#pragma once

#include <QString>

class TController;
class TPropertyEdit;
class TPropertyPage;

// The controller's page: its name and family, and the settings of its
// configured communication interface (net id, serial line or TCP address,
// time-out, block size).
void BuildControllerProperties(TController &controller, TPropertyPage &page);
void SaveControllerProperties(TController &controller, TPropertyEdit &edit);
