#pragma once

// Keeps the C library from looking at the system's time zone file again on
// every conversion of a local time. Without TZ, glibc checks
// /etc/localtime anew on each mktime (one system call a call), and the
// archive library converts the time of every entry of a project as it
// opens it: tens of thousands of calls for a large project. Naming that
// same file in TZ keeps the zone once loaded; local times read and written
// stay exactly as before, in this process and in the programs it starts.
// A TZ the user set is left as it is. Either way TZ is moved to the front
// of the environment, where each conversion's look-up finds it first.
// Call first thing in main(), before any thread starts: the environment is
// changed.
void KeepLocalTimeZone();
