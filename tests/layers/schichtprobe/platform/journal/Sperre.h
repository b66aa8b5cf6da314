#pragma once
#include "platform/journal/Journal.h" // the lock takes its token from the journal above it // benannt
#include "platform/journal/Namen.h"
