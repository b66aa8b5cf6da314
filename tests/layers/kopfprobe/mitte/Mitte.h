/*
 * Declares mitte, which oben calls and which itself calls the unten layer.
 */
#pragma once
int mitte();
