// A header in a subfolder of the layer, which stands in no layer of the table. // benannt
#pragma once
#include "platform/journal/Ausgabe.h"
