// One run at a time in a working directory.
//
// Both programs write outputs with fixed names in the working directory
// (TRN.dat, and sorvik's TRN.lp and TRN.out) and take this lock for the whole
// run, so that two runs started side by side (a penalty sweep with `&`, or a
// quarn beside a sorvik) cannot remove and rewrite each other's files. The lock is an advisory flock on the directory
// itself, so no file is added to the directory; it is held until the process
// ends and the system releases it however the process ends, so a killed run never leaves a stale
// lock. Each run holds one lock only, so runs cannot deadlock.
//
// A run that finds the directory locked says so on standard error and waits
// for the lock: the runs of a sweep then follow one another and all finish.
// Where the file system cannot lock (some network file systems), the run says
// so on standard error and goes on unlocked.
#pragma once

namespace common {

// Locks the working directory until the process ends, waiting while another
// run holds it. `program` names the program in the messages.
void lock_working_directory(const char* program);

}  // namespace common
