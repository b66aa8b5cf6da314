/*
 * Declares oben, whose definition adds mitte and unten for a result of 3.
 */
#pragma once
int oben();
