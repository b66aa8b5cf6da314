#pragma once
// The window tests of this group act inside modal windows through the shared helper.
#include "common/ModalFenster.h"
