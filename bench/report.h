#pragma once

// How the tables print their figures, and the legend under them.

#include <QString>

// Milliseconds with two decimals under 10 and one above; "-" for a row not measured.
QString Ms(double value);

// A figure over its floor; "-" when either was not measured.
QString Ratio(double value, double floor);

// How many times `fast` goes into `slow`, as "2.5x".
QString Times(double slow, double fast);

// What every column of the tables means.
void PrintLegend();
