#pragma once
#include "platform/journal/Namen.h"
#include "platform/journal/Datenordner.h"
#include <QString>
