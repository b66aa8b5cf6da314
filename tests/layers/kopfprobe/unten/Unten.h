/*
 * Declares unten, which mitte, oben and the ui folder's fenster all call.
 */
#pragma once
int unten();
