#pragma once

// Set when reading gave a function-block box a new GUID because it had
// none: the next save writes the POUs' instances and code again.
bool RepairedGuid();
void SetRepairedGuid(bool value);
