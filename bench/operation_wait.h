#pragma once
// A benchmark times an operation from its click until it has ended: the
// window's calls wait for the operation, running the event loop meanwhile.
#include "platform/seams.h"

inline void waitForEveryOperation() { gv::seams().waitForOperations = gv::runEventsWhile; }
