#pragma once
#include "platform/journal/Namen.h"
#include <QString>
