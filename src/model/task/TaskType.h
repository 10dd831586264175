#pragma once

// How a task is scheduled; documents store 0, 1, 2.
enum TTaskType { ttPreemptive, ttNonPreemptive, ttUnknown };
