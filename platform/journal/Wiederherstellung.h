#pragma once

// The recovery of left-over changes: the check of a journal against its folder before anything
// is taken back or finished, setting side files and refused changes aside, and the load's
// finishing of what left-over journals say (JournalWiederherstellen and its kin, declared with
// the journal's interface). It calls the journal's steps and text, never the other way round.
#include "platform/journal/Journal.h"
