/*
 * Declares fenster, which returns unten's value unchanged, so 1.
 */
#pragma once
int fenster();
