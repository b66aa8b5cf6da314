#pragma once
#include "platform/journal/Journal.h" // benannt: the lock takes its token from the journal above it
#include "platform/journal/Namen.h"
