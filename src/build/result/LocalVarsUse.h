#pragma once

#include <QtGlobal>

class TController;

// The bytes of local data of the controller's application as its last
// build laid them out: the data blocks of the programs and of the function
// and function-block instances the build placed; 0 before any build.
qint64 GetLocalVarsUseStatistcs(const TController &controller);
