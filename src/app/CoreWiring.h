#pragma once

// What the lower floors of the core get from the upper ones when the program
// starts: the factory of the application's POUs, which are ladder POUs.
// Without it no project can be opened or created.
void WireCore();
